/*
 * Computes animated values: a curve takes the elapsed time t, the start value b, the total change
 * c and the duration d, and moves from b towards b + c as t goes from 0 to d. InOut forms join an
 * In half to an Out half, while OutIn forms run an Out curve over the first half of the change and
 * an In curve over the second. No state is kept and t is not clamped. A table in EaseType order
 * ties types and names to the curves, and the lookups at the end return plain function pointers
 * from it.
 */
#include "core/XOLEasing.h"

#include "core/XOLMath.h"
#include "engine/platform/Log.h"

#include <array>
#include <cmath>
#include <string>

namespace XOL::Math {

namespace {

constexpr float kPi = XOLMath::PI;
constexpr float kBackOvershoot = 1.70158f;
// Larger than kBackOvershoot because the InOut form halves its curve: a dip of about 0.2 becomes
// 0.1 of the change.
constexpr float kBackInOutOvershoot = 2.5949095f;  // the overshoot x 1.525

float Pow2(float exponent) {
    return std::pow(2.0f, exponent);
}

// Shared by the Elastic In and InOut forms: the growing oscillation before its end at u = 1.
float ElasticInTerm(float u, float c, float d, float p) {
    // Shifting by a quarter period puts the sine at -1 when v = 0, so the term is -c at u = 1,
    // which EaseInElastic negates into the full change.
    const float s = p / 4.0f;
    const float v = u - 1.0f;
    return c * Pow2(10.0f * v) * std::sin((v * d - s) * (2.0f * kPi) / p);
}

// Shared by the Elastic Out and InOut forms: the decaying oscillation after its start at u = 0.
float ElasticOutTerm(float u, float c, float d, float p) {
    // The same quarter-period shift makes the term -c at u = 0, which EaseOutElastic cancels by
    // adding c.
    const float s = p / 4.0f;
    return c * Pow2(-10.0f * u) * std::sin((u * d - s) * (2.0f * kPi) / p);
}

// A duration of 0 would divide by zero; such a curve is over as soon as it starts.
#define XOL_EASE_ZERO_DURATION(d, b, c) \
    if ((d) == 0.0f) {                  \
        return (b) + (c);               \
    }

}  // namespace

// Times outside 0 to d carry on along the same line.
float XOLEasing::EaseNone(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    return c * t / d + b;
}

// Quad.
float XOLEasing::EaseInQuad(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    // Halfway through, u = 0.5 gives a quarter of the change.
    return c * u * u + b;
}

float XOLEasing::EaseOutQuad(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    // Equals c * (1 - (1 - u)^2) + b, the In curve reversed: u = 0.5 gives 0.75 of the change.
    return -c * u * (u - 2.0f) + b;
}

float XOLEasing::EaseInOutQuad(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float v = t / (d / 2.0f);
    // v runs from 0 to 2, so 1 marks the middle, where this half reaches b + c / 2.
    if (v < 1.0f) {
        return c / 2.0f * v * v + b;
    }
    v -= 1.0f;
    // v now runs from 0 to 1 and the bracket from -1 to -2, taking the value from b + c / 2 to b +
    // c.
    return -c / 2.0f * (v * (v - 2.0f) - 1.0f) + b;
}

float XOLEasing::EaseOutInQuad(float t, float b, float c, float d) {
    // Time is doubled so that each half runs a full curve over c / 2. With t and d both 0 the In
    // call is taken, and its own zero check returns b + c / 2 + c / 2. The other OutIn curves work
    // the same way.
    if (t < d / 2.0f) {
        return EaseOutQuad(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInQuad(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Cubic.
float XOLEasing::EaseInCubic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    return c * u * u * u + b;
}

float XOLEasing::EaseOutCubic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d - 1.0f;
    // u runs from -1 to 0, so its cube does too, and adding 1 turns that into 0 to 1.
    return c * (u * u * u + 1.0f) + b;
}

float XOLEasing::EaseInOutCubic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float v = t / (d / 2.0f);
    if (v < 1.0f) {
        return c / 2.0f * v * v * v + b;
    }
    // Subtracting 2, not 1 as in EaseInOutQuad, makes v run from -1 to 0, the range the formula
    // below needs: (-1 + 2) / 2 is half the change and (0 + 2) / 2 all of it.
    v -= 2.0f;
    return c / 2.0f * (v * v * v + 2.0f) + b;
}

float XOLEasing::EaseOutInCubic(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutCubic(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInCubic(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Quart.
float XOLEasing::EaseInQuart(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    return c * u * u * u * u + b;
}

float XOLEasing::EaseOutQuart(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d - 1.0f;
    // The even power loses the sign of u and falls from 1 to 0, hence the negated c, unlike the
    // cubic and quintic forms.
    return -c * (u * u * u * u - 1.0f) + b;
}

float XOLEasing::EaseInOutQuart(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float v = t / (d / 2.0f);
    if (v < 1.0f) {
        return c / 2.0f * v * v * v * v + b;
    }
    v -= 2.0f;
    // At v = -1 this is -c / 2 * (1 - 2) = c / 2, where the first half stopped.
    return -c / 2.0f * (v * v * v * v - 2.0f) + b;
}

float XOLEasing::EaseOutInQuart(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutQuart(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInQuart(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Quint.
float XOLEasing::EaseInQuint(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    // The higher the power, the later the rise: u = 0.5 gives 1 / 32 of the change here against 1
    // / 8 for the cubic.
    return c * u * u * u * u * u + b;
}

float XOLEasing::EaseOutQuint(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d - 1.0f;
    return c * (u * u * u * u * u + 1.0f) + b;
}

float XOLEasing::EaseInOutQuint(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float v = t / (d / 2.0f);
    if (v < 1.0f) {
        return c / 2.0f * v * v * v * v * v + b;
    }
    v -= 2.0f;
    return c / 2.0f * (v * v * v * v * v + 2.0f) + b;
}

float XOLEasing::EaseOutInQuint(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutQuint(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInQuint(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Sine.
float XOLEasing::EaseInSine(float t, float b, float c, float d) {
    // A quarter of a cosine wave: the cosine falls from 1 to 0, so the value rises from b to b +
    // c.
    XOL_EASE_ZERO_DURATION(d, b, c)
    return -c * std::cos(t / d * (kPi / 2.0f)) + c + b;
}

// A third of the way through, the angle is 30 degrees and the sine gives half the change.
float XOLEasing::EaseOutSine(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    return c * std::sin(t / d * (kPi / 2.0f)) + b;
}

// Half a cosine wave, from 1 to -1, covers both halves without a branch.
float XOLEasing::EaseInOutSine(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}

float XOLEasing::EaseOutInSine(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutSine(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInSine(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Expo. The corrections (0.001, 1.001, 0.0005, 1.0005) remove the jump the plain curve makes at its ends.
float XOLEasing::EaseInExpo(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == 0.0f) {
        return b;
    }
    // Near t = 0 the power is 2^-10, about 0.00098, which the 0.001 takes away again.
    return c * Pow2(10.0f * (t / d - 1.0f)) + b - c * 0.001f;
}

float XOLEasing::EaseOutExpo(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == d) {
        return b + c;
    }
    // Just before t = d the bracket is 1 - 2^-10, about 0.99902, and 1.001 lifts it to about
    // 1.00002.
    return c * 1.001f * (-Pow2(-10.0f * t / d) + 1.0f) + b;
}

float XOLEasing::EaseInOutExpo(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == 0.0f) {
        return b;
    }
    if (t == d) {
        return b + c;
    }
    const float v = t / (d / 2.0f);
    if (v < 1.0f) {
        // At v = 0 half of 2^-10 is about 0.00049, balanced by the 0.0005.
        return c / 2.0f * Pow2(10.0f * (v - 1.0f)) + b - c * 0.0005f;
    }
    // v - 1 runs from 0 to 1, so the bracket climbs from 1 to nearly 2, carrying on from half the
    // change.
    return c / 2.0f * 1.0005f * (-Pow2(-10.0f * (v - 1.0f)) + 2.0f) + b;
}

float XOLEasing::EaseOutInExpo(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutExpo(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInExpo(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Circ. The radicand is kept at 0 or above, so a time rounded just past its end gives the end, not NaN.
float XOLEasing::EaseInCirc(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d;
    // At u = 0.5 the root is about 0.866, so about 0.134 of the change is done.
    return -c * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) - 1.0f) + b;
}

float XOLEasing::EaseOutCirc(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float u = t / d - 1.0f;
    return c * std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + b;
}

float XOLEasing::EaseInOutCirc(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float v = t / (d / 2.0f);
    if (v < 1.0f) {
        return -c / 2.0f * (std::sqrt(std::fmax(0.0f, 1.0f - v * v)) - 1.0f) + b;
    }
    v -= 2.0f;
    // At v = -1 the root is 0 and the value b + c / 2; at v = 0 it is 1 and the value b + c.
    return c / 2.0f * (std::sqrt(std::fmax(0.0f, 1.0f - v * v)) + 1.0f) + b;
}

float XOLEasing::EaseOutInCirc(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutCirc(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInCirc(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Elastic: amplitude c, period 0.3 of the duration (0.45 for InOut).
float XOLEasing::EaseInElastic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == 0.0f) {
        return b;
    }
    const float u = t / d;
    if (u == 1.0f) {
        return b + c;
    }
    return -ElasticInTerm(u, c, d, d * 0.3f) + b;
}

float XOLEasing::EaseOutElastic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == 0.0f) {
        return b;
    }
    const float u = t / d;
    if (u == 1.0f) {
        // At u = 1 the wave has not quite died out: 2^-10 times a sine of 0.5 would leave the
        // value about 0.0005 c off.
        return b + c;
    }
    return ElasticOutTerm(u, c, d, d * 0.3f) + c + b;
}

float XOLEasing::EaseInOutElastic(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    if (t == 0.0f) {
        return b;
    }
    const float v = t / (d / 2.0f);
    if (v == 2.0f) {
        return b + c;
    }
    const float p = d * (0.3f * 1.5f);
    if (v < 1.0f) {
        // At v = 1 the two branches meet at b + c / 2: -0.5 * -c here, 0.5 * -c + c below.
        return -0.5f * ElasticInTerm(v, c, d, p) + b;
    }
    return 0.5f * ElasticOutTerm(v - 1.0f, c, d, p) + c + b;
}

float XOLEasing::EaseOutInElastic(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutElastic(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInElastic(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Back: overshoots by about 10 % of the change.
float XOLEasing::EaseInBack(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float s = kBackOvershoot;
    const float u = t / d;
    // The bracket is negative until u = s / (s + 1), about 0.63, so the value first moves away
    // from its target; the lowest point is about -0.1 c near u = 0.42.
    return c * u * u * ((s + 1.0f) * u - s) + b;
}

float XOLEasing::EaseOutBack(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float s = kBackOvershoot;
    const float u = t / d - 1.0f;
    // The In curve mirrored: the value passes b + c, peaks at about 1.1 c near t / d = 0.58 and
    // comes back.
    return c * (u * u * ((s + 1.0f) * u + s) + 1.0f) + b;
}

float XOLEasing::EaseInOutBack(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    const float s = kBackInOutOvershoot;
    float v = t / (d / 2.0f);
    if (v < 1.0f) {
        return c / 2.0f * (v * v * ((s + 1.0f) * v - s)) + b;
    }
    v -= 2.0f;
    // At v = -1 the inner product is -(s + 1) + s = -1, so the value is b + c / 2 and the halves
    // meet.
    return c / 2.0f * (v * v * ((s + 1.0f) * v + s) + 2.0f) + b;
}

float XOLEasing::EaseOutInBack(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutBack(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInBack(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

// Bounce.
float XOLEasing::EaseOutBounce(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    float u = t / d;
    if (u < 1.0f / 2.75f) {
        // 7.5625 is 2.75 squared, so this parabola reaches 1, the full change, at u = 1 / 2.75.
        return c * (7.5625f * u * u) + b;
    }
    if (u < 2.0f / 2.75f) {
        // Centres u on this bounce, which dips to 0.75; at either end the offset is 0.5 / 2.75,
        // giving 0.25 + 0.75 = 1, so it joins its neighbours without a jump.
        u -= 1.5f / 2.75f;
        return c * (7.5625f * u * u + 0.75f) + b;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return c * (7.5625f * u * u + 0.9375f) + b;
    }
    // The last bounce dips to 0.984375 and ends 0.125 / 2.75 further on, at u = 1, with 0.015625 +
    // 0.984375 = 1.
    u -= 2.625f / 2.75f;
    return c * (7.5625f * u * u + 0.984375f) + b;
}

// The Out curve played backwards: time d - t on a base of 0 gives what is still to go, which is
// taken from c. At t = 0 that is c - c, so the result is b.
float XOLEasing::EaseInBounce(float t, float b, float c, float d) {
    XOL_EASE_ZERO_DURATION(d, b, c)
    return c - EaseOutBounce(d - t, 0.0f, c, d) + b;
}

float XOLEasing::EaseInOutBounce(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        // Runs the curve over the full c from 0 and then halves it; b is added outside so that it
        // is not halved too.
        return EaseInBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    }
    return EaseOutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float XOLEasing::EaseOutInBounce(float t, float b, float c, float d) {
    if (t < d / 2.0f) {
        return EaseOutBounce(t * 2.0f, b, c / 2.0f, d);
    }
    return EaseInBounce(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

#undef XOL_EASE_ZERO_DURATION

namespace {

struct NamedEase {
    std::string_view name;
    XOLEasing::EaseFunction function;
};

// In the order of EaseType, so a type's value is its index.
constexpr std::array<NamedEase, XOLEasing::kEaseTypeCount> kEasings{{
    {"EaseNone", &XOLEasing::EaseNone},
    {"EaseInQuad", &XOLEasing::EaseInQuad},
    {"EaseOutQuad", &XOLEasing::EaseOutQuad},
    {"EaseInOutQuad", &XOLEasing::EaseInOutQuad},
    {"EaseOutInQuad", &XOLEasing::EaseOutInQuad},
    {"EaseInCubic", &XOLEasing::EaseInCubic},
    {"EaseOutCubic", &XOLEasing::EaseOutCubic},
    {"EaseInOutCubic", &XOLEasing::EaseInOutCubic},
    {"EaseOutInCubic", &XOLEasing::EaseOutInCubic},
    {"EaseInQuart", &XOLEasing::EaseInQuart},
    {"EaseOutQuart", &XOLEasing::EaseOutQuart},
    {"EaseInOutQuart", &XOLEasing::EaseInOutQuart},
    {"EaseOutInQuart", &XOLEasing::EaseOutInQuart},
    {"EaseInQuint", &XOLEasing::EaseInQuint},
    {"EaseOutQuint", &XOLEasing::EaseOutQuint},
    {"EaseInOutQuint", &XOLEasing::EaseInOutQuint},
    {"EaseOutInQuint", &XOLEasing::EaseOutInQuint},
    {"EaseInSine", &XOLEasing::EaseInSine},
    {"EaseOutSine", &XOLEasing::EaseOutSine},
    {"EaseInOutSine", &XOLEasing::EaseInOutSine},
    {"EaseOutInSine", &XOLEasing::EaseOutInSine},
    {"EaseInExpo", &XOLEasing::EaseInExpo},
    {"EaseOutExpo", &XOLEasing::EaseOutExpo},
    {"EaseInOutExpo", &XOLEasing::EaseInOutExpo},
    {"EaseOutInExpo", &XOLEasing::EaseOutInExpo},
    {"EaseInCirc", &XOLEasing::EaseInCirc},
    {"EaseOutCirc", &XOLEasing::EaseOutCirc},
    {"EaseInOutCirc", &XOLEasing::EaseInOutCirc},
    {"EaseOutInCirc", &XOLEasing::EaseOutInCirc},
    {"EaseInElastic", &XOLEasing::EaseInElastic},
    {"EaseOutElastic", &XOLEasing::EaseOutElastic},
    {"EaseInOutElastic", &XOLEasing::EaseInOutElastic},
    {"EaseOutInElastic", &XOLEasing::EaseOutInElastic},
    {"EaseInBack", &XOLEasing::EaseInBack},
    {"EaseOutBack", &XOLEasing::EaseOutBack},
    {"EaseInOutBack", &XOLEasing::EaseInOutBack},
    {"EaseOutInBack", &XOLEasing::EaseOutInBack},
    {"EaseInBounce", &XOLEasing::EaseInBounce},
    {"EaseOutBounce", &XOLEasing::EaseOutBounce},
    {"EaseInOutBounce", &XOLEasing::EaseInOutBounce},
    {"EaseOutInBounce", &XOLEasing::EaseOutInBounce}
}};

}  // namespace

XOLEasing::EaseFunction XOLEasing::GetEaseFunction(EaseType type) {
    const auto index = static_cast<std::size_t>(type);
    // A value beyond the table gets the linear curve instead of an out-of-range read.
    return index < kEasings.size() ? kEasings[index].function : &EaseNone;
}

// The match is exact and case-sensitive, and the index found is cast straight back to the type.
std::optional<XOLEasing::EaseType> XOLEasing::ParseEaseType(std::string_view name) {
    for (std::size_t i = 0; i < kEasings.size(); ++i) {
        if (kEasings[i].name == name) {
            return static_cast<EaseType>(i);
        }
    }
    return std::nullopt;
}

// Unlike the overload for a type, this one gives null for an unknown name, so the caller must
// check the result before calling it.
XOLEasing::EaseFunction XOLEasing::GetEaseFunction(std::string_view name) {
    const std::optional<EaseType> type = ParseEaseType(name);
    if (!type) {
        engine::Log::Warning("XOLEasing", "unknown easing function \"" + std::string(name) + "\"");
        return nullptr;
    }
    return GetEaseFunction(*type);
}

}  // namespace XOL::Math
