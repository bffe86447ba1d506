#pragma once

#include "race/spawning/KorvaneObjectsPool.h"
#include "race/road/RoadRandom.h"

#include "faces/KorvaneEnvironmentTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <string_view>
#include <vector>

class RoadObstaclesSpawner;

// The long obstacles of a run: road works in New York, which close one lane for a stretch (announced by
// two big coin bonuses, then a road-work piece every 14 m), and central mud in the USA, a strip in the
// centre lane between guard rails (a start piece, central pieces every 49 m, an end piece). It decides when
// a stretch starts and ends, its lane and when each piece is due, by the car's z; the spawner places the
// pieces. On the object tagged "GameplayManagers".
class TrackObstaclesManager final : public engine::Component {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;
    using Environments = KorvaneEnvironmentTypes::Environments;

    /// What "SpawnSingleObstacle" carries to the spawner.
    struct SpawnObstacleData {
        ObjectType obstaclesType = ObjectType::None;
        int selectedLane = 0;
        float zOffset = 0.0f;
    };
    struct RoadWorksData {  // declared for the scene tools, not used
        float length = 0.0f;
        float obstaclesDistance = 0.0f;
        int lane = 0;
    };
    /// The race as the obstacles see it in one frame.
    struct RaceState {
        bool running = false;             // the run is on, or the car coasts out after the time ran out
        bool specialBlocksStart = false;  // a tank or the fire truck is driven: no new stretch starts
        Environments environment = Environments::None;
        float carZ = 0.0f;
    };

    TrackObstaclesManager() = default;
    TrackObstaclesManager(const TrackObstaclesManager& other);

    // From the game data ("obstacles"), read when it wakes; world metres along z.
    float roadWorksMinLenght = 0.0f, roadWorksMaxLenght = 0.0f;
    float roadWorksMinDistance = 0.0f, roadWorksMaxDistance = 0.0f;
    float guardRailMinLenght = 0.0f, guardRailMaxLenght = 0.0f;
    float guardRailHoleMinDistance = 0.0f, guardRailHoleMaxDistance = 0.0f;
    // Scene settings.
    float roadWorksObstaclesFixedDistance = 14.0f;  // between road-work pieces
    float roadGuardRailFixedDistance = 49.0f;       // between central guard-rail pieces
    engine::Handle<engine::Object> startGuardRail, centerGuardRail, endGuardRail;  // not read

    // Messages.
    void RaceStarted();
    void OnGameover() { running = false; }
    void OnChangePlayerCar() { playerCar.Reset(); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"RaceStarted", &TrackObstaclesManager::RaceStarted>,
                        engine::Answer<"OnGameover", &TrackObstaclesManager::OnGameover>,
                        engine::Answer<"OnChangePlayerCar", &TrackObstaclesManager::OnChangePlayerCar>>{};

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Another environment may have come in: its root is looked up again.
    void OnSceneLoaded(std::string_view sceneName) override;

    /// One frame of the obstacles in the given race.
    void Step(const RaceState& race);
    /// The lane of the running stretch, -1 while none runs.
    [[nodiscard]] int RoadWorksLane() const { return roadWorksLane; }
    [[nodiscard]] float NextRoadWorksDistance() const { return nextRoadWorksDistance; }
    [[nodiscard]] float NextObstacleDistance() const { return nextObstacleDistance; }
    [[nodiscard]] float RoadWorksEndDistance() const { return roadWorksEndDistance; }
    /// Resets the running stretch and draws the next one's distance (nothing calls them).
    void StopRoadWorks(float carZ);
    void StopGuardRail(float carZ);

    /// The spawner the pieces go to: the first component of this object that implements the spawner's
    /// side, found when it starts.
    [[nodiscard]] RoadObstaclesSpawner* Spawner() const;

private:
    [[nodiscard]] RaceState ReadRace() const;
    void StartRoadWorks(float z);
    void RoadWorksPiece(float z);
    void StartCentralMud(float z);
    void GuardRailPiece(ObjectType type, float z, float next);
    void NextRoadWorksDistanceFrom(float carZ, Environments environment);
    void NextGuardRailDistance(float carZ, bool raceStart);
    void Spawn(const SpawnObstacleData& data);

    engine::Handle<engine::Component> spawner;  // implements RoadObstaclesSpawner
    // The car and the environment's root, found by tag and by name once rather than every frame.
    mutable engine::Handle<engine::Object> playerCar;
    mutable engine::Handle<engine::Object> environmentRoot;
    mutable Environments rootEnvironment = Environments::None;
    bool warnedNoSpawner = false;
    bool running = false;
    Environments lastEnvironment = Environments::None;
    float nextRoadWorksDistance = 0.0f;
    float nextObstacleDistance = -1.0f;
    float roadWorksEndDistance = -1.0f;
    int roadWorksLane = -1;
    float lastGuardRailPos = 0.0f;  // not used
    int firstTwoBigCoinCounter = 0;
    RoadRandom random{"TrackObstaclesManager"};
};
