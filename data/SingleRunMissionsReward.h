#pragma once

#include "data/KorvaneSingleRunMissionsTypes.h"

#include <cstdint>

class KorvaneGameData;

// The experience a run earns from its mission (KorvaneSingleRunMissions::SingleRunMissionsReward): a fixed
// amount that grows with the player's level when the mission was completed, otherwise a share of the run's
// distance. A plain value owned by its mission; the tuning comes from the game data's "mission_reward".
class SingleRunMissionsReward {
public:
    using RewardType = KorvaneSingleRunMissionsTypes::SingleRunMissionsRewardType;

    /// Reads "base_value", "increase_per_level" and "meters_multiplier" of "mission_reward" when game data is
    /// given; the defaults 4000, 100 and 0.1 otherwise.
    SingleRunMissionsReward(RewardType type, const KorvaneGameData* gameData);

    RewardType type = RewardType::Exp;
    std::int32_t quantity = 0;      // the reward: expPerMission + expPerMeters
    std::int32_t metersReward = 0;  // the run's distance, set by the results page
    std::int32_t base_value = 4000;
    std::int32_t increase_per_level = 100;
    float meters_multiplier = 0.1f;
    std::int32_t expPerMission = 0;
    std::int32_t expPerMeters = 0;

    /// Passed: the mission's fixed experience and nothing for distance; not passed: the distance share only.
    void ComputeReward(bool passed, std::int32_t playerLevel);
    [[nodiscard]] std::int32_t GetRewardPassed(std::int32_t playerLevel) const;
    [[nodiscard]] std::int32_t ExpForMission() const { return expPerMission; }
    [[nodiscard]] std::int32_t ExpForMeters() const { return expPerMeters; }
};
