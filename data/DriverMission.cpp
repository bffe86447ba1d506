/*
 * Keeps one mission's goal, progress and flags in memory and mirrors them to the enciphered store.
 * Construction loads the saved state, rebuilds the goal and long text from it, then prices the
 * mission and writes the full state back. The setters store single values, while resetMission
 * moves the goal on and saves the lot. Goal and text are not stored: they follow from the step
 * count, the goal tables and the player's level, so the player data must be ready before a mission
 * is built.
 */
#include "data/DriverMission.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneEconomy.h"
#include "data/PlayerPersistentData.h"

#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr const char* kLog = "DriverMission";

std::string Translate(std::string_view key) {
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        return loader->GetLocaleString(key);
    }
    return std::string(key);
}

std::string FormatGoal(std::int32_t goal) { return faces::Face<faces::IUIRoot>::Get().FormatTextNumber(goal); }

// The list's only entry, or its second when there are two.
const std::string& TextOf(const std::vector<std::string>& list) {
    static const std::string kNone;
    if (list.empty()) {
        return kNone;
    }
    return list.size() >= 2 ? list[1] : list[0];
}

}  // namespace

DriverMission::DriverMission(Definition definition, std::int32_t missionPassedCounter)
    : num(definition.num),
      id(std::move(definition.id)),
      category(definition.category),
      type(definition.type),
      unit(definition.unit),
      inMatch(definition.inMatch),
      startGoalValue(definition.goal.start),
      incrementGoalValue(definition.goal.step),
      maxCap(definition.goal.cap),
      missionReward(RewardType::Exp, KorvaneDataLoader::Instance()),
      lockedBy(std::move(definition.lock)),
      playerLevelLock(std::move(definition.levelLocks)),
      descriptionPrefix(std::move(definition.prefix)),
      descriptionPostfix(std::move(definition.postfix)),
      descriptionShortPrefix(std::move(definition.shortPrefix)),
      descriptionShortPostfix(std::move(definition.shortPostfix)) {
    // Key() appends to this buffer, so a new suffix longer than three characters needs a larger
    // reserve to keep saving free of allocations.
    constexpr std::size_t kLongestSuffix = 3;  // "_jp"
    key.reserve(id.size() + kLongestSuffix);
    // The saved state has to be read first: ComputePrice ends in save(), which would otherwise
    // overwrite it with the members' defaults.
    load();
    ComputePrice(missionPassedCounter);
}

// ---- Texts ------------------------------------------------------------------------------------------------

std::string DriverMission::MissionPrefix() const {
    if (KorvaneSingleRunMissionsTypes::IsComboType(type)) {
        return descriptionShortPrefix + " " + std::to_string(reachComboIndex);
    }
    return descriptionShortPrefix;
}

std::string DriverMission::MissionPostfix() const {
    if (type == MissionType::DestroyPolice && checkCounter == 1) {
        return Translate("mission_police_car_single");
    }
    return descriptionShortPostfix;
}

std::string DriverMission::GoalUnitIngame() const {
    switch (unit) {
        case MissionUnit::Meters: return Translate("meters_short");
        case MissionUnit::Seconds: return Translate("seconds_short");
        default: return {};
    }
}

// ---- Progress and flags -----------------------------------------------------------------------------------

void DriverMission::SetCounter(float value) {
    counter = value;
    // Progress within one run stays in memory here, but a later save() writes the counter whatever
    // inMatch says.
    if (!inMatch) {
        EncryptedPlayerPrefs::SetFloat(Key("_c"), counter);
    }
}

void DriverMission::SetDone(bool value) {
    done = value;
    EncryptedPlayerPrefs::SetInt(Key("_d"), done ? 1 : 0);
}

void DriverMission::SetActive(std::int32_t slot) {
    active = slot;
    EncryptedPlayerPrefs::SetInt(Key("_a"), active);
}

void DriverMission::SetJustPassed(bool value) {
    justPassed = value;
    EncryptedPlayerPrefs::SetInt(Key("_jp"), justPassed ? 1 : 0);
}

void DriverMission::SetRewardTaken(bool value) {
    rewardTaken = value;
    EncryptedPlayerPrefs::SetInt(Key("_rt"), rewardTaken ? 1 : 0);
}

std::int32_t DriverMission::SpecialVehicleNeeded() const {
    if (!lockedBy) {
        return -1;
    }
    return static_cast<std::int32_t>(lockedBy->GetSpecialVehicleNeeded());
}

// ---- Reward and price -------------------------------------------------------------------------------------

SingleRunMissionsReward& DriverMission::Reward() {
    // The level the player sees: after a run that completed a level, the results show the reward the run was
    // granted with, not one recomputed with the level it took.
    missionReward.ComputeReward(done, PlayerPersistentData::Instance().ShownLevel());
    return missionReward;
}

std::int32_t DriverMission::MissionPrice(std::int32_t missionPassedCounter) {
    // The price is held once known, so a different counter has no effect until resetMission sets
    // it back to -1. If the economy was missing, it is still -1 and the next call tries again.
    if (missionPrice == -1) {
        ComputePrice(missionPassedCounter);
    }
    return missionPrice;
}

void DriverMission::ComputePrice(std::int32_t missionPassedCounter) {
    if (const KorvaneEconomy* economy = KorvaneEconomy::Instance()) {
        missionPrice = economy->GetMissionData(missionPassedCounter).cost;
    }
    missionReward = SingleRunMissionsReward(RewardType::Exp, KorvaneDataLoader::Instance());
    save();
}

// ---- Saved state ------------------------------------------------------------------------------------------

void DriverMission::load() {
    done = EncryptedPlayerPrefs::GetInt(Key("_d"), 0) == 1;
    rewardTaken = EncryptedPlayerPrefs::GetInt(Key("_rt"), 0) == 1;
    active = EncryptedPlayerPrefs::GetInt(Key("_a"), -1);
    justPassed = EncryptedPlayerPrefs::GetInt(Key("_jp"), 0) == 1;
    counter = EncryptedPlayerPrefs::GetFloat(Key("_c"), 0.0f);
    // A NaN would never compare as reaching the goal in IsPassed(), and positive infinity would
    // reach it at once.
    if (!std::isfinite(counter)) {
        engine::Log::Warning(kLog, id + "_c is not a number; the progress restarts from 0");
        counter = 0.0f;
    }
    currentIndex = EncryptedPlayerPrefs::GetInt(Key("_ci"), 0);
    // A negative step would pull the goal below its start: with start 10 and increment 5, step -2
    // would give 0.
    if (currentIndex < 0) {
        engine::Log::Warning(kLog, id + "_ci is negative; the goal restarts from its first step");
        currentIndex = 0;
    }
    giveDiamond = EncryptedPlayerPrefs::GetInt(Key("_gd"), 0) == 1;
    updateMission(false);
}

void DriverMission::save() const {
    EncryptedPlayerPrefs::SetInt(Key("_d"), done ? 1 : 0);
    EncryptedPlayerPrefs::SetInt(Key("_rt"), rewardTaken ? 1 : 0);
    EncryptedPlayerPrefs::SetInt(Key("_a"), active);
    EncryptedPlayerPrefs::SetInt(Key("_jp"), justPassed ? 1 : 0);
    EncryptedPlayerPrefs::SetFloat(Key("_c"), counter);
    EncryptedPlayerPrefs::SetInt(Key("_ci"), currentIndex);
    EncryptedPlayerPrefs::SetInt(Key("_gd"), giveDiamond ? 1 : 0);
}

// Clears the store only. The members keep their values, so a later save() would write the current
// entries back; _p and _hr are deleted here but never written by this class.
void DriverMission::reset() const {
    for (const char* suffix : {"_d", "_rt", "_a", "_jp", "_c", "_ci", "_gd", "_p", "_hr"}) {
        EncryptedPlayerPrefs::DeleteKey(Key(suffix));
    }
}

void DriverMission::resetMission() {
    // Runs before save() so that the raised step is stored along with the cleared flags.
    updateMission(true);
    missionPrice = -1;
    if (!IsANonRepeatibleMission()) {
        done = false;
    }
    justPassed = false;
    active = -1;
    counter = 0.0f;
    rewardTaken = false;
    save();
}

void DriverMission::updateMission(bool step) {
    const bool capped = maxCap != -1;
    // The cap test looks at the goal from the previous call. With start 100, increment 50 and cap
    // 220 the goals run 100, 150, 200, 220, and from then on the step count stands still.
    if (step && (!capped || checkCounter < maxCap) && currentIndex < std::numeric_limits<std::int32_t>::max()) {
        ++currentIndex;
    }
    std::int32_t start = startGoalValue;
    std::int32_t increment = incrementGoalValue;
    const std::int32_t level = PlayerPersistentData::Instance().Level();
    // There is no break, so when several locks cover the level the last one in the list decides
    // the goal table; with none, the catalogue's own values stand.
    for (const MissionLevelLock& lock : playerLevelLock) {
        if (const GoalTable* data = lock.GetLockData(level)) {
            start = data->start;
            increment = data->step;
        }
    }
    // In 64 bits: a damaged step count must not overflow the goal.
    std::int64_t goal = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(currentIndex) * increment;
    if (capped) {
        goal = std::min<std::int64_t>(goal, maxCap);
    }
    // Narrows back to 32 bits without wrapping: start 0, step 2147483647 and increment 2 with no
    // cap give over four billion, which ends up as 2147483647.
    checkCounter = static_cast<std::int32_t>(std::clamp<std::int64_t>(goal, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));

    std::string postfix = TextOf(descriptionPostfix);
    // MissionPostfix() applies the same singular rule to the short text, so the two should change
    // together.
    if (type == MissionType::DestroyPolice && checkCounter == 1) {
        postfix = Translate("mission_police_car_single");
    }
    const std::string& prefix = TextOf(descriptionPrefix);
    if (KorvaneSingleRunMissionsTypes::IsComboType(type)) {
        // ReachCombo itself counts as combo 1; the other combo types take their number from the
        // enum value, so 42 gives 2. Renumbering the enum would change the texts.
        reachComboIndex = type == MissionType::ReachCombo ? 1 : static_cast<std::int32_t>(type) - 40;
        description = prefix + " " + postfix + " " + std::to_string(reachComboIndex);
    } else {
        description = prefix + " " + postfix + " " + FormatGoal(checkCounter);
    }
}

// ---- Lock tests -------------------------------------------------------------------------------------------

bool DriverMission::IsLocked(Environments location) const { return lockedBy && lockedBy->IsLocked(location); }

bool DriverMission::MatchSpecificTier(Environments location) const {
    return !lockedBy || lockedBy->MatchTier(location);
}

bool DriverMission::MatchSpecificVehicle(CarId carId) const { return !lockedBy || lockedBy->MatchVehicle(carId); }

// The lock's content plays no part: having one merely switches on the test of lane and location.
// Without a lock the answer is false, unlike the tier, vehicle and combo tests, which then return
// true.
bool DriverMission::MatchWrongLaneByEnv(std::int32_t lane, Environments location) const {
    return lockedBy && LockCondition::MatchWrongLane(lane, location);
}

bool DriverMission::MatchReachComboSequence(std::span<const DriverMission* const> comboMissions) const {
    return !lockedBy || lockedBy->CheckForReachComboAvailable(comboMissions);
}

bool DriverMission::MatchPlayerLevel(std::int32_t playerLevel) const {
    // Needs its own case because any_of over an empty list is false, which would shut out a
    // mission without level locks.
    if (playerLevelLock.empty()) {
        return true;
    }
    return std::any_of(playerLevelLock.begin(), playerLevelLock.end(), [playerLevel](const MissionLevelLock& lock) {
        return lock.GetLockData(playerLevel) != nullptr;
    });
}
