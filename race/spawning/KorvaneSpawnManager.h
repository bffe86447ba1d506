#pragma once

#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/detail/Despawner.h"
#include "race/detail/SpawnPlacement.h"
#include "race/detail/SpawnSchedule.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/road/RoadObstaclesSpawner.h"
#include "race/spawning/SpawnableObjectClass.h"
#include "race/road/TrackObstaclesManager.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/IntrusiveList.h"
#include "faces/IOpponentKinematics.h"
#include "faces/TruckBehaviourTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class BonusBehaviour;
class KorvaneGameplay;

// The spawner that fills the endless road ahead of the player's car, on the object tagged
// "GameplayManagers". It owns the spawn rules (one per kind: traffic, trucks, bonuses, checkpoints, each a
// spacing in metres of the car's run), advances the due ones once per physics step, picks one by priority
// and places it from the pools 200 m ahead of the car in a lane it chooses; it steps every active car and
// bonus, keeps lanes closed for a few seconds after a placement, places the road works and the central mud
// the road obstacles ask for, thins out what the car has left behind and returns everything at game over.
// The arithmetic of each job sits in a helper (race/detail/): the rules per step, the placement and lane
// choice, the pursuers' waves, the despawning; the spawner reads the scene and applies their answers.
class KorvaneSpawnManager final : public engine::Component, public RoadObstaclesSpawner {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;
    using TrasformType = TruckBehaviourTypes::TrasformType;
    using TrafficDirectionConfiguration = KorvaneEnvironment::TrafficDirectionConfiguration;
    using EnterStyle = PoliceBehaviourTypes::EnterStyle;

    static constexpr float kPlacementAhead = 200.0f;
    static constexpr int kLanes = 5;

    KorvaneSpawnManager();
    /// Copies the scene settings; the copy starts with nothing placed.
    KorvaneSpawnManager(const KorvaneSpawnManager& other);
    ~KorvaneSpawnManager() override;

    // Scene settings.
    std::vector<SpawnableObjectClass> objectsToSpawn;  // the rules
    std::int32_t checkpointDistance = 1000;            // replaced by the game data's when the component wakes
    std::int32_t objectDistanceForRemoving = 30;       // metres behind the car for objects other than traffic
    std::int32_t carsEvaluatedPerFrame = 4;
    float percentageForceSpecialVehicle = 70.0f;

    // The traffic rule's spacings: lowest values ("limit"), decrease per checkpoint ("increment") and
    // initial values, the highest they take ("init"); read from the game data.
    float maxStartMinSpawn = 0, maxStartMaxSpawn = 0, maxEndMinSpawn = 0, maxEndMaxSpawn = 0;
    float deltaStartMinSpawn = 0, deltaStartMaxSpawn = 0, deltaEndMinSpawn = 0, deltaEndMaxSpawn = 0;
    float min_startMinSpawn = 0, min_startMaxSpawn = 0, min_endMinSpawn = 0, min_endMaxSpawn = 0;

    float turboTrafficMultiplier = 1.0f;  // the traffic step's factor; nearly 0 during a turbo
    float helicopterMultiplier = 1.0f;
    std::array<float, kLanes> freeLanes{-1, -1, -1, -1, -1};  // seconds a lane stays closed; below 0: open

    // Messages.
    void OnStartGame();
    void RaceStarted();
    void OnGameover();
    void PlayerIsResurrected();
    void OnChangeVehicleSpawnData();
    void SaveDistancesForSpecialCar(float z);
    void RestoreDistancesForSpecialCar(float z);
    void OnChangePlayerCar();
    void TruckRemoved();
    void SpawnSingleObstacle(TrackObstaclesManager::SpawnObstacleData data);
    void AvoidLaneForRoadWork(int lane);
    void ActivateBlockRoad(int lane);
    void ActivateBadGuy(KorvaneEnemiesManager::EnemyData data);
    void ActivateNextPoliceCar(int turn);
    void OnTankActivated(bool on);
    void OnTankShot(bool right);
    void OnPauseChangeLaneUpdate();
    void Nothing() {}
    /// The tutorial's scripted placements for the step that comes next: its bolts, or its slipstream car
    /// with two rows of coins.
    void OnTutorialChange(KorvaneTutorialManager::TutorialType next);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartGame", &KorvaneSpawnManager::OnStartGame>,
        engine::Answer<"RaceStarted", &KorvaneSpawnManager::RaceStarted>,
        engine::Answer<"OnGameover", &KorvaneSpawnManager::OnGameover>,
        engine::Answer<"PlayerIsResurrected", &KorvaneSpawnManager::PlayerIsResurrected>,
        engine::Answer<"OnChangeVehicleSpawnData", &KorvaneSpawnManager::OnChangeVehicleSpawnData>,
        engine::Answer<"SaveDistancesForSpecialCar", &KorvaneSpawnManager::SaveDistancesForSpecialCar>,
        engine::Answer<"RestoreDistancesForSpecialCar", &KorvaneSpawnManager::RestoreDistancesForSpecialCar>,
        engine::Answer<"OnChangePlayerCar", &KorvaneSpawnManager::OnChangePlayerCar>,
        engine::Answer<"TruckRemoved", &KorvaneSpawnManager::TruckRemoved>,
        engine::Answer<"SpawnSingleObstacle", &KorvaneSpawnManager::SpawnSingleObstacle>,
        engine::Answer<"AvoidLaneForRoadWork", &KorvaneSpawnManager::AvoidLaneForRoadWork>,
        engine::Answer<"ActivateBlockRoad", &KorvaneSpawnManager::ActivateBlockRoad>,
        engine::Answer<"ActivateBadGuy", &KorvaneSpawnManager::ActivateBadGuy>,
        engine::Answer<"ActivateNextPoliceCar", &KorvaneSpawnManager::ActivateNextPoliceCar>,
        engine::Answer<"OnTankActivated", &KorvaneSpawnManager::OnTankActivated>,
        engine::Answer<"OnTankShot", &KorvaneSpawnManager::OnTankShot>,
        engine::Answer<"OnPauseChangeLaneUpdate", &KorvaneSpawnManager::OnPauseChangeLaneUpdate>,
        engine::Answer<"OnTutorialChange", &KorvaneSpawnManager::OnTutorialChange>,
        engine::Answer<"OnPause", &KorvaneSpawnManager::Nothing>,
        engine::Answer<"OnResume", &KorvaneSpawnManager::Nothing>,
        engine::Answer<"RemoveHelicopter", &KorvaneSpawnManager::Nothing>>{};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Rules.
    /// Reads the traffic, bonus and checkpoint spacings of the rules from the game data.
    void UpdateTrafficDataByPlayerLevel();
    [[nodiscard]] static bool IsABonus(ObjectType kind) { return KorvaneObjectsPool::IsABonus(kind); }

    // Placing.
    /// Places `quantity` objects of the rule's kind `spacing` metres apart in one lane (chosen here when
    /// forcedLane is -1); the car component of the last one placed, or null.
    faces::IOpponentKinematics* SpawnObject(const SpawnableObjectClass& rule, int quantity, float spacing,
                                            int forcedLane, engine::Vector3 offset);
    /// Places `quantity` traffic cars, each in its own chosen lane, at start offset + i × spacing.
    void SpawnTrafficRandomly(float startOffset, int quantity, float spacing);
    /// Places one transform truck as the rules would.
    void ForceSpawn();
    /// The tutorial's five trucks across the road, the centre one awaited by the tutorial.
    void SpawnTutorialTrucks();
    /// Tries each lane of the range once, in a random order; -1 when none qualifies.
    [[nodiscard]] int ChooseFreeLane(bool isBadGuy, bool isTruck);
    [[nodiscard]] bool LaneIsFree(int lane) const;
    [[nodiscard]] bool TruckWillSpawnShortlyHere(int lane) const;
    [[nodiscard]] bool TruckWillSpawnShortly() const;
    [[nodiscard]] std::vector<int> GetLanesOccuppiedByTrucks() const override;
    /// Destroys the nearest traffic car or pursuer on one side within (minimum, maximum) metres ahead.
    bool ShotNearestTrafficVehicle(bool right, float minimum, float maximum);
    /// Returns every placed object to its pool.
    void DestroyAllObjects();

    // Special vehicles of the transform trucks.
    void ResetAvailableSpecialVehicles();
    [[nodiscard]] TrasformType GetNextSpecialVehicles();
    void MoreSpecialVehiclesActivated(TrasformType vehicle) { moreSpecialVehicle = vehicle; }
    void ResetSpecialVehiclesActivated() { moreSpecialVehicle = TrasformType::None; }
    void MoreTrucksActivated(float multiplier);
    void MoreTrucksDectivated();

    // The intrusive lists the cars and bonuses link themselves into while enabled.
    [[nodiscard]] XOL::Core::IntrusiveList<faces::IOpponentKinematics>& Opponents() { return opponentsList; }
    [[nodiscard]] XOL::Core::IntrusiveList<BonusBehaviour>& Bonuses() { return bonusesList; }

    // Readings.
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& ActiveOpponents() const { return opponents; }
    [[nodiscard]] float NextCheckpointPosition() const { return schedule.nextCheckpointPosition; }
    [[nodiscard]] float TurboTrafficMultiplier() const { return turboTrafficMultiplier; }
    void SetTurboTrafficMultiplier(float value) { turboTrafficMultiplier = value; }
    [[nodiscard]] int TruckLane() const { return nextTruckLane; }
    [[nodiscard]] int IsTruckOnScreen() const { return isTruckOnScreen; }
    void SetIsTruckOnScreen(int value) { isTruckOnScreen = value; }
    [[nodiscard]] bool Started() const { return started; }
    [[nodiscard]] const std::vector<float>& NextTruckSpawnPositions() const { return schedule.nextTruckSpawnPosition; }
    [[nodiscard]] int CarCounter() const { return despawner.carCounter; }
    [[nodiscard]] TrafficDirectionConfiguration BackupLanesConfig() const { return backupLanesConfig; }
    /// The run's counts, for the run report.
    struct Counters {
        std::int32_t trafficSpawned = 0;
        std::int32_t maxLiveOpponents = 0;  // cars on the road at once: traffic, trucks, pursuers
        std::int32_t maxLiveObjects = 0;    // everything placed on the road at once, coins and checkpoints too
        std::int32_t trucksJumped = 0;
        std::int32_t hazardsHit = 0;
        std::int32_t policeSpawned = 0;
        std::int32_t roadBlocks = 0;
        std::int32_t helicopterCoins = 0;
        std::int32_t crashCoins = 0;
        std::int32_t policeCoins = 0;
    };
    /// A truck launched the car; a road-work barrier or a guard rail was hit.
    void CountTruckJump() { ++counters.trucksJumped; }
    void CountHazardHit() { ++counters.hazardsHit; }
    /// The helicopter's spotlight dropped coins on the car.
    void CountHelicopterCoins(std::int32_t coins) { counters.helicopterCoins += coins; }
    /// A traffic car struck, knocked or destroyed paid coins.
    void CountCrashCoins(std::int32_t coins) { counters.crashCoins += coins; }
    /// A police car destroyed paid its bounty.
    void CountPoliceCoins(std::int32_t coins) { counters.policeCoins += coins; }
    [[nodiscard]] const Counters& RunCounters() const { return counters; }
    /// The one reused helicopter, once a helicopter has been ordered.
    [[nodiscard]] engine::Object* HelicopterOpponent() const { return helicopterOpponent.Get(); }

private:
    void FindReferences();
    /// The rules due at distance d; during the tutorial only the traffic's.
    void RulePass(float d, bool turbo, bool special, bool tutorial);
    [[nodiscard]] const SpawnableObjectClass* RuleOf(ObjectType kind) const;
    /// The road as a lane choice sees it now.
    [[nodiscard]] race::detail::SpawnPlacement::Road RoadNow() const;
    /// One object of the kind in the lane at the placement offset, as the tutorial places them.
    engine::Object* SpawnTutorialObject(ObjectType kind, int lane, float offset);
    void ChooseAndPlace(float d);
    void DespawnPass();
    /// The despawn verdict on one object; a pursuer that leaves is told "DectivatePolice".
    [[nodiscard]] bool ShouldRemove(engine::Object& object, float playerZ) const;
    void RemoveAt(std::size_t index);
    /// Appends a placed object; an entry left over from its last placement (it went back to its pool by
    /// itself, like a collected bonus or a crushed barrier) is dropped first, so each object is listed once.
    void Track(engine::Object& object);
    void ReturnToPool(engine::Object& object);
    void PlaceInWorld(engine::Object& object, engine::Vector3 position, engine::Quaternion rotation) const;
    [[nodiscard]] bool InTurbo() const;
    [[nodiscard]] float RunDistance() const;
    [[nodiscard]] float PlayerZ() const;
    [[nodiscard]] bool IsInWrongDirection(int lane) const;
    [[nodiscard]] TrafficDirectionConfiguration Layout() const;
    void SendToTraffic(std::string_view message);
    template <class A>
    void SendToTraffic(std::string_view message, const A& arg);
    engine::Sequence BlockRoadSequence(int lane);
    void PlaceHelicopter();
    void PlacePursuer(engine::Object& object, ObjectType kind, EnterStyle style, int index, int quantity);
    static void SetKind(engine::Object& object, ObjectType kind);
    [[nodiscard]] static ObjectType KindOf(const engine::Object& object);

    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneObjectsPool> pools;
    engine::Handle<TrackObstaclesManager> trackObstaclesManager;
    engine::Handle<KorvaneEnvironment> environmentManager;

    engine::Handle<engine::Object> helicopterOpponent;
    std::vector<engine::Handle<engine::Object>> opponents;  // placed, not yet despawned, in placement order
    race::detail::SpawnSchedule schedule;
    race::detail::Despawner despawner;
    bool started = false;
    engine::Handle<engine::Component> lastOpponentSpawn;  // the car of the last placement by priority
    int nextTruckLane = -1;
    bool truckIsComing = false;
    bool moreTrucks = false;
    float currentTruckMultiplier = 1.0f;
    float backupTruckMultiplier = 1.0f;
    int vehicleTrafficIndex = -1;
    std::array<float, 4> backupTrafficValues{};
    int isTruckOnScreen = 0;
    TrafficDirectionConfiguration backupLanesConfig = TrafficDirectionConfiguration::AllForward;
    XOL::Core::IntrusiveList<faces::IOpponentKinematics> opponentsList;
    XOL::Core::IntrusiveList<BonusBehaviour> bonusesList;
    TrasformType moreSpecialVehicle = TrasformType::None;
    float initialPlayerDistance = 0.0f;
    TrasformType lastSpecialVehiclesSpawned = TrasformType::None;
    std::vector<TrasformType> availableSpecialVehicles;
    int currentSpecialVehiclesIdx = 0;
    Counters counters;

    engine::RandomStream random{"KorvaneSpawnManager"};
    engine::RandomStream specialVehiclesRandom{"KorvaneSpawnManager.SpecialVehicles"};
};
