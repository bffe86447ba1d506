/*
 * Gives each location's slot one driving mission, counts its progress during a run and replaces it
 * once its reward is taken. Init builds the mission objects, which storage owns while the slots
 * and lists hold raw pointers, then restores the saved slots and fills empty ones. During a run,
 * event messages go through DoMissionEvent and frame readings through CountRunFrame; both end in
 * CheckCompletion. A passed mission keeps its slot until its reward is marked as taken and
 * UpdateActiveMissions runs, so SetRewardTaken has to come before EvaluateMissionPassed. Slot ids
 * and pending constraints are written at the end of each UpdateActiveMissions.
 */
#include "data/KorvaneSingleRunMissions.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "data/detail/MissionCatalogue.h"

#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/KorvaneGameplayTypes.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kLog = "KorvaneSingleRunMissions";
// 300 metres of the world count as 200 metres of the game.
constexpr float kGameMetresPerWorldMetre = 2.0f / 3.0f;
// A jump of the road follower (a respawn, a teleport) is not driven distance.
constexpr float kMaxFrameMetres = 50.0f;
// More pending constraints than this in the plain store is damage; the rest are not read.
constexpr std::int32_t kMaxStoredConstraints = 64;

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
using MissionCategory = KorvaneSingleRunMissionsTypes::MissionCategory;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// Builds the numbered keys of the stores, so slot 2 of "actm_id_" is "actm_id_2". Readers and
// writers share the stems.
std::string Indexed(const char* stem, std::int32_t index) { return stem + std::to_string(index); }

// A stream prints 12.5 as "12.5", where std::to_string would give "12.500000".
std::string FormatNumber(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Goes by the text of the id, while Init fills reachComboList by category, so a combo mission
// needs both to be treated as one throughout.
bool IsComboMission(const DriverMission& mission) { return mission.Id().find("reachcombo") != std::string::npos; }

// Forward shuffle of the race's list utilities: each element in turn swaps with a uniformly drawn later one.
template <class T>
void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    // The draw starts at i itself, so an element may stay in place. Lists of no or one element
    // draw nothing.
    for (int i = 0; i + 1 < count; ++i) {
        const int j = engine::Random::Range(i, count);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}

}  // namespace

// Null before Awake and after the object is destroyed, so callers have to check it.
KorvaneSingleRunMissions* KorvaneSingleRunMissions::Instance() { return instance.Get(); }

// ---- Lifecycle --------------------------------------------------------------------------------------------

void KorvaneSingleRunMissions::Awake() {
    instance = HandleAs<KorvaneSingleRunMissions>();
    missionPassedInGame.clear();
    missionPassedInGame.reserve(numActiveMissions);  // filled as missions pass during a run
    // The race controller (tagged "GameplayManagers"), its environment component and the run's shared data
    // are found here once the race exists.
    StartSequence(FindPanelAndLoadCounter(), "FindPanelAndLoadCounter");
}

engine::Sequence KorvaneSingleRunMissions::FindPanelAndLoadCounter() {
    // The panel is looked up one second after Awake, and a panel missing at that moment leaves the
    // handle empty. Until the handle is set, ShowMissionsPanel does nothing.
    co_await engine::WaitSeconds{1.0f};
    if (engine::Object* panel = GetObject().GetWorld().Find("UI/MissionsPanel")) {
        missionsPanel = panel->GetHandle();
    }
    missionPassedCounter = EncryptedPlayerPrefs::GetInt("miss_pc", 0);
}

void KorvaneSingleRunMissions::Start() { Init(false); }

void KorvaneSingleRunMissions::OnDestroy() {
    // Resets the handle only if it still points here, so destroying an older object does not
    // unregister a newer one that has woken since.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// ---- Race readings ----------------------------------------------------------------------------------------

KorvaneSingleRunMissions::Environments KorvaneSingleRunMissions::CurrentLocation() const {
    // The environment component's current environment once the race exists.
    return Environments::Europe;
}

bool KorvaneSingleRunMissions::TutorialActive() const {
    // The tutorial's active flag once the tutorial exists; without one no tutorial runs.
    return false;
}

// ---- Catalogue and slots ----------------------------------------------------------------------------------

void KorvaneSingleRunMissions::Init(bool /*unused*/) {
    // The lists, the slots and this pointer all refer to missions owned by storage, so each of
    // them is emptied in the same call that destroys the missions. A new raw pointer to a mission
    // has to be cleared here as well.
    missionUpdatedRunTime = nullptr;  // it pointed into the catalogue being replaced
    chooseRunTimeMission = true;
    missions.clear();
    firstTimeMissions.clear();
    reachComboList.clear();
    activeMissions.fill(nullptr);
    storage.clear();

    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    // Without a loader the key itself is used as the text, so missions can still be built.
    const data::detail::MissionCatalogue::Translate translate = [loader](std::string_view key) {
        return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
    };
    // A missing key counts as 1, so a new player gets the first-time set. SetRewardTaken writes 0
    // once the first mission's reward is taken.
    if (EncryptedPlayerPrefs::GetInt("ftgs_id", 1) == 1) {
        for (DriverMission::Definition& definition : data::detail::MissionCatalogue::FirstTimeMissions(translate)) {
            // Each mission is allocated on its own, so the raw pointers taken from it stay valid
            // while storage grows.
            storage.push_back(std::make_unique<DriverMission>(std::move(definition), missionPassedCounter));
            firstTimeMissions.push_back(storage.back().get());
        }
    }
    for (DriverMission::Definition& definition : data::detail::MissionCatalogue::Catalogue(translate)) {
        storage.push_back(std::make_unique<DriverMission>(std::move(definition), missionPassedCounter));
        DriverMission* mission = storage.back().get();
        missions.push_back(mission);
        // Collected before the shuffle below, so this list keeps the catalogue's order; Candidates
        // hands it to MatchReachComboSequence.
        if (mission->Category() == MissionCategory::ReachCombo) {
            reachComboList.push_back(mission);
        }
    }
    maxReachComboIndex = EncryptedPlayerPrefs::GetInt("maxrc_idx", simultaneouslyReachComboNum + 1);
    Shuffle(missions);

    std::array<std::string, numActiveMissions> slotIds;
    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        slotIds[static_cast<std::size_t>(slot)] = EncryptedPlayerPrefs::GetString(Indexed("actm_id_", slot), "");
    }
    // The first game's mission comes back to its slot too: the first-time set is built only while it may hold
    // the Europe slot, and a restart must not swap the player's first mission for another one.
    std::vector<DriverMission*> restorable = missions;
    restorable.insert(restorable.end(), firstTimeMissions.begin(), firstTimeMissions.end());
    for (DriverMission* mission : restorable) {
        // A mission returns only when its id is among the stored slot ids and its own saved state
        // names a slot. The slot comes from Active(), not from the key the id was found under: an
        // id read from "actm_id_1" whose Active() is 2 goes to slot 2.
        if (std::find(slotIds.begin(), slotIds.end(), mission->Id()) == slotIds.end()) {
            continue;
        }
        const std::int32_t slot = mission->Active();
        // A negative slot means the mission is not placed.
        if (slot < 0) {
            continue;
        }
        // The first mission to claim a slot keeps it; a later one for the same slot, or one beyond
        // the array, is logged and skipped.
        if (slot >= numActiveMissions || activeMissions[static_cast<std::size_t>(slot)] != nullptr) {
            engine::Log::Warning(kLog, mission->Id() + " claims slot " + std::to_string(slot) + "; left out");
            continue;
        }
        activeMissions[static_cast<std::size_t>(slot)] = mission;
    }
    LogSlots();

    missionPassedInGame.clear();
    // Missions passed but not yet evaluated are listed again after a restart, so NotifyMissionDone
    // does not handle their slots twice and EvaluateMissionPassed finds the entry to remove.
    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        const DriverMission* mission = activeMissions[static_cast<std::size_t>(slot)];
        if (mission != nullptr && mission->JustPassed()) {
            missionPassedInGame.push_back(slot);
        }
    }
    // Has to come before the refill, which uses up pending constraints and then rewrites the
    // stored ones from these lists.
    LoadConstraints();

    // With all slots restored nothing is refilled here, and a finished mission waits for
    // EvaluateMissionPassed.
    if (std::find(activeMissions.begin(), activeMissions.end(), nullptr) != activeMissions.end()) {
        UpdateActiveMissions(true);
    }
}

void KorvaneSingleRunMissions::UpdateActiveMissions(bool firstTime) {
    engine::Log::Debug(kLog, std::string(">>>>>>>>>>>>>>>>>>>> UpdateActiveMissions firstTime=") + TrueFalse(firstTime));
    // Holds the categories of the missions in the slots at the start, including those about to be
    // replaced, so a new mission repeats neither a neighbour's category nor an outgoing one's.
    activeMissionsType.clear();
    for (const DriverMission* mission : activeMissions) {
        if (mission != nullptr) {
            activeMissionsType.push_back(mission->Category());
        }
    }
    Shuffle(missions);
    const engine::Preferences& plain = engine::Preferences::Default();
    // The old counts are read before SaveConstraints overwrites them, because it needs them to
    // delete the old numbered keys.
    const std::int32_t oldTierCount = plain.GetInt("fstc_id_count", 0);
    const std::int32_t oldVehicleCount = plain.GetInt("fssvc_id_count", 0);

    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        DriverMission*& current = activeMissions[static_cast<std::size_t>(slot)];
        // A finished mission whose reward has not been taken keeps its slot, and an unfinished one
        // stays as well.
        const bool refill = current == nullptr ||
                            ((current->Done() || current->JustPassed()) && current->RewardTaken());
        if (!refill) {
            continue;
        }
        // Chosen before the reset below, while the outgoing mission still has the state that the
        // filters look at.
        std::vector<DriverMission*> candidates = Candidates(slot, current, firstTime);
        if (current != nullptr) {
            current->resetMission();
            // current refers to the array entry that PlaceInSlot writes, so clearing it lets the
            // test after PickConstrained tell whether a mission was placed.
            current = nullptr;
        }
        // With no candidates the slot stays empty and no constraint is used up, so a later call
        // can try again.
        if (!candidates.empty()) {
            PickConstrained(candidates, slot);
            if (current == nullptr) {
                Shuffle(candidates);
                // The first fill made by Init skips the diamond draw for a random pick. A
                // constrained pick draws in either case.
                PlaceInSlot(*candidates.front(), slot, !firstTime);
            }
        }
        if (current != nullptr) {
            current->SetRewardTaken(false);
            // Slots refilled together must not share a category either.
            activeMissionsType.push_back(current->Category());
        }
    }

    SaveConstraints(oldTierCount, oldVehicleCount);
    LogSlots();
    // Only filled slots are written; an empty one leaves its stored id as it was.
    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        if (const DriverMission* mission = activeMissions[static_cast<std::size_t>(slot)]) {
            EncryptedPlayerPrefs::SetString(Indexed("actm_id_", slot), mission->Id());
        }
    }
    // The in-race page's missions strip ("UpdateMissionLateralPanel" while "IngamePage" is the active page) is
    // told here once the UI manager exists; without it there is no active page.
}

void KorvaneSingleRunMissions::PickConstrained(const std::vector<DriverMission*>& candidates, std::int32_t slot) {
    // The first pending constraint is used up by this refill whether or not a candidate meets it.
    const auto pick = [&](const auto& matches) {
        // The candidates come from a shuffled list or from the first-time set, so the first match
        // is taken without another shuffle. They have already passed the slot's filters, and a
        // constraint cannot bring back a mission those filters rejected.
        const auto match = std::find_if(candidates.begin(), candidates.end(), matches);
        if (match != candidates.end()) {
            PlaceInSlot(**match, slot, true);
        }
    };
    // One constraint is used per refill, locations before vehicles. With locations 1 and 3 and the
    // Tank pending, three refills with candidates use 1, then 3, then the Tank.
    if (!forceSpecificTierFlags.empty()) {
        const Environments location = KorvaneGameplayTypes::EnvironmentFromIdx(forceSpecificTierFlags.front());
        pick([location](const DriverMission* m) { return m->MatchSpecificTier(location); });
        forceSpecificTierFlags.erase(forceSpecificTierFlags.begin());
    } else if (!forceSpecificSpecialVehicleFlags.empty()) {
        const CarId vehicle = forceSpecificSpecialVehicleFlags.front();
        pick([vehicle](const DriverMission* m) { return m->MatchSpecificVehicle(vehicle); });
        forceSpecificSpecialVehicleFlags.erase(forceSpecificSpecialVehicleFlags.begin());
    }
}

std::vector<DriverMission*> KorvaneSingleRunMissions::Candidates(std::int32_t slot, const DriverMission* current,
                                                                 bool firstTime) const {
    // Without the first-time set (the first game's reward was taken) an empty Europe slot takes a catalogue
    // mission, so a start that finds it empty still fills it.
    if (slot == 0 && firstTime && !firstTimeMissions.empty()) {
        return firstTimeMissions;
    }
    // The slot number doubles as the location index, so slot n only receives missions that fit
    // location n.
    const Environments location = KorvaneGameplayTypes::EnvironmentFromIdx(slot);
    const std::int32_t level = PlayerPersistentData::Instance().Level();
    std::vector<DriverMission*> candidates;
    for (DriverMission* mission : missions) {
        // The outgoing mission is followed by one of a different category, never by itself.
        if (current != nullptr && (mission->Category() == current->Category() || mission->Id() == current->Id())) {
            continue;
        }
        // A mission already placed in another slot has an Active() of 0 or more, which keeps one
        // mission from filling two slots.
        if (mission->Done() || mission->Active() >= 0 || mission->IsLocked(location) ||
            !mission->MatchPlayerLevel(level) || !mission->MatchSpecificTier(location)) {
            continue;
        }
        // Combo missions must also pass a check against the whole combo list, which keeps them in
        // sequence.
        if (mission->Category() == MissionCategory::ReachCombo && !mission->MatchReachComboSequence(reachComboList)) {
            continue;
        }
        // activeMissionsType grows during UpdateActiveMissions, so this also sees missions placed
        // in earlier slots of the same refill.
        if (CheckForMissionClassDuplicates(*mission)) {
            continue;
        }
        candidates.push_back(mission);
    }
    return candidates;
}

void KorvaneSingleRunMissions::PlaceInSlot(DriverMission& mission, std::int32_t slot, bool drawDiamond) {
    // Both sides of the link are set: the array for this run and the mission's own slot, which
    // Init reads to restore it. The array entry has to come first, since CheckForDiamondReward
    // looks the mission up through it.
    activeMissions[static_cast<std::size_t>(slot)] = &mission;
    mission.SetActive(slot);
    if (drawDiamond) {
        CheckForDiamondReward(slot);
    }
}

void KorvaneSingleRunMissions::CheckForDiamondReward(std::int32_t slot) {
    DriverMission* mission = activeMissions[static_cast<std::size_t>(slot)];
    if (mission == nullptr) {
        return;
    }
    const std::int32_t draw = engine::Random::Range(0, 100000);
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const float percentage = loader != nullptr ? loader->GetMissionsRewardData("diamond_perc", 100.0f) : 100.0f;
    bool& lastWasSpecial = lastMissionWasSpecial[static_cast<std::size_t>(slot)];
    // The remainder runs from 0 to 99, so a percentage of 30 wins on 0 to 29. A slot that gave a
    // diamond last time never gives one now: at 100 percent a slot alternates between yes and no.
    const bool giveDiamond = draw % 100 < XOL::Core::Truncation::ToInt32(percentage) && !lastWasSpecial;
    lastWasSpecial = giveDiamond;
    mission->SetGiveDiamond(giveDiamond);
    mission->save();
}

DriverMission* KorvaneSingleRunMissions::CurrentTierMission() const {
    const std::int32_t slot = KorvaneGameplayTypes::EnvironmentIdx(CurrentLocation());
    // A location without a slot gives null, and so does an empty slot. Callers have to handle
    // both.
    if (slot < 0 || slot >= numActiveMissions) {
        return nullptr;
    }
    return activeMissions[static_cast<std::size_t>(slot)];
}

std::int32_t KorvaneSingleRunMissions::ActiveMissionsRemaining() const {
    const auto remaining = std::count_if(activeMissions.begin(), activeMissions.end(), [](const DriverMission* m) {
        // A mission that has just passed no longer counts as remaining, even while its reward is
        // still waiting.
        return m != nullptr && !m->Done() && !m->JustPassed();
    });
    return static_cast<std::int32_t>(remaining);
}

bool KorvaneSingleRunMissions::CheckForMissionClassDuplicates(const DriverMission& mission) const {
    // Compares categories, so two different missions of the same category count as duplicates.
    return std::find(activeMissionsType.begin(), activeMissionsType.end(), mission.Category()) !=
           activeMissionsType.end();
}

bool KorvaneSingleRunMissions::IsFirstTimeMission(const DriverMission& mission) const {
    // Compares addresses rather than ids, so a catalogue mission with the same id as a first-time
    // one does not match.
    return std::find(firstTimeMissions.begin(), firstTimeMissions.end(), &mission) != firstTimeMissions.end();
}

void KorvaneSingleRunMissions::AddMissionTierConstrain(std::int32_t locationIndex) {
    // Kept in memory until the next UpdateActiveMissions, which uses the oldest entry for a
    // refilled slot and stores the rest.
    forceSpecificTierFlags.push_back(locationIndex);
}

void KorvaneSingleRunMissions::AddMissionSpecialVehicleConstrain(CarId carId) {
    forceSpecificSpecialVehicleFlags.push_back(carId);
}

bool KorvaneSingleRunMissions::MissonLockedByTier(std::int32_t tierIndex) const {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    // With no loader this empty table makes the range check below answer that the location is
    // locked.
    const std::vector<float> empty;
    const std::vector<float>& levels = loader != nullptr ? loader->GetTiersPlayerLevelThreshold() : empty;
    if (tierIndex < 0 || static_cast<std::size_t>(tierIndex) >= levels.size()) {
        engine::Log::Warning(kLog, "no unlock level for location " + std::to_string(tierIndex));
        return true;
    }
    const float unlockLevel = levels[static_cast<std::size_t>(tierIndex)];
    // A threshold of 0 counts as locked whatever the level. Otherwise reaching the threshold
    // unlocks: with a threshold of 5, level 4 is locked and level 5 is not.
    return unlockLevel == 0.0f || unlockLevel > static_cast<float>(PlayerPersistentData::Instance().Level());
}

void KorvaneSingleRunMissions::ResetMissionsData() {
    for (const DriverMission* mission : missions) {
        for (const char* suffix : {"_d", "_a", "_jp", "_c", "_p", "_ci", "_hr", "_gd"}) {
            // Each key is the mission's id plus a suffix, such as "dm_runfor_first_d". Only the
            // store is touched; the mission objects in memory keep their state.
            EncryptedPlayerPrefs::DeleteKey(mission->Id() + suffix);
        }
    }
}

void KorvaneSingleRunMissions::LoadConstraints() {
    const engine::Preferences& plain = engine::Preferences::Default();
    const auto count = [&plain](const char* key) {
        const std::int32_t stored = plain.GetInt(key, 0);
        // A count out of range drops the whole list instead of being cut to the limit: 64 is read
        // in full, 65 reads none.
        if (stored < 0 || stored > kMaxStoredConstraints) {
            engine::Log::Warning(kLog, std::string(key) + " " + std::to_string(stored) + " is out of range; none read");
            return 0;
        }
        return stored;
    };
    forceSpecificTierFlags.clear();
    for (std::int32_t i = 0, n = count("fstc_id_count"); i < n; ++i) {
        forceSpecificTierFlags.push_back(plain.GetInt(Indexed("fstc_id_", i), 0));
    }
    forceSpecificSpecialVehicleFlags.clear();
    for (std::int32_t i = 0, n = count("fssvc_id_count"); i < n; ++i) {
        const std::int32_t value = plain.GetInt(Indexed("fssvc_id_", i), 0);
        // Checked before the cast, because the number comes from a plain store. The test relies on
        // None and Plane being the lowest and highest values of CarId.
        if (value < static_cast<std::int32_t>(CarId::None) || value > static_cast<std::int32_t>(CarId::Plane)) {
            engine::Log::Warning(kLog, "fssvc_id_" + std::to_string(i) + " is not a car; left out");
            continue;
        }
        forceSpecificSpecialVehicleFlags.push_back(static_cast<CarId>(value));
    }
}

void KorvaneSingleRunMissions::SaveConstraints(std::int32_t oldTierCount, std::int32_t oldVehicleCount) const {
    engine::Preferences& plain = engine::Preferences::Default();
    // Deletes the previous numbered keys before writing the new ones, so a shorter list leaves
    // none behind: going from 3 to 1 deletes 0, 1 and 2, then writes 0. The cap keeps a damaged
    // old count from running a huge loop.
    for (std::int32_t i = 0; i < std::min(oldTierCount, kMaxStoredConstraints); ++i) {
        plain.DeleteKey(Indexed("fstc_id_", i));
    }
    for (std::int32_t i = 0; i < std::min(oldVehicleCount, kMaxStoredConstraints); ++i) {
        plain.DeleteKey(Indexed("fssvc_id_", i));
    }
    plain.SetInt("fstc_id_count", static_cast<std::int32_t>(forceSpecificTierFlags.size()));
    for (std::size_t i = 0; i < forceSpecificTierFlags.size(); ++i) {
        plain.SetInt(Indexed("fstc_id_", static_cast<std::int32_t>(i)), forceSpecificTierFlags[i]);
    }
    plain.SetInt("fssvc_id_count", static_cast<std::int32_t>(forceSpecificSpecialVehicleFlags.size()));
    for (std::size_t i = 0; i < forceSpecificSpecialVehicleFlags.size(); ++i) {
        plain.SetInt(Indexed("fssvc_id_", static_cast<std::int32_t>(i)),
                     static_cast<std::int32_t>(forceSpecificSpecialVehicleFlags[i]));
    }
}

void KorvaneSingleRunMissions::LogSlots() const {
    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        const std::string head = "*** ActiveSingleRunMission[" + std::to_string(slot) + "]: ";
        const DriverMission* mission = activeMissions[static_cast<std::size_t>(slot)];
        if (mission == nullptr) {
            engine::Log::Debug(kLog, head + "VOID");
            continue;
        }
        const std::vector<std::string>& prefix = mission->DescriptionPrefix();
        // The prefix list may be empty, so its first element is read only after a check.
        engine::Log::Debug(kLog, head + mission->Id() + " descriptionPrefix[0]: " + (prefix.empty() ? "" : prefix[0]) +
                                    " description: " + mission->Description() +
                                    " active: " + std::to_string(mission->Active()) +
                                    " done: " + TrueFalse(mission->Done()) +
                                    " rewardTaken: " + TrueFalse(mission->RewardTaken()));
    }
}

// ---- Messages ---------------------------------------------------------------------------------------------

void KorvaneSingleRunMissions::OnGenericMissionEvent(MissionType type) { DoMissionEvent(type, 1.0f); }

void KorvaneSingleRunMissions::OnDestroyspecificCar(OpponentId opponentId) {
    // Police cars have a mission type of their own and are not looked up in specificCars.
    if (opponentId == OpponentId::TrafficPolice) {
        DoMissionEvent(MissionType::DestroyPolice, 1.0f);
        return;
    }
    for (std::size_t i = 0; i < specificCars.size(); ++i) {
        if (specificCars[i] == opponentId) {
            // The position in specificCars is added to DestroyCar1, so index 2 gives the value two
            // above it. The order of that array and the consecutive enum values must stay in step.
            const auto type = static_cast<std::int32_t>(MissionType::DestroyCar1) + static_cast<std::int32_t>(i);
            DoMissionEvent(static_cast<MissionType>(type), 1.0f);
            return;
        }
    }
}

void KorvaneSingleRunMissions::OnDraft() { DoMissionEvent(MissionType::CarSlipstream, 1.0f); }

void KorvaneSingleRunMissions::OnLaneChanged(std::int32_t lanesChanged) {
    // A move across two lanes counts 2 towards the mission.
    DoMissionEvent(MissionType::ChangeLane, static_cast<float>(lanesChanged));
}

void KorvaneSingleRunMissions::OnReachCombo(std::int32_t combo) {
    // Combo 2 maps to the mission type with value 42 and combo 15 to 55, so those enum values must
    // keep their numbers. Other combos are ignored, as the cast would give an unrelated type.
    if (combo >= 2 && combo <= 15) {
        DoMissionEvent(static_cast<MissionType>(combo + 40), 1.0f);
    }
}

void KorvaneSingleRunMissions::HitBarrier() {
    DriverMission* mission = CurrentTierMission();
    if (mission != nullptr && mission->Type() == MissionType::AvoidBarriers) {
        // The metres have to be driven without a hit, so the count starts over: 800 of 1000 goes
        // back to 0.
        mission->SetCounter(0.0f);
    }
}

// Stops both DoMissionEvent and CountRunFrame while the counters keep their values, so a
// resurrection carries on from the same progress.
void KorvaneSingleRunMissions::PlayerIsDead() { isActive = false; }

void KorvaneSingleRunMissions::PlayerIsResurrected() { isActive = true; }

void KorvaneSingleRunMissions::OnInitGameplayTime() {
    // A new run's distance starts again from 0; the old value would make its first steps negative,
    // and they would be cut to 0.
    previousMeters = 0.0f;
    isActive = true;
    // A run resumed by a continue (the race controller's restartFromSaveMe) keeps its counter; the race
    // controller does not exist yet, so every run start is a new run.
    chooseRunTimeMission = true;
    runDistance = 0.0f;
    if (DriverMission* mission = CurrentTierMission()) {
        // Progress belongs to a single run, so an unfinished count does not carry over.
        mission->SetCounter(0.0f);
    }
    // -1 means not watched during the run. It stays when there is no achievements object or no
    // such achievement, and is also used for one already done.
    achMetersMediumStartCounter = -1.0f;
    achMetersHardStartCounter = -1.0f;
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        using Type = KorvaneAchievements::AchievementType;
        achMetersMed = achievements->meters_medium;
        achMetersHard = achievements->meters_hard;
        if (const KorvaneAchievements::Achievement* medium = achievements->GetAchievement(Type::METERS_MEDIUM)) {
            achMetersMediumStartCounter = medium->Done() ? -1.0f : medium->Counter();
        }
        if (const KorvaneAchievements::Achievement* hard = achievements->GetAchievement(Type::METERS_HARD)) {
            achMetersHardStartCounter = hard->Done() ? -1.0f : hard->Counter();
        }
    }
}

void KorvaneSingleRunMissions::OnEndSession() {
    // The missions keep their state for the results page; only the distance achievements hear of the end.
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        // runDistance is what CountRunFrame stored on its last active frame, so it leaves out
        // anything after the player died.
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::METERS_MEDIUM, runDistance);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::METERS_HARD, runDistance);
    }
}

void KorvaneSingleRunMissions::CountMissionAchievements() {
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::MISSION_MEDIUM, 1.0f);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::MISSION_HARD, 1.0f);
    }
}

void KorvaneSingleRunMissions::CountDistanceAchievements(float distance) {
    KorvaneAchievements* achievements = KorvaneAchievements::Instance();
    if (achievements == nullptr) {
        return;
    }
    // Each completes (and is reported) during the run in which its total is reached.
    if (achMetersMediumStartCounter >= 0.0f && achMetersMed <= achMetersMediumStartCounter + distance) {
        achMetersMediumStartCounter = -1.0f;
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::METERS_MEDIUM, distance);
    }
    if (achMetersHardStartCounter >= 0.0f && achMetersHard <= achMetersHardStartCounter + distance) {
        achMetersHardStartCounter = -1.0f;
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::METERS_HARD, distance);
    }
}

void KorvaneSingleRunMissions::OnChangePlayerCar() {
    // The car's road follower, driving model and slipstream component are cached from it once they exist.
    engine::Object* car = GetObject().GetWorld().FindWithTag("Player");
    // With no tagged car the handle is emptied, so it does not keep pointing at the previous car.
    player = car != nullptr ? car->GetHandle() : engine::Handle<engine::Object>();
}

// ---- Counting ---------------------------------------------------------------------------------------------

void KorvaneSingleRunMissions::DoMissionEvent(MissionType type, float increment) {
    // Nothing counts before a run has started or while the player is dead.
    if (!isActive || TutorialActive()) {
        return;
    }
    DriverMission* mission = CurrentTierMission();
    // Only the current location's mission can advance, and only by events of exactly its type;
    // other events are dropped without being kept for later.
    if (mission == nullptr || mission->Type() != type) {
        return;
    }
    mission->SetCounter(mission->Counter() + increment);
    CheckCompletion(*mission);
}

void KorvaneSingleRunMissions::CheckCompletion(DriverMission& mission) {
    // Reaching the target exactly is enough: 10 of 10 passes. The two flags make completion happen
    // once, although callers may come here again on later frames.
    if (mission.Counter() < static_cast<float>(mission.CheckCounter()) || mission.JustPassed() || mission.Done()) {
        return;
    }
    // Set before NotifyMissionDone, which saves the mission, so that the save happens with the
    // flag already in place.
    mission.SetDone(true);
    ShowMissionsPanel(mission.Type());
    NotifyMissionDone(mission);
    CountMissionAchievements();
}

void KorvaneSingleRunMissions::ShowMissionsPanel(MissionType type) const {
    // The panel is optional; without one the mission still completes, just without the display.
    if (engine::Object* panel = missionsPanel.Get()) {
        panel->SendMessage("ShowMissionsPanel", type, engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneSingleRunMissions::OnDestroyCarsSpecialVehicle(CarId carId) {
    // An ordinary car leaves this at None, so the event does not advance any of the vehicle
    // missions.
    MissionType type = MissionType::None;
    switch (carId) {
        case CarId::Bigfoot: type = MissionType::DestroyCarsWithBigfoot; break;
        case CarId::Tank: type = MissionType::DestroyCarsWithTank; break;
        case CarId::Firetruck: type = MissionType::DestroyCarsWithFiretruck; break;
        case CarId::Ufo: type = MissionType::DestroyCarsWithUfo; break;
        case CarId::Plane: type = MissionType::DestroyCarsWithPlane; break;
        default: break;
    }
    DoMissionEvent(type, 1.0f);
}

void KorvaneSingleRunMissions::OnDestroyCarsSpecialWrongLane(CarId carId, std::int32_t lane) {
    const DriverMission* mission = CurrentTierMission();
    // The lane is judged by the current location, since which lanes count as wrong depends on it.
    // Only then does DoMissionEvent compare the type.
    if (mission == nullptr || !mission->MatchWrongLaneByEnv(lane, CurrentLocation())) {
        return;
    }
    switch (carId) {
        case CarId::Bigfoot: DoMissionEvent(MissionType::DestroyCarsInWrongLaneWithBigfoot, 1.0f); break;
        case CarId::Tank: DoMissionEvent(MissionType::DestroyCarsInWrongLaneWithTank, 1.0f); break;
        case CarId::Firetruck: DoMissionEvent(MissionType::DestroyCarsInWrongLaneWithFiretruck, 1.0f); break;
        case CarId::Ufo: DoMissionEvent(MissionType::DestroyCarsInWrongLaneWithUfo, 1.0f); break;
        case CarId::Plane: DoMissionEvent(MissionType::DestroyCarsInWrongLaneWithPlane, 1.0f); break;
        default: break;
    }
}

void KorvaneSingleRunMissions::OnDestroyCarsTurboWrongLane(MissionType type, std::int32_t lane) {
    const DriverMission* mission = CurrentTierMission();
    // The same lane test as for the special vehicles, but the sender supplies the mission type.
    if (mission != nullptr && mission->MatchWrongLaneByEnv(lane, CurrentLocation())) {
        DoMissionEvent(type, 1.0f);
    }
}

void KorvaneSingleRunMissions::CountRunFrame(const RunFrame& frame) {
    if (!isActive) {
        return;
    }
    float step = 0.0f;
    const float meters = frame.sessionDistance * kGameMetresPerWorldMetre;
    // NaN gets its own branch, so previousMeters keeps its last good value and this frame adds no
    // distance. Stored there, it would spoil the next frame's difference.
    if (std::isnan(meters)) {
        engine::Log::Warning(kLog, "***float.IsNaN(sessionMeters): ");
    } else if (meters > 0.0f) {
        // A distance that went back gives a step of 0 instead of taking progress away.
        step = std::max(0.0f, meters - previousMeters);
        if (step > kMaxFrameMetres) {
            step = 0.0f;
        }
        // Updated after a discarded jump too: going from 100 to 180 counts 0, and 181 on the next
        // frame counts 1. Otherwise the frames after a jump would stay above the limit and count
        // nothing.
        previousMeters = meters;
    }
    // The achievements use the interface's distance as it comes, while missions use the scaled
    // step computed above.
    runDistance = frame.interfaceDistance;
    CountDistanceAchievements(frame.interfaceDistance);

    // The mission is chosen once per run and kept, so the frame count stays with it. Init sets the
    // flag again because it destroys the mission this pointer refers to.
    if (chooseRunTimeMission) {
        chooseRunTimeMission = false;
        missionUpdatedRunTime = CurrentTierMission();
    }
    DriverMission* mission = missionUpdatedRunTime;
    if (mission == nullptr) {
        return;
    }
    const std::int32_t lane = frame.lane;
    float increment = 0.0f;
    // Lane 2 is the centre, 0 and 1 the left side, 3 and 4 the right. Most cases add the metres of
    // this frame, while OnAirFor adds its time.
    switch (mission->Type()) {
        case MissionType::CentralLaneMeters: increment = lane == 2 ? step : 0.0f; break;
        case MissionType::LeftLaneMeters: increment = lane == 0 || lane == 1 ? step : 0.0f; break;
        case MissionType::RightLaneMeters: increment = lane == 3 || lane == 4 ? step : 0.0f; break;
        case MissionType::OnAirFor: increment = frame.inAir ? frame.deltaTime : 0.0f; break;
        case MissionType::DriveForMetersMedium:
        // Counts like plain driving; HitBarrier is what sets this mission back to 0.
        case MissionType::AvoidBarriers: increment = step; break;
        case MissionType::CentralLaneUSAFor: increment = lane == 2 && frame.inUSADraft ? step : 0.0f; break;
        case MissionType::UseBigfootFor:
        case MissionType::UseTankFor:
        case MissionType::UseUFoFor:
        case MissionType::UseFiretruckFor:
        case MissionType::UsePlaneFor:
            // The None test comes first, so driving without a special vehicle adds nothing
            // whatever the match would say.
            increment = frame.specialVehicle != CarId::None && mission->MatchSpecificVehicle(frame.specialVehicle)
                            ? step
                            : 0.0f;
            break;
        default: break;  // counted by events, not by the frame
    }
    if (increment != 0.0f) {
        mission->SetCounter(mission->Counter() + increment);
    }
    // Runs even on a frame that added nothing; the flags checked there stop a finished mission
    // from being reported again.
    CheckCompletion(*mission);
}

// ---- After the run ----------------------------------------------------------------------------------------

void KorvaneSingleRunMissions::NotifyMissionDone(DriverMission& mission) {
    for (std::int32_t slot = 0; slot < numActiveMissions; ++slot) {
        // Looks for the slot that holds this very mission and skips one already listed as passed,
        // so a repeated call adds no second entry.
        if (activeMissions[static_cast<std::size_t>(slot)] != &mission ||
            std::find(missionPassedInGame.begin(), missionPassedInGame.end(), slot) != missionPassedInGame.end()) {
            continue;
        }
        // The flag and the list entry belong together: the flag is what lets Init rebuild the list
        // after a restart.
        mission.SetJustPassed(true);
        missionPassedInGame.push_back(slot);
        mission.save();
        if (IsComboMission(mission)) {
            reachComboActive = false;
        }
        return;
    }
}

void KorvaneSingleRunMissions::TryIncrementReachComboMissionWindow(const DriverMission& mission) {
    const std::string& id = mission.Id();
    const std::size_t at = id.find("reachcombo");
    if (at == std::string::npos) {
        return;
    }
    const std::size_t begin = at + std::string_view("reachcombo").size();
    // The number ends at the next underscore or at the end of the id; without an underscore find
    // returns npos, which min cuts to the length.
    const std::size_t end = std::min(id.find('_', begin), id.size());
    std::int32_t combo = 0;
    const auto [last, error] = std::from_chars(id.data() + begin, id.data() + end, combo);
    // The whole stretch has to be digits: "reachcombo12_a" reads 12, while "reachcombo_a" has
    // nothing to read and "reachcombo1x" stops early. Both of those are logged and leave the
    // window unchanged.
    if (error != std::errc{} || last != id.data() + end) {
        engine::Log::Warning(kLog, "no combo number in " + id);
        return;
    }
    ++maxReachComboIndex;
    EncryptedPlayerPrefs::SetInt("maxrc_idx", maxReachComboIndex);
}

void KorvaneSingleRunMissions::SetRewardTaken(DriverMission& mission) {
    mission.SetRewardTaken(true);
    // Only a first-time mission that is really done ends the first-time phase; from then on Init
    // no longer builds that set.
    if (IsFirstTimeMission(mission) && mission.Done()) {
        EncryptedPlayerPrefs::SetInt("ftgs_id", 0);
        const auto first = std::find_if(missions.begin(), missions.end(),
                                        [](const DriverMission* m) { return m->Id() == "dm_runfor_first"; });
        if (first != missions.end()) {
            // Taken out of the list that refills draw from. The object itself stays in storage, so
            // pointers to it remain valid.
            missions.erase(first);
        }
    }
}

void KorvaneSingleRunMissions::EvaluateMissionPassed(DriverMission& mission) {
    if (mission.JustPassed()) {
        // Active() is read here because UpdateActiveMissions below resets the mission when it
        // leaves its slot.
        const auto entry = std::find(missionPassedInGame.begin(), missionPassedInGame.end(), mission.Active());
        if (entry != missionPassedInGame.end()) {
            missionPassedInGame.erase(entry);
        }
    }
    // Runs while the passed flag is still set, since the refill test looks at it together with the
    // reward flag. Clearing the flag first could leave the mission in its slot.
    UpdateActiveMissions(false);
    mission.SetJustPassed(false);
    mission.save();
    ++missionPassedCounter;
    // Stored at once under the key that FindPanelAndLoadCounter reads after the next start.
    EncryptedPlayerPrefs::SetInt("miss_pc", missionPassedCounter);
    if (IsComboMission(mission)) {
        reachComboActive = false;
    }
    faces::Face<faces::IKorvaneInterstitialsManager>::Get().TriggerInterstitial(
        KorvaneInterstitialsManagerTypes::TriggerPoint::MissionCompleted);
}

void KorvaneSingleRunMissions::BuyCurrentTierMission() {
    DriverMission* mission = CurrentTierMission();
    if (mission == nullptr) {
        engine::Log::Warning(kLog, "no mission to skip in this location");
        return;
    }
    // Completes the mission without filling its counter or showing the panel. It still goes
    // through NotifyMissionDone, so the slot is listed as passed like one that was driven.
    mission->SetDone(true);
    NotifyMissionDone(*mission);
    // "GiveMissionSkippedReward" goes to the active page here once the UI manager exists.
    CountMissionAchievements();
}

void KorvaneSingleRunMissions::CheatPassMission() {
    DriverMission* mission = CurrentTierMission();
    // A mission already finished is left alone, so repeated use does not show the panel again.
    if (mission == nullptr || mission->Done() || mission->JustPassed()) {
        return;
    }
    ShowMissionsPanel(mission->Type());
    // Fills the counter to its target, so the state matches a mission completed by driving. Unlike
    // CheckCompletion, this path does not count towards the mission achievements.
    mission->SetCounter(static_cast<float>(mission->CheckCounter()));
    engine::Log::Info(kLog, "CheatPassMission: " + std::string(NameOf(mission->Type())) + " " +
                                FormatNumber(mission->Counter()) + " " + std::to_string(mission->CheckCounter()));
    mission->SetDone(true);
    NotifyMissionDone(*mission);
}

void KorvaneSingleRunMissions::InitTestTime() { testTime = GetObject().GetWorld().GetTime().RealtimeSinceStartup(); }

void KorvaneSingleRunMissions::PrintTestTime(std::int32_t index) const {
    // Each print gives the time since InitTestTime, not since the previous print, because testTime
    // is left as it was.
    const double seconds = GetObject().GetWorld().GetTime().RealtimeSinceStartup() - testTime;
    engine::Log::Info(kLog, "TIME DIFF " + std::to_string(index) + ": " + std::to_string(seconds));
}
