#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The player's car's reactions to crashes and pushes that depend only on numbers: what kind of crash a
// contact normal means, where a crash knocks the car, how long its drive stays weak. The car's driving
// component applies them.
namespace vehicles::detail {

struct CrashRules {
    /// A knock aside: an impulse along x and a forced move of one lane.
    struct Knock {
        float impulseX = 0.0f;
        bool goOneLaneDx = false;  // toward +x
        bool goOneLaneSx = false;  // toward -x
    };

    static constexpr float kKnockImpulse = 2500.0f;
    static constexpr float kRepeatWindow = 0.5f;  // seconds a crash keeps the next one out

    /// A contact whose normal points mostly along x is a side crash.
    [[nodiscard]] static bool IsSideCrash(float normalX) { return std::fabs(normalX) >= 0.9f; }

    /// `draw`: a random integer in [1, 100), which decides the side in the inner lanes.
    [[nodiscard]] static Knock KnockAside(std::int32_t lane, std::int32_t draw) {
        const bool likeLaneZero = lane == 0 || (lane != 4 && draw > 50);
        return likeLaneZero ? Knock{-kKnockImpulse, true, false} : Knock{kKnockImpulse, false, true};
    }

    /// The side push of a shot or a blast: -strength in lane 0, +strength in lane 4, drawn in between.
    [[nodiscard]] static float PushSide(std::int32_t lane, std::int32_t draw, float strength) {
        if (lane == 0) {
            return -strength;
        }
        if (lane == 4) {
            return strength;
        }
        return draw > 50 ? -strength : strength;
    }

    /// Seconds of weakened drive for a resistance upgrade level; levels outside 0..10 count as the nearest.
    [[nodiscard]] static float TimeLostForHit(float resistanceMin, float resistanceMax, std::int32_t level) {
        const std::int32_t clamped = std::clamp(level, 0, 10);
        return resistanceMin + (resistanceMax - resistanceMin) / 10.0f * static_cast<float>(clamped);
    }
};

}  // namespace vehicles::detail
