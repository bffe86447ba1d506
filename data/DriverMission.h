#pragma once

#include "data/KorvaneSingleRunMissionsTypes.h"
#include "data/LockCondition.h"
#include "data/SingleRunMissionsReward.h"

#include "faces/GameDataTypes.h"
#include "faces/KorvaneEnvironmentTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One single-run mission (KorvaneSingleRunMissions::DriverMission): a task to complete within one run, its
// goal (one step higher each time the mission comes back, up to a cap), its progress and flags, its texts
// and its reward. Owned by the missions' catalogue. Its state lives in the enciphered store under its id:
// id + "_d" done, "_rt" reward taken, "_a" slot (-1 none), "_jp" just passed, "_c" progress, "_ci" goal
// step, "_gd" pays diamonds. Writing a flag stores it at once; nothing here flushes the store.
class DriverMission {
public:
    using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
    using MissionCategory = KorvaneSingleRunMissionsTypes::MissionCategory;
    using MissionUnit = KorvaneSingleRunMissionsTypes::MissionUnit;
    using RewardType = KorvaneSingleRunMissionsTypes::SingleRunMissionsRewardType;
    using GoalTable = KorvaneSingleRunMissionsTypes::GoalTable;
    using MissionLevelLock = KorvaneSingleRunMissionsTypes::MissionLevelLock;
    using Environments = KorvaneEnvironmentTypes::Environments;
    using CarId = gamedata::CarId;

    /// What the catalogue says of a mission; the texts are already translated.
    struct Definition {
        std::int32_t num = 0;  // its row in the catalogue
        std::string id;        // the key stem of its saved values
        MissionCategory category = MissionCategory::RunFor;
        MissionUnit unit = MissionUnit::Times;
        std::vector<std::string> prefix;   // the long text's prefixes; the second wins when there are two
        std::vector<std::string> postfix;  // likewise; a police mission lists the singular, then the plural
        std::string shortPrefix;           // the in-race strip's texts
        std::string shortPostfix;
        MissionType type = MissionType::None;
        bool inMatch = true;  // the progress belongs to one run: writing it does not store it
        GoalTable goal;
        std::optional<LockCondition> lock;
        std::vector<MissionLevelLock> levelLocks;
    };

    /// Loads the mission's saved state and prices it for the missions passed so far.
    DriverMission(Definition definition, std::int32_t missionPassedCounter);
    DriverMission(const DriverMission&) = delete;
    DriverMission& operator=(const DriverMission&) = delete;

    // Identity and texts.
    [[nodiscard]] const std::string& Id() const { return id; }
    [[nodiscard]] std::int32_t Num() const { return num; }
    [[nodiscard]] MissionCategory Category() const { return category; }
    [[nodiscard]] MissionType Type() const { return type; }
    [[nodiscard]] MissionUnit Unit() const { return unit; }
    /// The long text shown off-race, with the goal.
    [[nodiscard]] const std::string& Description() const { return description; }
    [[nodiscard]] const std::vector<std::string>& DescriptionPrefix() const { return descriptionPrefix; }
    /// The in-race strip's prefix; combo missions add their combo number.
    [[nodiscard]] std::string MissionPrefix() const;
    [[nodiscard]] std::string MissionPostfix() const;
    /// The translated short unit for metres and seconds; empty for counts.
    [[nodiscard]] std::string GoalUnitIngame() const;
    [[nodiscard]] std::int32_t ReachComboIndex() const { return reachComboIndex; }

    // Goal and progress.
    [[nodiscard]] std::int32_t CheckCounter() const { return checkCounter; }
    [[nodiscard]] std::int32_t CurrentLevel() const { return currentIndex; }
    [[nodiscard]] float Counter() const { return counter; }
    void SetCounter(float value);
    [[nodiscard]] bool IsPassed() const { return counter >= static_cast<float>(checkCounter); }

    // Flags; each write stores the flag at once.
    [[nodiscard]] bool Done() const { return done; }
    void SetDone(bool value);
    /// The slot holding the mission, -1 for none.
    [[nodiscard]] std::int32_t Active() const { return active; }
    void SetActive(std::int32_t slot);
    /// Completed in a run, its reward not yet evaluated.
    [[nodiscard]] bool JustPassed() const { return justPassed; }
    void SetJustPassed(bool value);
    [[nodiscard]] bool RewardTaken() const { return rewardTaken; }
    void SetRewardTaken(bool value);
    /// The mission also pays diamonds.
    [[nodiscard]] bool DiamondRewardActive() const { return giveDiamond; }
    /// Changes memory only; the missions save the mission after drawing it.
    void SetGiveDiamond(bool value) { giveDiamond = value; }
    /// Combo missions are done once for good.
    [[nodiscard]] bool IsANonRepeatibleMission() const { return category == MissionCategory::ReachCombo; }
    /// The truck's transform-type index of the vehicle the mission needs; -1 without a lock.
    [[nodiscard]] std::int32_t SpecialVehicleNeeded() const;
    [[nodiscard]] const std::optional<LockCondition>& LockedBy() const { return lockedBy; }

    // Reward and price.
    /// Recomputed for the mission's done state at the player's level.
    SingleRunMissionsReward& Reward();
    [[nodiscard]] RewardType GetRewardType() const { return rewardType; }
    /// The economy's mission cost for that many missions passed, computed when not known (-1).
    std::int32_t MissionPrice(std::int32_t missionPassedCounter);

    // Saved state.
    void load();
    void save() const;
    /// Deletes every saved value of the mission.
    void reset() const;
    /// Back to the catalogue one goal step higher; a combo mission stays done.
    void resetMission();
    /// The goal for the current step (one step up first when step is set, below the cap) and the long text.
    void updateMission(bool step);

    // Lock tests; a mission without a lock condition is never locked and matches everything.
    [[nodiscard]] bool IsLocked(Environments location) const;
    [[nodiscard]] bool MatchSpecificTier(Environments location) const;
    [[nodiscard]] bool MatchSpecificVehicle(CarId carId) const;
    /// The location's wrong side of the road, for a mission with a lock condition only.
    [[nodiscard]] bool MatchWrongLaneByEnv(std::int32_t lane, Environments location) const;
    [[nodiscard]] bool MatchReachComboSequence(std::span<const DriverMission* const> comboMissions) const;
    [[nodiscard]] bool MatchPlayerLevel(std::int32_t playerLevel) const;

private:
    // The key of one saved value, composed in the mission's own buffer (made with the mission, room for the
    // longest suffix included): saving while racing allocates nothing. Valid until the next call.
    [[nodiscard]] std::string_view Key(const char* suffix) const {
        key.assign(id);
        key.append(suffix);
        return key;
    }
    void ComputePrice(std::int32_t missionPassedCounter);

    std::int32_t num = 0;
    std::string id;
    mutable std::string key;  // Key's buffer
    std::string description;
    MissionCategory category = MissionCategory::RunFor;
    MissionType type = MissionType::None;
    MissionUnit unit = MissionUnit::Times;
    bool inMatch = true;
    std::int32_t checkCounter = 0;  // the current goal
    bool done = false;
    bool rewardTaken = false;
    bool justPassed = false;
    std::int32_t active = -1;
    float counter = 0.0f;
    std::int32_t missionPrice = -1;  // -1: not computed
    std::int32_t currentIndex = 0;   // goal steps taken
    std::int32_t startGoalValue = -1;
    std::int32_t incrementGoalValue = -1;
    std::int32_t maxCap = -1;
    SingleRunMissionsReward missionReward;
    RewardType rewardType = RewardType::Exp;
    bool giveDiamond = false;
    std::optional<LockCondition> lockedBy;
    std::vector<MissionLevelLock> playerLevelLock;
    std::vector<std::string> descriptionPrefix;
    std::vector<std::string> descriptionPostfix;
    std::string descriptionShortPrefix;
    std::string descriptionShortPostfix;
    std::int32_t reachComboIndex = 0;
};
