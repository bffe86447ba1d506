/*
 * Turns a run's outcome into experience: the constructor takes the tuning, and ComputeReward fills
 * a mission part, a distance part and their sum. metersReward must be set before ComputeReward,
 * because a run without the mission is paid from it.
 */
#include "data/SingleRunMissionsReward.h"

#include "data/KorvaneGameData.h"

#include "core/Truncation.h"

SingleRunMissionsReward::SingleRunMissionsReward(RewardType rewardType, const KorvaneGameData* gameData)
    : type(rewardType) {
    if (gameData == nullptr) {
        return;
    }
    using XOL::Core::Truncation;
    base_value = Truncation::ToInt32(gameData->GetMissionsRewardData("base_value", 4000.0f));
    increase_per_level = Truncation::ToInt32(gameData->GetMissionsRewardData("increase_per_level", 100.0f));
    meters_multiplier = gameData->GetMissionsRewardData("meters_multiplier", 0.1f);
}

void SingleRunMissionsReward::ComputeReward(bool passed, std::int32_t playerLevel) {
    if (passed) {
        expPerMission = GetRewardPassed(playerLevel);
        expPerMeters = 0;
    } else {
        expPerMission = 0;
        // The fraction is dropped: at 0.1 a run of 1234 gives 123.
        expPerMeters = XOL::Core::Truncation::ToInt32(meters_multiplier * static_cast<float>(metersReward));
    }
    quantity = expPerMission + expPerMeters;
}

std::int32_t SingleRunMissionsReward::GetRewardPassed(std::int32_t playerLevel) const {
    // With the defaults, level 3 gives 4000 + 3 * 100 = 4300.
    return base_value + playerLevel * increase_per_level;
}
