/*
 * Schedules road works in New York and guard-railed central mud in the USA from the car's z, and
 * sends each piece to the spawner as a message. RaceStarted resets the schedule, then Update feeds
 * ReadRace's snapshot to Step each frame while the run is on. Both kinds of stretch share the same
 * three distances and lane: where the next stretch may start, where the next piece is due and
 * where the running one ends. A value of -1 for the piece, the end or the lane means none, so the
 * scheme counts on positive distances along z.
 */
#include "race/road/TrackObstaclesManager.h"

#include "race/road/RoadObstaclesSpawner.h"

#include "data/KorvaneDataLoader.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLanes = 5;
constexpr int kCentreLane = 2;
constexpr float kStartGuardRailNext = 24.0f;  // from the start piece to the first central one
constexpr float kEndPieceOffset = 24.0f;      // the end piece's z offset

}  // namespace

// Copies the settings only. The schedule, the cached handles and the random source start fresh,
// and the copy finds its own spawner in Start.
TrackObstaclesManager::TrackObstaclesManager(const TrackObstaclesManager& other)
    : Component(other),
      roadWorksMinLenght(other.roadWorksMinLenght),
      roadWorksMaxLenght(other.roadWorksMaxLenght),
      roadWorksMinDistance(other.roadWorksMinDistance),
      roadWorksMaxDistance(other.roadWorksMaxDistance),
      guardRailMinLenght(other.guardRailMinLenght),
      guardRailMaxLenght(other.guardRailMaxLenght),
      guardRailHoleMinDistance(other.guardRailHoleMinDistance),
      guardRailHoleMaxDistance(other.guardRailHoleMaxDistance),
      roadWorksObstaclesFixedDistance(other.roadWorksObstaclesFixedDistance),
      roadGuardRailFixedDistance(other.roadGuardRailFixedDistance),
      startGuardRail(other.startGuardRail),
      centerGuardRail(other.centerGuardRail),
      endGuardRail(other.endGuardRail) {}

void TrackObstaclesManager::Awake() {
    // Without the loader the lengths and distances keep the values they already have.
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        roadWorksMinLenght = data->GetRoadworksData("min_duration");
        roadWorksMaxLenght = data->GetRoadworksData("max_duration");
        roadWorksMinDistance = data->GetRoadworksData("min_distance");
        roadWorksMaxDistance = data->GetRoadworksData("max_distance");
        guardRailMinLenght = data->GetCentralMudData("min_duration");
        guardRailMaxLenght = data->GetCentralMudData("max_duration");
        guardRailHoleMinDistance = data->GetCentralMudData("min_hole_duration");
        guardRailHoleMaxDistance = data->GetCentralMudData("max_hole_duration");
    }
}

void TrackObstaclesManager::Start() {
    for (std::size_t i = 0; i < GetObject().ComponentCount(); ++i) {
        engine::Component& c = GetObject().ComponentAt(i);
        // RoadObstaclesSpawner is an interface beside Component, so the match is made by a cast on
        // each component. The handle is kept to the component, and Spawner() casts back from it.
        if (dynamic_cast<RoadObstaclesSpawner*>(&c) != nullptr) {
            spawner = c.GetHandle();
            break;
        }
    }
}

RoadObstaclesSpawner* TrackObstaclesManager::Spawner() const { return dynamic_cast<RoadObstaclesSpawner*>(spawner.Get()); }

void TrackObstaclesManager::RaceStarted() {
    running = true;
    nextRoadWorksDistance = 0.0f;
    nextObstacleDistance = -1.0f;
    roadWorksEndDistance = -1.0f;
    roadWorksLane = -1;
    // The car's z is needed here because a New York run draws its first stretch from where the car
    // stands, while a USA run sets the distance to 0 and may start at once.
    const RaceState race = ReadRace();
    if (race.environment == Environments::NY) {
        NextRoadWorksDistanceFrom(race.carZ, race.environment);
    } else if (race.environment == Environments::USA) {
        NextGuardRailDistance(race.carZ, true);
    }
    // The flag keeps this to one message per component, however many races are started.
    if (Spawner() == nullptr && !warnedNoSpawner) {
        warnedNoSpawner = true;
        engine::Log::Info("TrackObstaclesManager", "no spawner here: the road works and guard rails are not placed");
    }
}

// The race as it is now: running between "RaceStarted" and the game over, in the environment whose root is
// loaded under the level, at the z of the car tagged "Player".
TrackObstaclesManager::RaceState TrackObstaclesManager::ReadRace() const {
    RaceState race;
    race.running = running;
    engine::World& world = GetObject().GetWorld();
    const engine::Object* car = playerCar.Get();
    // The cached car is dropped once it is gone, inactive or no longer tagged, as when the player
    // changes cars.
    if (car == nullptr || !car->ActiveInHierarchy() || !car->CompareTag("Player")) {
        car = world.FindWithTag("Player");
        playerCar = car != nullptr ? car->GetHandle() : engine::Handle<engine::Object>();
    }
    if (car != nullptr) {
        race.carZ = car->GetTransform().Position().z;
    } else {
        // This stops only the snapshot. The member stays set, so the schedule goes on from where
        // it was when a car is found again.
        race.running = false;
    }
    // While no root is found the handle stays empty, so the names are looked up again on each
    // call.
    if (const engine::Object* root = environmentRoot.Get(); root == nullptr || !root->ActiveInHierarchy()) {
        static constexpr struct {
            const char* root;
            Environments environment;
        } kRoots[] = {{"Root_eu", Environments::Europe}, {"Root_ny", Environments::NY},
                      {"Root_us", Environments::USA}, {"Root_as", Environments::Asia}};
        rootEnvironment = Environments::None;
        environmentRoot.Reset();
        for (const auto& r : kRoots) {
            if (const engine::Object* root = world.Find(r.root)) {
                rootEnvironment = r.environment;
                environmentRoot = root->GetHandle();
            }
        }
    }
    race.environment = rootEnvironment;
    return race;
}

// Only the handle is cleared; the next ReadRace sees it empty and works out rootEnvironment anew.
void TrackObstaclesManager::OnSceneLoaded(std::string_view /*sceneName*/) { environmentRoot.Reset(); }

void TrackObstaclesManager::Update() {
    if (running) {
        Step(ReadRace());
    }
}

void TrackObstaclesManager::Step(const RaceState& race) {
    if (!race.running) {
        return;
    }
    lastEnvironment = race.environment;
    const float z = race.carZ;
    // A negative end means no stretch is running. The special vehicles hold back new starts only;
    // a stretch already under way still gets its pieces and its end.
    const bool permitted = roadWorksEndDistance < 0.0f && !race.specialBlocksStart;
    if (race.environment == Environments::NY) {
        if (permitted && z > nextRoadWorksDistance) {
            StartRoadWorks(z);
        }
        if (nextObstacleDistance > 0.0f && z > nextObstacleDistance) {
            RoadWorksPiece(z);
        }
        if (roadWorksEndDistance > 0.0f && z >= roadWorksEndDistance) {
            StopRoadWorks(z);
        }
    } else if (race.environment == Environments::USA) {
        if (permitted && z > nextRoadWorksDistance) {
            // Rails are laid from one metre behind the car's z. With the car at 10 the start piece
            // counts from 9, so the first central piece is due past 9 + 24 = 33.
            StartCentralMud(z - 1.0f);
        }
        if (nextObstacleDistance > 0.0f && z > nextObstacleDistance) {
            GuardRailPiece(ObjectType::CentralGuardRail, z - 1.0f, roadGuardRailFixedDistance);
            // Looks one spacing ahead: if the next central piece would fall at or beyond the end,
            // the stretch closes now. With the car at 100 and a spacing of 49, an end at 140
            // closes it and one at 160 leaves room for another piece.
            if (z + roadGuardRailFixedDistance >= roadWorksEndDistance) {
                // The -1 asks for the end piece's z offset. It also leaves a due distance of z -
                // 3, which the next line must replace with -1 or another piece would follow.
                GuardRailPiece(ObjectType::EndGuardRail, z - 2.0f, -1.0f);
                nextObstacleDistance = -1.0f;
                roadWorksEndDistance = -1.0f;
                roadWorksLane = -1;
                NextGuardRailDistance(z, false);
            }
        }
    }
}

void TrackObstaclesManager::StartRoadWorks(float z) {
    // Without a spawner the list stays empty and every lane counts as free.
    std::vector<int> trucks;
    if (const RoadObstaclesSpawner* s = Spawner()) {
        trucks = s->GetLanesOccuppiedByTrucks();
    }
    const auto taken = [&trucks](int lane) { return std::find(trucks.begin(), trucks.end(), lane) != trucks.end(); };
    int free = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
        free += taken(lane) ? 0 : 1;
    }
    if (free == 0) {
        // Nothing has been changed yet, so the end is still -1 and the start stays permitted.
        return;  // every lane has a truck: tried again next frame
    }
    roadWorksEndDistance = z + random.Range(roadWorksMinLenght, roadWorksMaxLenght);
    // Drawn again while it falls on a truck's lane; a free lane exists, so this ends.
    do {
        roadWorksLane = random.Range(0, kLanes);
    } while (taken(roadWorksLane));
    // Must be reset before the first piece, which counts itself.
    firstTwoBigCoinCounter = 0;
    RoadWorksPiece(z);
    // The lane is announced after it is drawn, so that the spawner's object can keep other things
    // out of it.
    if (engine::Object* target = spawner.Get() != nullptr ? &spawner.Get()->GetObject() : nullptr) {
        target->SendMessage("AvoidLaneForRoadWork", roadWorksLane);
    }
}

void TrackObstaclesManager::RoadWorksPiece(float z) {
    // Counted before the test, so pieces 1 and 2 are coins and the third is the first road work.
    // With the car at 100 and a spacing of 14, the second piece is due past 114.
    ++firstTwoBigCoinCounter;
    Spawn({firstTwoBigCoinCounter <= 2 ? ObjectType::BonusMoneyBig : ObjectType::RoadWork, roadWorksLane, 0.0f});
    nextObstacleDistance = z + roadWorksObstaclesFixedDistance;
}

void TrackObstaclesManager::StartCentralMud(float z) {
    roadWorksEndDistance = z + random.Range(guardRailMinLenght, guardRailMaxLenght);
    roadWorksLane = kCentreLane;
    GuardRailPiece(ObjectType::StartGuardRail, z, kStartGuardRailNext);
}

void TrackObstaclesManager::GuardRailPiece(ObjectType type, float z, float next) {
    // A negative next marks the end piece; other pieces get no offset.
    Spawn({type, roadWorksLane, next < 0.0f ? kEndPieceOffset : 0.0f});
    nextObstacleDistance = z + next;
}

void TrackObstaclesManager::Spawn(const SpawnObstacleData& data) {
    // Without a spawner the piece is dropped, but the callers still move the schedule on.
    if (engine::Component* target = spawner.Get()) {
        target->GetObject().SendMessage("SpawnSingleObstacle", data);
    }
}

void TrackObstaclesManager::NextRoadWorksDistanceFrom(float carZ, Environments environment) {
    nextRoadWorksDistance = carZ + random.Range(roadWorksMinDistance, roadWorksMaxDistance);
    // In the USA the draw is replaced by 0, which any positive z has already passed.
    if (environment == Environments::USA) {
        nextRoadWorksDistance = 0.0f;
    }
}

void TrackObstaclesManager::NextGuardRailDistance(float carZ, bool raceStart) {
    nextRoadWorksDistance = raceStart ? 0.0f : carZ + random.Range(guardRailHoleMinDistance, guardRailHoleMaxDistance);
}

void TrackObstaclesManager::StopRoadWorks(float carZ) {
    nextObstacleDistance = -1.0f;
    roadWorksEndDistance = -1.0f;
    roadWorksLane = -1;
    // Uses the environment of the last Step that ran, as the caller passes only the car's z.
    NextRoadWorksDistanceFrom(carZ, lastEnvironment);
}

void TrackObstaclesManager::StopGuardRail(float carZ) {
    nextObstacleDistance = -1.0f;
    roadWorksEndDistance = -1.0f;
    roadWorksLane = -1;
    NextGuardRailDistance(carZ, false);
}
