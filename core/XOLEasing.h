#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Time-based easing curves in the (t, b, c, d) form: t is the time since the start, b the start value, c the
// total change and d the duration. Every curve gives b at t = 0 and b + c at t = d (the exponential In forms
// stop 0.1 % short, as they always have). A duration of 0 counts as finished and gives b + c.
// The OutIn forms run the Out curve to the midpoint and the In curve from there.
namespace XOL::Math {

class XOLEasing {
public:
    using EaseFunction = float (*)(float t, float b, float c, float d);

    /// Every curve by the name of its function, for animation data that names its easing.
    enum class EaseType {
        EaseNone = 0,
        EaseInQuad = 1,
        EaseOutQuad = 2,
        EaseInOutQuad = 3,
        EaseOutInQuad = 4,
        EaseInCubic = 5,
        EaseOutCubic = 6,
        EaseInOutCubic = 7,
        EaseOutInCubic = 8,
        EaseInQuart = 9,
        EaseOutQuart = 10,
        EaseInOutQuart = 11,
        EaseOutInQuart = 12,
        EaseInQuint = 13,
        EaseOutQuint = 14,
        EaseInOutQuint = 15,
        EaseOutInQuint = 16,
        EaseInSine = 17,
        EaseOutSine = 18,
        EaseInOutSine = 19,
        EaseOutInSine = 20,
        EaseInExpo = 21,
        EaseOutExpo = 22,
        EaseInOutExpo = 23,
        EaseOutInExpo = 24,
        EaseInCirc = 25,
        EaseOutCirc = 26,
        EaseInOutCirc = 27,
        EaseOutInCirc = 28,
        EaseInElastic = 29,
        EaseOutElastic = 30,
        EaseInOutElastic = 31,
        EaseOutInElastic = 32,
        EaseInBack = 33,
        EaseOutBack = 34,
        EaseInOutBack = 35,
        EaseOutInBack = 36,
        EaseInBounce = 37,
        EaseOutBounce = 38,
        EaseInOutBounce = 39,
        EaseOutInBounce = 40
    };
    static constexpr std::size_t kEaseTypeCount = 41;

    static float EaseNone(float t, float b, float c, float d);
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);
    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);
    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);
    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);
    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);
    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);
    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);
    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);
    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);

    // Lookup.
    [[nodiscard]] static EaseFunction GetEaseFunction(EaseType type);
    /// The function of that exact name ("EaseOutBounce"); null with a warning for an unknown name.
    [[nodiscard]] static EaseFunction GetEaseFunction(std::string_view name);
    /// The type of that exact name; none for an unknown name.
    [[nodiscard]] static std::optional<EaseType> ParseEaseType(std::string_view name);
};

}  // namespace XOL::Math
