#pragma once

#include "engine/math/Vector3.h"

#include <cmath>
#include <concepts>
#include <limits>

// The framework's scalar helpers and constants. Angles handed to the math value types are degrees; the
// trigonometric functions here take radians. Also the box and rectangle clip tests used by spatial queries,
// and the critically damped approach (SmoothDamp) that cameras and followers use.
namespace XOL::Math {

class XOLBounds;

/// Any rectangle with a corner (x, y) and a size (width, height), such as the platform's screen rectangles.
template <typename R>
concept XOLRectLike = requires(const R& r) {
    { r.x } -> std::convertible_to<float>;
    { r.y } -> std::convertible_to<float>;
    { r.width } -> std::convertible_to<float>;
    { r.height } -> std::convertible_to<float>;
};

class XOLMath {
public:
    static constexpr float PI = 3.1415927f;
    static constexpr float ToDegrees = 57.29578f;
    static constexpr float ToRadians = 0.017453292f;
    static constexpr float Epsilon = 1e-5f;
    static constexpr float SqrEpsilon = 1e-10f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    enum class ClipStatus { Inside = 0, Overlapping = 1, Outside = 2 };

    // Scalars. Max and Min return b whenever the comparison fails, so a NaN in a gives b.
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static float Abs(float x) { return std::fabs(x); }
    static float Sqrt(float x) { return std::sqrt(x); }
    static float Ceil(float x) { return std::ceil(x); }
    static float Floor(float x) { return std::floor(x); }
    static float Exp(float x) { return std::exp(x); }
    static float Log(float x) { return std::log(x); }
    static float Pow(float x, float p) { return std::pow(x, p); }
    static float Sin(float x) { return std::sin(x); }
    static float Cos(float x) { return std::cos(x); }
    static float Tan(float x) { return std::tan(x); }
    static float Asin(float x) { return std::asin(x); }
    static float Acos(float x) { return std::acos(x); }
    static float Atan(float x) { return std::atan(x); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Frac(float x) { return x - std::floor(x); }
    /// 1 for x >= 0 (zero included), else -1.
    static constexpr float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
    /// Moves from prevValue towards value by at most posRateLimit up or negRateLimit down.
    static constexpr float RateLimit(float prevValue, float value, float posRateLimit, float negRateLimit) {
        const float d = value - prevValue;
        if (d > posRateLimit) {
            return prevValue + posRateLimit;
        }
        if (d < -negRateLimit) {
            return prevValue - negRateLimit;
        }
        return value;
    }

    // Critically damped approach of current towards target: it eases in and out, takes about smoothTime to
    // get there, moves no faster than maxSpeed (Infinity: no limit) and never passes the target; the step
    // that would pass it, or end within 1e-5 of it (relative to the target's size, at least 1), lands exactly
    // on it with zero velocity. currentVelocity is the caller's state,
    // carried from one call to the next. A deltaTime of 0 (or less) changes nothing; a smoothTime below
    // 0.0001 counts as 0.0001.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                      engine::Vector3& currentVelocity, float smoothTime, float maxSpeed,
                                      float deltaTime);

    // Clip tests: Inside when a contains b, Overlapping when they intersect, otherwise Outside.
    static ClipStatus GetClipStatus(const XOLBounds& a, const XOLBounds& b);

    template <XOLRectLike R>
    static constexpr bool RectContains(const R& r1, const R& r2) {
        if (r1.x > r2.x || r1.y > r2.y) {
            return false;
        }
        return r1.x + r1.width >= r2.x + r2.width && r1.y + r1.height >= r2.y + r2.height;
    }
    /// Touching rectangles intersect.
    template <XOLRectLike R>
    static constexpr bool RectIntersect(const R& r1, const R& r2) {
        return r1.x + r1.width >= r2.x && r1.y + r1.height >= r2.y && r1.x <= r2.x + r2.width &&
               r1.y <= r2.y + r2.height;
    }
    template <XOLRectLike R>
    static constexpr ClipStatus GetClipStatus(const R& a, const R& b) {
        if (RectContains(a, b)) {
            return ClipStatus::Inside;
        }
        return RectIntersect(a, b) ? ClipStatus::Overlapping : ClipStatus::Outside;
    }
};

}  // namespace XOL::Math
