/*
 * Turns metres driven, combo steps and collisions into score and coins; it keeps no state of its
 * own, so the running totals live in the Distance that the caller passes in again each step.
 */
#include "race/detail/GameplayScoring.h"

#include "race/gameplay/KorvaneUtils.h"

#include "core/Truncation.h"

#include <algorithm>
#include <cmath>

namespace race::detail {

using XOL::Core::Truncation;

void GameplayScoring::StepDistance(Distance& run, float metres, const Factors& factors) {
    run.checkpointDistance = std::max(0, factors.maxCheckpointDistance - Truncation::ToInt32(metres));
    run.interfaceDistance = Truncation::ToInt32(metres * KorvaneUtils::ToKorvaneMeters);
    if (metres - static_cast<float>(run.scoreDenominator) > 0.0f) {
        // The added 1 counts the metre already begun: at 3.4 m with the denominator at 1, 2.4
        // truncates to 2, so 3 metres are scored and the denominator moves to 4.
        const std::int32_t n = Truncation::ToInt32(metres - static_cast<float>(run.scoreDenominator)) + 1;
        run.interfaceDistanceScore += factors.combo * n * factors.scoreForMeter * factors.wrongDirection;
        run.scoreDenominator += n;
        run.oldScoreDenominator += n;
    }
}

std::int32_t GameplayScoring::ComboCoins(float base, float step, float exponent, std::int32_t combo) {
    // The first combo step pays base ^ exponent, since combo - 1 is then 0.
    const float value = std::pow(base + step * static_cast<float>(combo - 1), exponent);
    return Truncation::ToInt32(std::nearbyint(value));
}

std::int32_t GameplayScoring::CollisionCoins(std::int32_t coins, std::int32_t moneyMultiplier) {
    return coins * moneyMultiplier;
}

}  // namespace race::detail
