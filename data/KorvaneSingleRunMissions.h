#pragma once

#include "data/DriverMission.h"
#include "data/KorvaneSingleRunMissionsTypes.h"
#include "data/LockCondition.h"
#include "data/SingleRunMissionsReward.h"

#include "faces/GameDataTypes.h"
#include "faces/KorvaneEnvironmentTypes.h"
#include "faces/OpponentKinematicsTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The four single-run missions, one per location (slot 0 Europe, 1 Asia, 2 New York, 3 USA), drawn from a
// fixed catalogue of 42 missions plus four first-time missions; the counting of the current location's
// mission during a run, and its evaluation and replacement after the run. One scene component on the race
// controller's object; the race, the vehicles and the screens report events to it by message. It owns the
// missions; every mission and slot is saved through the enciphered store as it changes, the pending
// location and vehicle constraints as plain preferences.
class KorvaneSingleRunMissions final : public engine::Component, public KorvaneSingleRunMissionsTypes {
public:
    using DriverMission = ::DriverMission;
    using LockCondition = ::LockCondition;
    using SingleRunMissionsReward = ::SingleRunMissionsReward;
    using Environments = KorvaneEnvironmentTypes::Environments;
    using CarId = gamedata::CarId;
    using OpponentId = OpponentKinematicsTypes::OpponentId;

    // After the economy, whose mission prices the catalogue takes when it is built.
    static constexpr int kWakeOrder = -800;

    static constexpr std::int32_t numActiveMissions = 4;
    static constexpr std::int32_t simultaneouslyReachComboNum = 2;
    /// The cars counted by DestroyCar1 to DestroyCar4, in that order.
    static constexpr std::array<OpponentId, 4> specificCars{OpponentId::TrafficEu2, OpponentId::TrafficNy2,
                                                            OpponentId::TrafficAsia6, OpponentId::TrafficUs1};

    /// One frame of a run as the race and the player's car report it.
    struct RunFrame {
        float deltaTime = 0.0f;        // the master clock's frame time, seconds
        float sessionDistance = 0.0f;  // the road follower's distance in the run, world metres
        std::int32_t lane = 2;
        bool inAir = false;
        bool inUSADraft = false;       // in the USA slipstream lane
        CarId specialVehicle = CarId::None;  // the special vehicle in use
        float interfaceDistance = 0.0f;      // the run's displayed distance so far (the run's shared data)
    };

    KorvaneSingleRunMissions() = default;
    /// A copy builds its own catalogue when it starts; nothing of the original's run is copied.
    KorvaneSingleRunMissions(const KorvaneSingleRunMissions& other) : engine::Component(other) {}

    /// The component that woke last and still exists, or null.
    [[nodiscard]] static KorvaneSingleRunMissions* Instance();

    // Messages (sent to, or broadcast down to, the race controller's object).
    void OnGenericMissionEvent(MissionType type);
    void OnDestroyspecificCar(OpponentId opponentId);
    void OnDraft();
    void OnLaneChanged(std::int32_t lanesChanged);
    void OnReachCombo(std::int32_t combo);
    /// Touching road works: an AvoidBarriers mission starts again from 0.
    void HitBarrier();
    void PlayerIsDead();
    void PlayerIsResurrected();
    /// The run starts (or resumes after a continue).
    void OnInitGameplayTime();
    /// The run ends: its distance (the last one a frame reported) goes to the distance achievements.
    void OnEndSession();
    void OnChangePlayerCar();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnGenericMissionEvent", &KorvaneSingleRunMissions::OnGenericMissionEvent>,
        engine::Answer<"OnDestroyspecificCar", &KorvaneSingleRunMissions::OnDestroyspecificCar>,
        engine::Answer<"OnDraft", &KorvaneSingleRunMissions::OnDraft>,
        engine::Answer<"OnLaneChanged", &KorvaneSingleRunMissions::OnLaneChanged>,
        engine::Answer<"OnReachCombo", &KorvaneSingleRunMissions::OnReachCombo>,
        engine::Answer<"HitBarrier", &KorvaneSingleRunMissions::HitBarrier>,
        engine::Answer<"PlayerIsDead", &KorvaneSingleRunMissions::PlayerIsDead>,
        engine::Answer<"PlayerIsResurrected", &KorvaneSingleRunMissions::PlayerIsResurrected>,
        engine::Answer<"OnInitGameplayTime", &KorvaneSingleRunMissions::OnInitGameplayTime>,
        engine::Answer<"OnEndSession", &KorvaneSingleRunMissions::OnEndSession>,
        engine::Answer<"OnChangePlayerCar", &KorvaneSingleRunMissions::OnChangePlayerCar>>{};

    // Slots.
    /// The mission of the current location's slot; null before the slots exist or while that slot is empty.
    [[nodiscard]] DriverMission* CurrentTierMission() const;
    [[nodiscard]] const std::array<DriverMission*, numActiveMissions>& ActiveMissions() const { return activeMissions; }
    /// Slot missions neither done nor just passed.
    [[nodiscard]] std::int32_t ActiveMissionsRemaining() const;
    [[nodiscard]] const std::vector<const DriverMission*>& ReachComboList() const { return reachComboList; }
    /// Slots whose mission was completed and not evaluated yet.
    [[nodiscard]] const std::vector<std::int32_t>& MissionPassedIngame() const { return missionPassedInGame; }
    [[nodiscard]] std::int32_t MissionPassedCounter() const { return missionPassedCounter; }
    [[nodiscard]] std::int32_t MaxReachComboIndex() const { return maxReachComboIndex; }
    [[nodiscard]] bool IsActive() const { return isActive; }
    void SetIsActive(bool value) { isActive = value; }
    [[nodiscard]] bool CanActivatePassedMissions() const { return canActivatePassedMissions; }
    void SetCanActivatePassedMissions(bool value) { canActivatePassedMissions = value; }
    /// The catalogue in its current (shuffled) order.
    [[nodiscard]] const std::vector<DriverMission*>& Missions() const { return missions; }
    [[nodiscard]] const std::vector<DriverMission*>& FirstTimeMissions() const { return firstTimeMissions; }

    /// Builds the catalogue and the slots from the saved state; fills empty slots. The argument has no effect.
    void Init(bool unused);
    /// Refills every slot that is empty or whose mission is completed with its reward taken.
    void UpdateActiveMissions(bool firstTime);
    /// A location just bought or unlocked (its location index): a coming refill prefers its missions.
    void AddMissionTierConstrain(std::int32_t locationIndex);
    /// A special vehicle just bought: a coming refill prefers its missions.
    void AddMissionSpecialVehicleConstrain(CarId carId);
    /// Whether the location's unlock level is 0 or above the player's level.
    [[nodiscard]] bool MissonLockedByTier(std::int32_t tierIndex) const;
    /// Deletes the saved values of every catalogue mission.
    void ResetMissionsData();
    /// Whether the mission's category is among the slots' categories of the current refill.
    [[nodiscard]] bool CheckForMissionClassDuplicates(const DriverMission& mission) const;

    // Counting during a run.
    /// Counts when the current location's mission is of that type and counting is on.
    void DoMissionEvent(MissionType type, float increment);
    /// A car destroyed by a special vehicle.
    void OnDestroyCarsSpecialVehicle(CarId carId);
    /// A car destroyed by a special vehicle on the location's wrong side of the road.
    void OnDestroyCarsSpecialWrongLane(CarId carId, std::int32_t lane);
    void OnDestroyCarsTurboWrongLane(MissionType type, std::int32_t lane);
    /// One frame of counting from the run's readings (distance, lane, time in the air, vehicle in use). The
    /// readings come from the race controller and the player's car, every frame in which the master clock runs
    /// and no tutorial does; until those exist nothing counts frames.
    void CountRunFrame(const RunFrame& frame);

    // After the run.
    /// Marks the slot holding the mission as passed in this run.
    void NotifyMissionDone(DriverMission& mission);
    void TryIncrementReachComboMissionWindow(const DriverMission& mission);
    void SetRewardTaken(DriverMission& mission);
    /// The mission's reward was given: its slot is refilled and the missions passed are counted.
    void EvaluateMissionPassed(DriverMission& mission);
    /// The paid skip: the current mission counts as completed.
    void BuyCurrentTierMission();
    /// Test aid: completes the current mission at once.
    void CheatPassMission();
    /// Test aids: remember the real time / log the seconds since.
    void InitTestTime();
    void PrintTestTime(std::int32_t index) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// The race's current location; Europe, the game's first location, until the race reports one.
    [[nodiscard]] Environments CurrentLocation() const;
    [[nodiscard]] bool TutorialActive() const;
    [[nodiscard]] bool IsFirstTimeMission(const DriverMission& mission) const;
    /// The catalogue missions that may take slot s now (the first-time set for slot 0 on the first game).
    [[nodiscard]] std::vector<DriverMission*> Candidates(std::int32_t slot, const DriverMission* current,
                                                         bool firstTime) const;
    /// A pending location constraint, else a pending vehicle constraint, picks the slot's mission.
    void PickConstrained(const std::vector<DriverMission*>& candidates, std::int32_t slot);
    void PlaceInSlot(DriverMission& mission, std::int32_t slot, bool drawDiamond);
    void CheckForDiamondReward(std::int32_t slot);
    /// Done when the goal is reached: the banner shows it and its slot is marked passed.
    void CheckCompletion(DriverMission& mission);
    void ShowMissionsPanel(MissionType type) const;
    static void CountMissionAchievements();
    void CountDistanceAchievements(float distance);
    void LoadConstraints();
    void SaveConstraints(std::int32_t oldTierCount, std::int32_t oldVehicleCount) const;
    void LogSlots() const;
    engine::Sequence FindPanelAndLoadCounter();

    std::vector<std::unique_ptr<DriverMission>> storage;  // every mission built, for the component's life
    std::vector<DriverMission*> missions;                 // the catalogue, shuffled
    std::vector<DriverMission*> firstTimeMissions;
    std::vector<const DriverMission*> reachComboList;     // the 12 combo missions in catalogue order
    std::array<DriverMission*, numActiveMissions> activeMissions{};
    std::vector<MissionCategory> activeMissionsType;      // the slots' categories during a refill
    std::array<bool, numActiveMissions> lastMissionWasSpecial{};  // the slot's last drawn mission paid diamonds
    std::vector<std::int32_t> forceSpecificTierFlags;     // location indexes
    std::vector<CarId> forceSpecificSpecialVehicleFlags;

    // Run-time state.
    bool isActive = false;
    bool chooseRunTimeMission = true;
    DriverMission* missionUpdatedRunTime = nullptr;  // the mission the frame step counts, chosen once per run
    float previousMeters = 0.0f;                     // game metres at the previous frame
    std::vector<std::int32_t> missionPassedInGame;
    std::int32_t missionPassedCounter = 0;
    std::int32_t maxReachComboIndex = simultaneouslyReachComboNum + 1;
    bool reachComboActive = false;
    bool canActivatePassedMissions = false;
    float runDistance = 0.0f;                  // the run's displayed distance at the last frame counted
    float achMetersMed = 0.0f;                 // the distance achievements' thresholds
    float achMetersHard = 0.0f;
    float achMetersMediumStartCounter = -1.0f;  // their counters at the run's start; -1 once done
    float achMetersHardStartCounter = -1.0f;
    double testTime = 0.0;

    engine::Handle<engine::Object> missionsPanel;    // "UI/MissionsPanel", the in-race banner
    engine::Handle<engine::Object> player;           // the object tagged "Player"

    static inline engine::Handle<KorvaneSingleRunMissions> instance;
};
