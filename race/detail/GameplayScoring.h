#pragma once

#include <cstdint>

// The run's scoring arithmetic, owned by the race controller, which steps it every frame and credits through
// it, so that a run scores and pays with or without the in-race display: each whole world metre scored once
// at the combo and lane factor of its frame, the coins a combo step pays, the coins of a collision and the
// police bounty. Plain data and arithmetic; UISharedData keeps the distance, the controller the coins.
namespace race::detail {

class GameplayScoring {
public:
    static constexpr std::int32_t kPoliceBounty = 100;  // paid as it is, not by the money multiplier

    /// The run's distance and distance score as they stand.
    struct Distance {
        std::int32_t interfaceDistance = 0;      // two thirds of the world metres, as the display counts
        std::int32_t interfaceDistanceScore = 0;
        std::int32_t scoreDenominator = 1;       // the next whole world metre not yet scored
        std::int32_t oldScoreDenominator = 1;
        std::int32_t checkpointDistance = 0;     // world metres to the next checkpoint, never negative
    };
    /// What a metre is worth in the frame it is crossed.
    struct Factors {
        std::int32_t combo = 0;
        std::int32_t scoreForMeter = 10;
        std::int32_t wrongDirection = 1;         // 2 on a lane of oncoming traffic
        std::int32_t maxCheckpointDistance = 0;  // the next checkpoint's distance from the start
    };

    /// The car has covered `metres` world metres: the distances follow and the metres crossed since the
    /// last step are scored. Integer arithmetic throughout.
    static void StepDistance(Distance& run, float metres, const Factors& factors);
    /// The coins a combo step pays: (base + step × (combo − 1)) ^ exponent, rounded half to even; a power
    /// that is not a number (a negative base) pays nothing.
    [[nodiscard]] static std::int32_t ComboCoins(float base, float step, float exponent, std::int32_t combo);
    /// The coins a collision (or a combo step, or the helicopter's drop) credits: coins × the run's money
    /// multiplier.
    [[nodiscard]] static std::int32_t CollisionCoins(std::int32_t coins, std::int32_t moneyMultiplier);
};

}  // namespace race::detail
