#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "faces/PoliceBehaviourTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/RandomStream.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KorvaneGameplay;
class KorvaneSpawnManager;

// Decides, from the distance the player's car has driven, when the pursuers enter the run: police waves
// (one car from the front or three from behind), the news helicopter and, on request, a sequence of three
// road blocks. It keeps two schedules (police and helicopter) as the run distances at which each is next
// due, keeps the helicopter away from police waves and pauses while the car is a blocking special vehicle.
// It places nothing itself: it broadcasts "ActivateBadGuy" and "ActivateBlockRoad" down the level root and
// the spawner places the objects. On the object tagged "GameplayManagers".
class KorvaneEnemiesManager final : public engine::Component {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;
    using EnterStyle = PoliceBehaviourTypes::EnterStyle;

    enum class EnemyType : std::int32_t {
        Helicopter = 0,
        PoliceSingle = 1,
        PoliceTriple = 2,
        RoadBlock = 3,
    };

    /// What "ActivateBadGuy" carries to the spawner.
    struct EnemyData {
        ObjectType type = ObjectType::Police;
        EnterStyle enterStyle = EnterStyle::FromBehind;
        std::int32_t quantity = 0;
    };

    /// One distance range of a schedule.
    struct PoliceSpawnData {
        std::string id;
        float minSpawnDistance = 0.0f;
        float maxSpawnDistance = 0.0f;
        float percentage = 0.0f;
    };

    static constexpr int kLanes = 5;

    KorvaneEnemiesManager();

    // Scene settings. The lists' entries are filled from the game data when the component wakes: police
    // "one" and "three", helicopter "one", "two" and "three".
    std::vector<PoliceSpawnData> policeSpawnData;
    std::vector<PoliceSpawnData> helicopterSpawnData;
    float minRoadBlockCarDistance = 120.0f;  // world metres between two road blocks of a sequence
    float maxRoadBlockCarDistance = 220.0f;

    /// The component that woke last and still exists, or null.
    [[nodiscard]] static KorvaneEnemiesManager* Instance();

    // Messages.
    void OnStartGame();
    void RestartEnemiesManager(bool restart);
    void OnEndPoliceCar();
    void OnReset();
    void Nothing() {}
    /// Around turbo and special vehicles (from the race controller): the schedules skip the distance run.
    void SaveDistancesForSpecialCar(float distance) { initialPlayerDistance = distance; }
    void RestoreDistancesForSpecialCar(float distance);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartGame", &KorvaneEnemiesManager::OnStartGame>,
        engine::Answer<"RestartEnemiesManager", &KorvaneEnemiesManager::RestartEnemiesManager>,
        engine::Answer<"OnEndPoliceCar", &KorvaneEnemiesManager::OnEndPoliceCar>,
        engine::Answer<"OnReset", &KorvaneEnemiesManager::OnReset>,
        engine::Answer<"SaveDistancesForSpecialCar", &KorvaneEnemiesManager::SaveDistancesForSpecialCar>,
        engine::Answer<"RestoreDistancesForSpecialCar", &KorvaneEnemiesManager::RestoreDistancesForSpecialCar>,
        engine::Answer<"OnGameover", &KorvaneEnemiesManager::Nothing>,
        engine::Answer<"OnEquipBooster", &KorvaneEnemiesManager::Nothing>>{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Scheduling.
    void ComputeNextPoliceDistance(bool resetGame);
    void ComputeNextHelicopterDistance(bool resetGame);
    void SpawnEnemy(EnemyType type);
    void ResetForRestart() { OnReset(); }
    /// True when the spawner's next checkpoint lies more than the configured distance ahead of the car.
    [[nodiscard]] bool CheckpointCheck() const;

    // Missions and special vehicles.
    void ForceHelicopterSpawn();
    void ForcePoliceSpawn();
    void ResetAllForceParameters();

    // Readings.
    [[nodiscard]] bool IsPoliceActive() const { return policeAlreadyActive > 0; }
    [[nodiscard]] int PoliceAlreadyActive() const { return policeAlreadyActive; }
    [[nodiscard]] float NextPoliceDistance() const { return nextPoliceDistance; }
    [[nodiscard]] float NextHelicopterDistance() const { return nextHelicopterDistance; }
    void SetNextPoliceDistance(float distance) { nextPoliceDistance = distance; }
    void SetNextHelicopterDistance(float distance) { nextHelicopterDistance = distance; }
    [[nodiscard]] int PoliceCount() const { return policeCount; }
    [[nodiscard]] int HelicopterCount() const { return helicopterCount; }
    [[nodiscard]] bool SpawningActive() const { return spawningActive; }
    [[nodiscard]] int PoliceConfigurationIndex() const { return policeConfigurationIndex; }
    [[nodiscard]] int HelicopterConfigurationIndex() const { return helicopterConfigurationIndex; }
    [[nodiscard]] float MinHelicopterSpawnDistance() const { return minHelicopterSpawnDistance; }
    [[nodiscard]] float MaxHelicopterSpawnDistance() const { return maxHelicopterSpawnDistance; }
    [[nodiscard]] const std::array<int, kLanes>& RoadBlockLanes() const { return roadBlockLanes; }
    [[nodiscard]] int RoadBlockLaneIndex() const { return roadBlockLaneIndex; }
    [[nodiscard]] float SpawnPolicePercentage() const { return spawnPolicePercentage; }
    void SetSpawnPolicePercentage(float percentage) { spawnPolicePercentage = percentage; }

private:
    void FindReferences();
    void ReadConfiguration();
    [[nodiscard]] bool Allowed() const;
    void HelicopterStep(float distance);
    void PoliceStep(float distance);
    void RoadBlockStep();
    [[nodiscard]] float PlayerZ() const;
    void Broadcast(const EnemyData& data) const;
    void BroadcastBlockRoad(int lane) const;
    engine::Sequence HelicopterEntrance();
    /// The index drawn for a schedule's list, 1-based; 0 (logged once per list) for an empty list.
    [[nodiscard]] int DrawConfigurationIndex(const std::vector<PoliceSpawnData>& list, const char* name);

    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;

    std::int32_t minDistanceFromCheckpoint = 150;
    float minPoliceSpawnDistance = 2200.0f;
    float maxPoliceSpawnDistance = 4500.0f;
    float minHelicopterSpawnDistance = 0.0f;
    float maxHelicopterSpawnDistance = 0.0f;
    float nextPoliceDistance = -1.0f;
    float nextHelicopterDistance = -1.0f;
    bool spawningActive = true;
    int policeConfigurationIndex = 1;
    int helicopterConfigurationIndex = 1;
    int policeCount = -1;
    int helicopterCount = -1;
    int policeAlreadyActive = 0;
    std::array<int, kLanes> roadBlockLanes{0, 1, 2, 3, 4};
    int roadBlockLaneIndex = 0;
    float roadBlockLaneDistance = -1.0f;
    float nextRoadWorkCarDistance = -1.0f;
    float spawnPolicePercentage = 100.0f;
    bool forcePoliceSpawn = false;
    float initialPlayerDistance = 0.0f;
    float helicopterMultiplier = 1.0f;
    float policeMultiplier = 1.0f;
    float missionHelicopterMultiplier = 0.8f;
    float missionPoliceMultiplier = 0.8f;

    engine::RandomStream random{"KorvaneEnemiesManager"};
    engine::RandomStream roadBlocksRandom{"KorvaneEnemiesManager.RoadBlocks"};

    static inline engine::Handle<KorvaneEnemiesManager> instance;
};
