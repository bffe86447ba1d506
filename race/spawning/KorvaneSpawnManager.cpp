/*
 * Fills the road around the player's car and clears it again. In each physics step the schedule
 * advances the rules in objectsToSpawn and picks what is due; SpawnObject then finds a lane,
 * requests an object from the pool, marks its kind and enters it in opponents. Obstacles, road
 * blocks and pursuers reach the same list by their own routes, while the helicopter is held in a
 * separate handle. The frame update walks opponents in slices and hands finished objects back to
 * the pool. Lane choices share freeLanes and nextTruckLane, so every placement affects the next.
 * Awake must load the distances before OnStartGame or RaceStarted can restore them.
 */
#include "race/spawning/KorvaneSpawnManager.h"

#include "race/detail/PursuerSchedule.h"
#include "race/objects/BonusBehaviour.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/level/LevelRoot.h"
#include "race/spawning/SpawnableObjectType.h"

#include "core/TimeManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/UnlockingManager.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IPoliceBehaviour.h"
#include "faces/IUIManager.h"

#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneSpawnManager";

using race::detail::Despawner;
using race::detail::PursuerSchedule;
using race::detail::SpawnPlacement;
using race::detail::SpawnSchedule;
using ObjectType = KorvaneObjectsPool::ObjectType;

bool IsTruckKind(ObjectType kind) { return SpawnSchedule::IsTruckKind(kind); }

bool IsCoin(ObjectType kind) { return kind == ObjectType::BonusMoney || kind == ObjectType::BonusMoneyBig; }

bool IsGuardRail(ObjectType kind) {
    return kind == ObjectType::StartGuardRail || kind == ObjectType::CentralGuardRail || kind == ObjectType::EndGuardRail;
}

}  // namespace

// The 64 is reserved capacity and no limit: the list may grow past it, at the cost of a
// reallocation that invalidates iterators and references into opponents.
KorvaneSpawnManager::KorvaneSpawnManager() { opponents.reserve(64); }

// Copies the settings only. Tracked objects, lane timers, the truck reservation and the schedule
// belong to the running race of the source, so a copy that shared them would hand the same objects
// back to the pool a second time. Capacity is not carried over by a copy either, hence the
// separate reserve.
KorvaneSpawnManager::KorvaneSpawnManager(const KorvaneSpawnManager& other)
    : engine::Component(other),
      RoadObstaclesSpawner(other),
      objectsToSpawn(other.objectsToSpawn),
      checkpointDistance(other.checkpointDistance),
      objectDistanceForRemoving(other.objectDistanceForRemoving),
      carsEvaluatedPerFrame(other.carsEvaluatedPerFrame),
      percentageForceSpecialVehicle(other.percentageForceSpecialVehicle),
      turboTrafficMultiplier(other.turboTrafficMultiplier),
      helicopterMultiplier(other.helicopterMultiplier) {
    opponents.reserve(64);
}

KorvaneSpawnManager::~KorvaneSpawnManager() = default;

// ---- Lifecycle ------------------------------------------------------------------------------------------------

void KorvaneSpawnManager::Awake() {
    // The checkpoint spacing has to be read before UpdateTrafficDataByPlayerLevel, which writes it
    // into the checkpoint rule. Without a loader the configured values stay in force.
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        checkpointDistance = data->GetCheckpointDistance();
        percentageForceSpecialVehicle = data->GetPercentageForceSpecialVehicle();
    }
    UpdateTrafficDataByPlayerLevel();
    opponents.clear();
    schedule.Reset();
    availableSpecialVehicles.clear();
    freeLanes.fill(-1.0f);
    FindReferences();
}

void KorvaneSpawnManager::Start() {
    FindReferences();
    ResetAvailableSpecialVehicles();
}

// Looks up the neighbouring components on the same object, and is called again by the entry points
// because a handle can be empty at first or expire later. The early return depends on the gameplay
// and the pool alone: while both resolve, the obstacle and environment handles are left as they
// are. Those two are also kept, not cleared, when their component isn't found.
void KorvaneSpawnManager::FindReferences() {
    if (gameplayManager.Get() != nullptr && pools.Get() != nullptr) {
        return;
    }
    gameplayManager = GetComponent<KorvaneGameplay>() != nullptr ? GetComponent<KorvaneGameplay>()->HandleAs<KorvaneGameplay>()
                                                                 : engine::Handle<KorvaneGameplay>();
    pools = GetComponent<KorvaneObjectsPool>() != nullptr ? GetComponent<KorvaneObjectsPool>()->HandleAs<KorvaneObjectsPool>()
                                                          : engine::Handle<KorvaneObjectsPool>();
    if (auto* obstacles = GetComponent<TrackObstaclesManager>()) {
        trackObstaclesManager = obstacles->HandleAs<TrackObstaclesManager>();
    }
    if (auto* environment = GetComponent<KorvaneEnvironment>()) {
        environmentManager = environment->HandleAs<KorvaneEnvironment>();
    }
}

// Loads the distances that the schedule works with and refreshes the backup that later restarts
// copy from. The limits and increments are kept in members for OnChangeVehicleSpawnData; the
// starting distances go straight into the rules. Without a loader, bonus and traffic rules keep
// the values they already have.
void KorvaneSpawnManager::UpdateTrafficDataByPlayerLevel() {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    if (data != nullptr) {
        maxStartMinSpawn = data->GetTrafficData("limit", "max_start_min_spawn_distance");
        maxStartMaxSpawn = data->GetTrafficData("limit", "max_start_max_spawn_distance");
        maxEndMinSpawn = data->GetTrafficData("limit", "max_end_min_spawn_distance");
        maxEndMaxSpawn = data->GetTrafficData("limit", "max_end_max_spawn_distance");
        deltaStartMinSpawn = data->GetTrafficData("increment", "delta_start_min_spawn_distance");
        deltaStartMaxSpawn = data->GetTrafficData("increment", "delta_start_max_spawn_distance");
        deltaEndMinSpawn = data->GetTrafficData("increment", "delta_end_min_spawn_distance");
        deltaEndMaxSpawn = data->GetTrafficData("increment", "delta_end_max_spawn_distance");
    }
    // One flag for each rule, by index, so this must be redone whenever objectsToSpawn changes its
    // length.
    schedule.stepRefused.assign(objectsToSpawn.size(), false);
    for (std::size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& rule = objectsToSpawn[i];
        if (rule.type == ObjectType::Checkpoint) {
            // All four distances get the same value, which leaves no spread to pick from: with a
            // checkpoint distance of 1000, start and end minimum and maximum are all 1000.
            const auto spacing = static_cast<float>(checkpointDistance);
            rule.startMinSpawnDistance = rule.startMaxSpawnDistance = spacing;
            rule.endMinSpawnDistance = rule.endMaxSpawnDistance = spacing;
        } else if (IsABonus(rule.type) && data != nullptr) {
            const std::string_view name = KorvaneObjectsPool::NameOf(rule.type);
            rule.startMinSpawnDistance = data->GetPowerUpsData(name, "start_min_spawn_distance");
            rule.startMaxSpawnDistance = data->GetPowerUpsData(name, "start_max_spawn_distance");
            rule.endMinSpawnDistance = data->GetPowerUpsData(name, "end_min_spawn_distance");
            rule.endMaxSpawnDistance = data->GetPowerUpsData(name, "end_max_spawn_distance");
        } else if (rule.type == ObjectType::TrafficVehicle) {
            if (data != nullptr) {
                rule.startMinSpawnDistance = data->GetTrafficData("init", "start_min_spawn_distance");
                rule.startMaxSpawnDistance = data->GetTrafficData("init", "start_max_spawn_distance");
                rule.endMinSpawnDistance = data->GetTrafficData("init", "end_min_spawn_distance");
                rule.endMaxSpawnDistance = data->GetTrafficData("init", "end_max_spawn_distance");
            }
            // Only one index is remembered. If the list held two traffic rules, the later one
            // would own the backup, the starting values and the later tightening.
            vehicleTrafficIndex = static_cast<int>(i);
            backupTrafficValues = {rule.startMinSpawnDistance, rule.startMaxSpawnDistance, rule.endMinSpawnDistance,
                                   rule.endMaxSpawnDistance};
            // Kept beside the backup because Thicken is given the starting value as well as the
            // current one, and the current one drifts with every call.
            min_startMinSpawn = rule.startMinSpawnDistance;
            min_startMaxSpawn = rule.startMaxSpawnDistance;
            min_endMinSpawn = rule.endMinSpawnDistance;
            min_endMaxSpawn = rule.endMaxSpawnDistance;
        }
    }
}

// Puts the manager in the state of a fresh run: every rule is reset, the lanes are opened, the
// truck reservation is dropped and the traffic distances are put back to their starting values,
// which undoes the changes of OnChangeVehicleSpawnData. It doesn't touch opponents; those are
// emptied by OnGameover.
void KorvaneSpawnManager::OnStartGame() {
    started = true;
    schedule.lastPositionSpawn = SpawnSchedule::kFirstPlacementRun;
    lastOpponentSpawn.Reset();
    for (SpawnableObjectClass& rule : objectsToSpawn) {
        rule.Reset();
    }
    freeLanes.fill(-1.0f);
    schedule.Reset();
    nextTruckLane = -1;
    truckIsComing = false;
    // The index is negative when no traffic rule was found, and then there is no backup to
    // restore.
    if (vehicleTrafficIndex >= 0 && vehicleTrafficIndex < static_cast<int>(objectsToSpawn.size())) {
        SpawnableObjectClass& traffic = objectsToSpawn[static_cast<std::size_t>(vehicleTrafficIndex)];
        traffic.startMinSpawnDistance = backupTrafficValues[0];
        traffic.startMaxSpawnDistance = backupTrafficValues[1];
        traffic.endMinSpawnDistance = backupTrafficValues[2];
        traffic.endMaxSpawnDistance = backupTrafficValues[3];
    }
    counters = {};
    ResetAvailableSpecialVehicles();
}

// A narrower reset than OnStartGame: it reloads the data, then resets just the traffic and truck
// rules, so checkpoint and bonus rules keep their progress. The reload comes first because it also
// rewrites the backup copied below.
void KorvaneSpawnManager::RaceStarted() {
    UpdateTrafficDataByPlayerLevel();
    schedule.lastPositionSpawn = SpawnSchedule::kFirstPlacementRun;
    lastOpponentSpawn.Reset();
    for (std::size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& rule = objectsToSpawn[i];
        if (static_cast<int>(i) == vehicleTrafficIndex) {
            rule.startMinSpawnDistance = backupTrafficValues[0];
            rule.startMaxSpawnDistance = backupTrafficValues[1];
            rule.endMinSpawnDistance = backupTrafficValues[2];
            rule.endMaxSpawnDistance = backupTrafficValues[3];
            rule.Reset();
        } else if (IsTruckKind(rule.type)) {
            rule.Reset();
        }
    }
}

void KorvaneSpawnManager::OnGameover() {
    started = false;
    DestroyAllObjects();
}

// Clears the vehicles and road blocks out of the way but leaves checkpoints, bonuses, road works
// and guard rails standing. The helicopter isn't in opponents, so this loop doesn't reach it.
void KorvaneSpawnManager::PlayerIsResurrected() {
    schedule.lastPositionSpawn += SpawnSchedule::kResurrectionRun;
    KorvaneObjectsPool* pool = pools.Get();
    if (pool != nullptr) {
        pool->NotifyDestroyingExplosion(nullptr);
    }
    // Counts down because both branches can erase the current entry; the entries that shift were
    // already visited. With five entries and a removal at 3, the old 4 moves to 3 and the loop
    // goes on at 2.
    for (std::size_t i = opponents.size(); i-- > 0;) {
        engine::Object* object = opponents[i].Get();
        if (object == nullptr) {
            opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const ObjectType kind = KindOf(*object);
        if (kind == ObjectType::Checkpoint || IsABonus(kind) || kind == ObjectType::RoadWork || IsGuardRail(kind)) {
            continue;
        }
        RemoveAt(i);
    }
}

// Moves the four traffic distances one step on from their current values, so repeated calls add up
// until OnStartGame or RaceStarted restores the backup. Each distance has its own increment, limit
// and starting value; mixing them up would break the spread between minimum and maximum.
void KorvaneSpawnManager::OnChangeVehicleSpawnData() {
    if (vehicleTrafficIndex < 0 || vehicleTrafficIndex >= static_cast<int>(objectsToSpawn.size())) {
        return;
    }
    SpawnableObjectClass& rule = objectsToSpawn[static_cast<std::size_t>(vehicleTrafficIndex)];
    const auto thicken = &SpawnSchedule::Thicken;
    rule.startMinSpawnDistance = thicken(rule.startMinSpawnDistance, deltaStartMinSpawn, maxStartMinSpawn, min_startMinSpawn);
    rule.startMaxSpawnDistance = thicken(rule.startMaxSpawnDistance, deltaStartMaxSpawn, maxStartMaxSpawn, min_startMaxSpawn);
    rule.endMinSpawnDistance = thicken(rule.endMinSpawnDistance, deltaEndMinSpawn, maxEndMinSpawn, min_endMinSpawn);
    rule.endMaxSpawnDistance = thicken(rule.endMaxSpawnDistance, deltaEndMaxSpawn, maxEndMaxSpawn, min_endMaxSpawn);
}

void KorvaneSpawnManager::SaveDistancesForSpecialCar(float z) { initialPlayerDistance = z; }

// Shifts the due points by the way covered since SaveDistancesForSpecialCar, so that rules which
// sit out special events don't all fall due at once afterwards. Saved at 1000 and restored at
// 1600, a rule due at 1200 moves to 1800 and is still 200 ahead. The saved value isn't cleared, so
// one save must be matched by one restore.
void KorvaneSpawnManager::RestoreDistancesForSpecialCar(float z) {
    for (SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.avoidSpecialEvents) {
            rule.newObjectDistance += z - initialPlayerDistance;
        }
    }
}

void KorvaneSpawnManager::OnChangePlayerCar() {
    // The car is read from the race controller, which follows the object tagged "Player" itself.
}

// A count in spite of its name. SpawnObject raises it once for each truck it places, and the
// removal code here doesn't lower it, so whoever retires a truck must report it exactly once.
// There is no floor at zero.
void KorvaneSpawnManager::TruckRemoved() { --isTruckOnScreen; }

// ---- Readings of the race ---------------------------------------------------------------------------------------

bool KorvaneSpawnManager::InTurbo() const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    return gameplay != nullptr && gameplay->PlayerKinematics().TurboOn();
}

// Run distance and PlayerZ are separate readings. The schedule is fed this one during a race and
// the car's z in the tutorial, while objects are positioned from the car's z in both cases.
float KorvaneSpawnManager::RunDistance() const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    return gameplay != nullptr ? gameplay->PlayerKinematics().Distance() : 0.0f;
}

float KorvaneSpawnManager::PlayerZ() const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* car = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    return car != nullptr ? car->GetTransform().Position().z : 0.0f;
}

bool KorvaneSpawnManager::IsInWrongDirection(int lane) const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    return gameplay != nullptr && gameplay->IsInWrongDirection(lane);
}

// Read from the environment on each call, so a layout change made there, as by OnTankActivated,
// affects the very next lane choice.
KorvaneSpawnManager::TrafficDirectionConfiguration KorvaneSpawnManager::Layout() const {
    const KorvaneEnvironment* environment = environmentManager.Get();
    return environment != nullptr ? environment->currentTrafficDirection : TrafficDirectionConfiguration::AllForward;
}

// ---- The rules, once per physics step -----------------------------------------------------------------------

void KorvaneSpawnManager::FixedUpdate() {
    // The stepping of cars and bonuses comes before every early return, so objects on the road
    // keep moving while the race hasn't started or the tutorial holds back traffic.
    FindReferences();
    // The cars and bonuses are stepped from here, so no per-object physics callback is registered. A step
    // may unlink the node it runs (a car returned meanwhile), so the next one is taken first.
    for (faces::IOpponentKinematics* car = opponentsList.Head(); car != nullptr;) {
        faces::IOpponentKinematics* following = car->Next();
        car->MyFixedUpdate();
        car = following;
    }
    for (BonusBehaviour* bonus = bonusesList.Head(); bonus != nullptr;) {
        BonusBehaviour* following = bonus->Next();
        bonus->MyFixedUpdate();
        bonus = following;
    }
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    if (gameplay == nullptr) {
        return;
    }
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    const bool inTutorial = tutorial != nullptr && tutorial->TutorialActive();
    // The tutorial's clock advances only while the in-game page is showing, so an open menu
    // doesn't use up a step's time. A negative index means that no new step is due.
    if (inTutorial && faces::Face<faces::IUIManager>::Get().ActivePageName() == "IngamePage") {
        tutorial->UpdateTutorial(TimeManager::Master().DeltaTime());
        const int step = tutorial->NextTutorialIndex();
        if (step >= 0) {
            tutorial->ResetTutorialTimer();
            if (step == 3) {
                SpawnTutorialTrucks();
            }
        }
    }
    // Stops both the rule pass and the placing, so nothing builds up in the schedule while the
    // tutorial keeps the road empty.
    if (tutorial != nullptr && tutorial->AvoidSpawnTraffic()) {
        return;
    }
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    if (inTutorial) {
        // The tutorial runs before the race has started: the car's place on the road is its distance.
        RulePass(PlayerZ(), car.TurboOn(), gameplay->IsSpecialCarActive(), true);
        ChooseAndPlace(PlayerZ());
        return;
    }
    const float d = car.Distance();
    // Goes on when the race has started or when the car is stopping; it returns only if neither
    // holds.
    if (!car.PlayerIsStopping() && !gameplay->Gameplaystarted()) {
        return;
    }
    // The lane is reserved as soon as a truck comes within the announcing distance, before this
    // step's placing. SpawnObject refuses a truck while nextTruckLane is negative, and the other
    // lane choices need the reservation to keep that lane open. A reservation already made is
    // kept, so the lane doesn't jump from step to step.
    truckIsComing = schedule.TruckDueWithin(d, SpawnSchedule::kTruckAnnounce);
    if (truckIsComing && nextTruckLane < 0) {
        nextTruckLane = ChooseFreeLane(false, true);
    }
    RulePass(d, car.TurboOn(), gameplay->IsSpecialCarActive(), false);
    ChooseAndPlace(d);
}

void KorvaneSpawnManager::RulePass(float d, bool turbo, bool special, bool tutorial) {
    SpawnSchedule::Conditions conditions;
    conditions.started = started;
    conditions.turbo = turbo;
    conditions.special = special;
    conditions.tutorial = tutorial;
    conditions.trafficMultiplier = turboTrafficMultiplier;
    conditions.helicopterMultiplier = helicopterMultiplier;
    schedule.Advance(objectsToSpawn, d, conditions);
}

// Turns the schedule's choice into objects. At most one ordinary rule and one checkpoint are
// placed per call; the checkpoint is separate and leaves both the last placement point and the
// last opponent unchanged, so it doesn't delay traffic.
void KorvaneSpawnManager::ChooseAndPlace(float d) {
    std::optional<float> lastCarAhead;
    // The handle is empty after a coin row or once the object has been destroyed. The gap then
    // stays unset, which tells CanPlace that there is no last car to keep clear of.
    if (const auto* last = dynamic_cast<const faces::IOpponentKinematics*>(lastOpponentSpawn.Get())) {
        lastCarAhead = last->GetTransform().Position().z - PlayerZ();
    }
    const SpawnSchedule::Choice choice = schedule.Take(objectsToSpawn, schedule.CanPlace(d, lastCarAhead));
    if (choice.placed.has_value()) {
        const SpawnableObjectClass& rule = objectsToSpawn[*choice.placed];
        const bool coinRow = rule.type == ObjectType::BonusMoney;
        faces::IOpponentKinematics* placed = SpawnObject(rule, coinRow ? 5 : 1, coinRow ? 5.0f : 0.0f, -1, {});
        lastOpponentSpawn = placed != nullptr ? placed->GetHandle() : engine::Handle<engine::Component>();
        // Recorded even when SpawnObject returned null. A choice that found no lane or no pooled
        // object still counts as a placement, so it isn't tried again at once in the next step.
        schedule.lastPositionSpawn = d;
    }
    if (choice.checkpoint.has_value()) {
        SpawnObject(objectsToSpawn[*choice.checkpoint], 1, 0.0f, -1, {});
    }
}

// ---- Placing ------------------------------------------------------------------------------------------------------

void KorvaneSpawnManager::SetKind(engine::Object& object, ObjectType kind) {
    auto* marker = object.GetComponent<SpawnableObjectType>();
    if (marker == nullptr) {
        marker = &object.AddComponent<SpawnableObjectType>();
    }
    marker->type = kind;
}

// An object without a marker reads as None and so matches none of the kind filters used in this
// code.
KorvaneObjectsPool::ObjectType KorvaneSpawnManager::KindOf(const engine::Object& object) {
    const auto* marker = object.GetComponent<SpawnableObjectType>();
    return marker != nullptr ? marker->type : ObjectType::None;
}

void KorvaneSpawnManager::PlaceInWorld(engine::Object& object, engine::Vector3 position, engine::Quaternion rotation) const {
    // Placed objects hang under the level root, so the level's broadcasts ("OnGameover", "OnDead") reach them.
    if (const LevelRoot* level = LevelRoot::Instance()) {
        // The parent is set before the pose, so the pose written afterwards is the final one.
        object.SetParent(&level->GetObject(), false);
    }
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(rotation);
    // The physics body holds a pose of its own. A reused object would otherwise still have its old
    // place in the simulation and could be pulled back there.
    if (auto* body = object.GetComponent<engine::Rigidbody>()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
    }
}

// Places a row of one kind in one lane. A forcedLane of -1 asks for a free lane, while trucks take
// the reserved lane unless the tutorial forces one. The result is the opponent component of the
// last requested object; it is null when that request failed or the object has no such component,
// as with a bonus. Null therefore doesn't prove that nothing was placed.
faces::IOpponentKinematics* KorvaneSpawnManager::SpawnObject(const SpawnableObjectClass& rule, int quantity, float spacing,
                                                             int forcedLane, engine::Vector3 offset) {
    FindReferences();
    KorvaneObjectsPool* pool = pools.Get();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    if (pool == nullptr || gameplay == nullptr) {
        return nullptr;
    }
    const bool truck = IsTruckKind(rule.type);
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    const bool inTutorial = tutorial != nullptr && tutorial->TutorialActive();
    // A forced lane frees a truck from the reservation only while the tutorial is active. At other
    // times a truck needs nextTruckLane, whatever lane was passed in.
    const bool tutorialLane = forcedLane >= 0 && inTutorial;
    int lane = forcedLane;
    if (forcedLane == -1) {
        lane = ChooseFreeLane(false, false);
    }
    if (truck && nextTruckLane < 0 && !tutorialLane) {
        return nullptr;  // a truck goes only into a reserved lane (the tutorial's trucks into their own)
    }
    if (!truck && lane < 0) {
        return nullptr;  // no lane qualifies: nothing is placed
    }
    const float carZ = PlayerZ();
    // Declared outside the loop: once a coin of the row turns big, the later ones in the same row
    // are big too and the draw isn't repeated.
    ObjectType kind = rule.type;
    faces::IOpponentKinematics* last = nullptr;
    for (int i = 0; i < quantity; ++i) {
        // The tutorial's coins stay small coins.
        if (kind == ObjectType::BonusMoney && !inTutorial &&
            SpawnPlacement::BigCoin(IsInWrongDirection(lane), i == quantity - 1, [this] { return random.Range(0, 100); })) {
            kind = ObjectType::BonusMoneyBig;
        }
        engine::Object* object = pool->RequestObject(kind);
        last = nullptr;
        // An empty pool skips this object but not the rest of the row. For a truck it also skips
        // the bookkeeping below, so its due point and its lane remain reserved for another
        // attempt.
        if (object == nullptr) {
            continue;
        }
        PlaceInWorld(*object, SpawnPlacement::ObjectPosition(offset, carZ, i, spacing, IsABonus(kind)), engine::Quaternion::Identity());
        SetKind(*object, kind);
        auto* car = object->GetComponent<faces::IOpponentKinematics>();
        int placedLane = lane;
        if (kind != ObjectType::Checkpoint && car != nullptr) {
            if (truck) {
                ++isTruckOnScreen;
                // The extra free lane is drawn only while moreTrucks is on; otherwise -1 is passed
                // and the reserved lane decides. The tutorial's own lane overrides both.
                placedLane = SpawnPlacement::TruckLane(moreTrucks, moreTrucks ? ChooseFreeLane(false, false) : -1, nextTruckLane);
                if (tutorialLane) {
                    placedLane = forcedLane;
                }
                car->SetIsTruck(true);
            }
            // The lane is set before OnReset goes out, so a receiver already sees the new lane and
            // not the one from its previous use.
            car->SetCurrentLane(placedLane);
            object->SendMessage("OnReset", engine::SendOptions::DontRequireReceiver);
        }
        if (IsABonus(kind)) {
            // Closes the lane for a while so that the next choices don't put a car on top of the
            // coins. The timer runs down in Update.
            if (IsCoin(kind) && lane >= 0 && lane < kLanes) {
                freeLanes[static_cast<std::size_t>(lane)] = SpawnPlacement::kCoinLaneClosed;
            }
            object->SendMessage("ResetBonus", lane, engine::SendOptions::DontRequireReceiver);
        }
        // Uses up the due point of this truck and reserves a lane for the one after it. With due
        // points {500, 900}, the list becomes {900} and a lane is picked at once; after the second
        // truck it is empty and the reservation goes back to -1. The order matters, since the old
        // front entry would otherwise make a finished truck look pending.
        if (truck && !tutorialLane) {
            std::vector<float>& due = schedule.nextTruckSpawnPosition;
            if (!due.empty()) {
                due.erase(due.begin());
            }
            nextTruckLane = !due.empty() ? ChooseFreeLane(false, true) : -1;
        }
        if (kind == ObjectType::TrafficVehicle) {
            ++counters.trafficSpawned;
        }
        Track(*object);
        last = car;
    }
    return last;
}

// Places cars by the first traffic rule only, each with its own free lane. With a start offset of
// 50, a quantity of 3 and a spacing of 30, the offsets are 50, 80 and 110. A car that finds no
// lane leaves a gap; the others aren't moved up.
void KorvaneSpawnManager::SpawnTrafficRandomly(float startOffset, int quantity, float spacing) {
    for (const SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.type != ObjectType::TrafficVehicle) {
            continue;
        }
        for (int i = 0; i < quantity; ++i) {
            SpawnObject(rule, 1, 0.0f, -1, {0.0f, 0.0f, startOffset + static_cast<float>(i) * spacing});
        }
        return;
    }
}

const SpawnableObjectClass* KorvaneSpawnManager::RuleOf(ObjectType kind) const {
    for (const SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.type == kind) {
            return &rule;
        }
    }
    return nullptr;
}

// Finds the placed object even when SpawnObject returns null. A bonus has no opponent component,
// but Track appends it to opponents, so a longer list means that its last entry is the new object.
// A kind without a rule in objectsToSpawn gives null.
engine::Object* KorvaneSpawnManager::SpawnTutorialObject(ObjectType kind, int lane, float offset) {
    const SpawnableObjectClass* rule = RuleOf(kind);
    if (rule == nullptr) {
        return nullptr;
    }
    const std::size_t before = opponents.size();
    faces::IOpponentKinematics* car = SpawnObject(*rule, 1, 0.0f, lane, {0.0f, 0.0f, offset});
    if (car != nullptr) {
        return &car->GetObject();
    }
    return opponents.size() > before ? opponents.back().Get() : nullptr;
}

void KorvaneSpawnManager::SpawnTutorialTrucks() {
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    // One truck in each of the lanes 0 to 4. The one in lane 2 is listed first because the loop
    // below registers only the first as the tutorial's car.
    const std::array<std::pair<ObjectType, int>, 5> trucks = {{{ObjectType::TruckTurbo, 2},
                                                               {ObjectType::TruckTurbo, 0},
                                                               {ObjectType::TruckTransform, 1},
                                                               {ObjectType::TruckTransform, 3},
                                                               {ObjectType::TruckTurbo, 4}}};
    for (std::size_t i = 0; i < trucks.size(); ++i) {
        engine::Object* truck = SpawnTutorialObject(trucks[i].first, trucks[i].second, -5.0f);
        if (i == 0 && truck != nullptr && tutorial != nullptr) {
            tutorial->AddTutorialCar(*truck);
        }
    }
}

void KorvaneSpawnManager::OnTutorialChange(KorvaneTutorialManager::TutorialType next) {
    using Type = KorvaneTutorialManager::TutorialType;
    FindReferences();
    KorvaneGameplay* gameplay = gameplayManager.Get();
    if (gameplay == nullptr) {
        return;
    }
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (next == Type::Turbo) {
        const int laneDelta = tutorial != nullptr ? tutorial->PlayerLaneDelta() : 0;
        // Keeps the target on the road: a player in lane 0 with a lane delta of -1 gets the
        // bonuses in lane 0.
        const int lane = std::clamp(gameplay->PlayerKinematics().CurrentLane() + laneDelta, 0, kLanes - 1);
        for (const float offset : {-100.0f, -75.0f, -50.0f}) {
            SpawnTutorialObject(ObjectType::BonusTurbo, lane, offset);
        }
    } else if (next == Type::SingleSlipstream) {
        // The road is emptied before the scene is built; done later, it would take away the car
        // and coins placed below.
        DestroyAllObjects();
        if (engine::Object* car = gameplay->PlayerObject()) {
            // Lane number, transform and physics body must all agree on the centre. If one of them
            // were left out, the car would steer or snap back to its old lane.
            gameplay->PlayerKinematics().SetCurrentLane(SpawnPlacement::kCentreLane);
            engine::Vector3 p = car->GetTransform().Position();
            p.x = 0.0f;
            car->GetTransform().SetPosition(p);
            if (auto* body = car->GetComponent<engine::Rigidbody>()) {
                body->SetPosition(p);
            }
            car->SendMessage("PalyerHasCollided", engine::SendOptions::DontRequireReceiver);
        }
        engine::Object* slipstreamCar =
            SpawnTutorialObject(ObjectType::TrafficVehicle, SpawnPlacement::kCentreLane, -120.0f);
        if (slipstreamCar != nullptr && tutorial != nullptr) {
            tutorial->AddTutorialCar(*slipstreamCar);
        }
        // Ten coins in two columns, in lanes 1 and 3, with offsets -120, -115, -110, -105 and
        // -100. The first pair is level with the car placed above.
        for (int i = 0; i < 5; ++i) {
            for (const int lane : {1, 3}) {
                SpawnTutorialObject(ObjectType::BonusMoney, lane, -120.0f + 5.0f * static_cast<float>(i));
            }
        }
    }
}

// Places one transform truck outside the schedule's choice. It passes no lane, so it still depends
// on a reserved nextTruckLane and uses up a pending due point if it succeeds. The placement point
// moves either way.
void KorvaneSpawnManager::ForceSpawn() {
    for (const SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.type == ObjectType::TruckTransform) {
            if (faces::IOpponentKinematics* car = SpawnObject(rule, 1, 0.0f, -1, {})) {
                lastOpponentSpawn = car->GetHandle();
            }
            schedule.lastPositionSpawn = PlayerZ();
            return;
        }
    }
}

// Gathers everything that a lane choice depends on into one copy, so the choice itself works
// without access to this class. It must be built anew for each choice, because a placement changes
// the timers and the reservation. A player lane of -1 means that there is no gameplay to ask.
SpawnPlacement::Road KorvaneSpawnManager::RoadNow() const {
    SpawnPlacement::Road road;
    road.freeLanes = freeLanes;
    road.layout = Layout();
    road.truckIsComing = truckIsComing;
    road.nextTruckLane = nextTruckLane;
    road.truckShortly = TruckWillSpawnShortly();
    if (const TrackObstaclesManager* obstacles = trackObstaclesManager.Get()) {
        road.roadWorksLane = obstacles->RoadWorksLane();
    }
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    road.playerLane = gameplay != nullptr ? gameplay->PlayerKinematics().CurrentLane() : -1;
    return road;
}

// A negative result means that no lane qualifies, and callers have to check for it before using it
// as an index.
int KorvaneSpawnManager::ChooseFreeLane(bool isBadGuy, bool isTruck) {
    return SpawnPlacement::ChooseFreeLane(RoadNow(), isBadGuy, isTruck, random);
}

bool KorvaneSpawnManager::LaneIsFree(int lane) const { return SpawnPlacement::LaneIsFree(lane, RoadNow()); }

bool KorvaneSpawnManager::TruckWillSpawnShortly() const {
    return schedule.TruckDueWithin(RunDistance(), SpawnSchedule::kTruckShortly);
}

bool KorvaneSpawnManager::TruckWillSpawnShortlyHere(int lane) const { return TruckWillSpawnShortly() && lane == nextTruckLane; }

// Walks from the newest entry to the oldest. The same lane appears twice if two trucks share it,
// and a truck that is back in its pool still counts until the despawn pass drops its entry.
std::vector<int> KorvaneSpawnManager::GetLanesOccuppiedByTrucks() const {
    std::vector<int> lanes;
    for (std::size_t i = opponents.size(); i-- > 0;) {
        const engine::Object* object = opponents[i].Get();
        if (object == nullptr || !IsTruckKind(KindOf(*object))) {
            continue;
        }
        if (const auto* car = object->GetComponent<faces::IOpponentKinematics>()) {
            lanes.push_back(car->CurrentLane());
        }
    }
    return lanes;
}

// ---- The road obstacles' placements --------------------------------------------------------------------------------

void KorvaneSpawnManager::SpawnSingleObstacle(TrackObstaclesManager::SpawnObstacleData data) {
    FindReferences();
    KorvaneObjectsPool* pool = pools.Get();
    // The lane indexes freeLanes further down, so a value outside the road has to be turned away
    // before an object is taken from the pool.
    if (pool == nullptr || data.selectedLane < 0 || data.selectedLane >= kLanes) {
        return;
    }
    engine::Object* object = pool->RequestObject(data.obstaclesType);
    if (object == nullptr) {
        return;
    }
    const float yaw = SpawnPlacement::ObstacleYaw(data.obstaclesType, [this] { return random.Range(-40.0f, 40.0f); });
    const engine::Vector3 position{KorvaneEnvironment::LaneX(data.selectedLane), 0.0f,
                                   PlayerZ() + SpawnPlacement::kPlacementAhead + data.zOffset};
    PlaceInWorld(*object, position, engine::Quaternion::Euler({0.0f, yaw, 0.0f}));
    freeLanes[static_cast<std::size_t>(data.selectedLane)] = SpawnPlacement::kObstacleLaneClosed;
    SetKind(*object, data.obstaclesType);
    if (data.obstaclesType == ObjectType::BonusMoneyBig) {
        if (auto* bonus = object->GetComponent<BonusBehaviour>()) {
            // The road works flag is set after the reset, so the reset can't overwrite it.
            bonus->ResetBonus(data.selectedLane);
            bonus->SetIsInRoadWorks(true);
        }
    }
    Track(*object);
}

void KorvaneSpawnManager::Track(engine::Object& object) {
    const engine::Handle<engine::Object> handle = object.GetHandle();
    // The pool hands out the same object again, possibly before the despawn pass has dropped its
    // old entry. Two entries for one object would have it examined and returned twice, so the old
    // one goes and the object moves to the end.
    if (const auto stale = std::find(opponents.begin(), opponents.end(), handle); stale != opponents.end()) {
        opponents.erase(stale);
    }
    opponents.push_back(handle);
    // Entries whose object already went back to its pool by itself wait for the despawn pass; they are not
    // on the road any more. The cars (traffic, trucks, pursuers) are counted apart from everything placed:
    // coin rows roll ahead of the car at their own speed, so several rows of five are on the road at once.
    std::int32_t objects = 0;
    std::int32_t cars = 0;
    for (const engine::Handle<engine::Object>& h : opponents) {
        const engine::Object* o = h.Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        ++objects;
        cars += o->GetComponent<faces::IOpponentKinematics>() != nullptr ? 1 : 0;
    }
    counters.maxLiveOpponents = std::max(counters.maxLiveOpponents, cars);
    counters.maxLiveObjects = std::max(counters.maxLiveObjects, objects);
}

// Iterates over opponents directly, so the handler of this message must not add or remove entries.
void KorvaneSpawnManager::AvoidLaneForRoadWork(int lane) {
    for (const auto& handle : opponents) {
        engine::Object* object = handle.Get();
        if (object == nullptr || KindOf(*object) != ObjectType::TrafficVehicle) {
            continue;
        }
        if (const auto* car = object->GetComponent<faces::IOpponentKinematics>(); car != nullptr && car->CurrentLane() == lane) {
            object->SendMessage("ChangeLaneForRoadWorks", engine::SendOptions::DontRequireReceiver);
        }
    }
}

void KorvaneSpawnManager::ActivateBlockRoad(int lane) {
    // The sequence indexes freeLanes without a check of its own, so the range is enforced here.
    if (lane < 0 || lane >= kLanes) {
        return;
    }
    StartSequence(BlockRoadSequence(lane));
}

engine::Sequence KorvaneSpawnManager::BlockRoadSequence(int lane) {
    // The lane is closed before the wait so that it can empty during these four seconds. The
    // player's position is read only after the wait, since the car has moved on by then.
    freeLanes[static_cast<std::size_t>(lane)] = SpawnPlacement::kRoadBlockLaneClosed;
    co_await engine::WaitSeconds{4.0f};
    KorvaneObjectsPool* pool = pools.Get();
    engine::Object* object = pool != nullptr ? pool->RequestObject(ObjectType::RoadBlock) : nullptr;
    if (object == nullptr) {
        co_return;
    }
    PlaceInWorld(*object, {KorvaneEnvironment::LaneX(lane), 0.0f, PlayerZ() + SpawnPlacement::kPlacementAhead},
                 engine::Quaternion::Euler({0.0f, SpawnPlacement::RoadBlockYaw(lane), 0.0f}));
    SetKind(*object, ObjectType::RoadBlock);
    Track(*object);
    ++counters.roadBlocks;
    // Traffic in the lane is warned only once the block really stands there; if the pool had none,
    // the sequence has already ended.
    AvoidLaneForRoadWork(lane);
}

// ---- Pursuers ---------------------------------------------------------------------------------------------------

void KorvaneSpawnManager::ActivateBadGuy(KorvaneEnemiesManager::EnemyData data) {
    FindReferences();
    engine::Log::Debug(kLog, "ActivateBadGuy " + std::string(KorvaneObjectsPool::NameOf(data.type)) +
                                (data.enterStyle == EnterStyle::FromBehind ? " from behind x" : " from the front x") +
                                std::to_string(data.quantity) + " at run distance " +
                                std::to_string(static_cast<int>(RunDistance())) + " m");
    // There is a single helicopter, so quantity and enter style have no effect for it.
    if (data.type == ObjectType::Helicopter) {
        PlaceHelicopter();
        return;
    }
    KorvaneObjectsPool* pool = pools.Get();
    if (pool == nullptr) {
        return;
    }
    for (int i = 0; i < data.quantity; ++i) {
        if (engine::Object* object = pool->RequestObject(data.type)) {
            PlacePursuer(*object, data.type, data.enterStyle, i, data.quantity);
        }
    }
}

// Sets up one car of a pursuer group. Enter style, turn, position and lane are all in place before
// Initialize is sent, so its receivers can rely on them. The index sets the car apart within its
// group, in its turn and in its entry position.
void KorvaneSpawnManager::PlacePursuer(engine::Object& object, ObjectType kind, EnterStyle style, int index, int quantity) {
    if (auto* police = object.GetComponent<faces::IPoliceBehaviour>()) {
        police->SetEnterStyle(style);
        police->SetMyTurn(PursuerSchedule::Turn(index, quantity));
    }
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* player = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    const engine::Vector3 carPosition = player != nullptr ? player->GetTransform().Position() : engine::Vector3{};
    PlaceInWorld(object, PursuerSchedule::EnterPosition(style, carPosition, index), engine::Quaternion::Identity());
    if (style == EnterStyle::FromBehind) {
        object.SendMessage("InitializeDistance", index, engine::SendOptions::DontRequireReceiver);
    }
    SetKind(object, kind);
    if (auto* car = object.GetComponent<faces::IOpponentKinematics>()) {
        // Both the free lane and the player's lane are passed on, and either can be -1. Lane has
        // to settle on a usable one, because unlike ordinary traffic a pursuer isn't dropped when
        // the road is full.
        const int freeLane = ChooseFreeLane(true, false);
        const KorvaneGameplay* race = gameplayManager.Get();
        car->SetCurrentLane(PursuerSchedule::Lane(freeLane, race != nullptr ? race->PlayerKinematics().CurrentLane() : -1, random));
        object.SendMessage("OnReset", engine::SendOptions::DontRequireReceiver);
    }
    object.SendMessage("Initialize", true, engine::SendOptions::DontRequireReceiver);
    Track(object);
    if (kind == ObjectType::Police) {
        ++counters.policeSpawned;
    }
}

// Reuses the helicopter already held in the handle, so a second activation restarts it and doesn't
// bring another. It isn't entered in opponents: the despawn pass and the resurrection leave it
// alone, and only DestroyAllObjects returns it.
void KorvaneSpawnManager::PlaceHelicopter() {
    engine::Object* helicopter = helicopterOpponent.Get();
    if (helicopter == nullptr) {
        KorvaneObjectsPool* pool = pools.Get();
        helicopter = pool != nullptr ? pool->RequestObject(ObjectType::Helicopter) : nullptr;
    }
    if (helicopter == nullptr) {
        return;
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        helicopter->SetParent(&level->GetObject(), false);
    }
    // A helicopter kept from an earlier activation may have been switched off in the meantime.
    helicopter->SetActive(true);
    helicopter->GetTransform().SetRotation(engine::Quaternion::Identity());
    SetKind(*helicopter, ObjectType::Helicopter);
    if (auto* car = helicopter->GetComponent<faces::IOpponentKinematics>()) {
        const int freeLane = ChooseFreeLane(true, false);
        const KorvaneGameplay* race = gameplayManager.Get();
        car->SetCurrentLane(PursuerSchedule::Lane(freeLane, race != nullptr ? race->PlayerKinematics().CurrentLane() : -1, random));
        helicopter->SendMessage("OnReset", engine::SendOptions::DontRequireReceiver);
    }
    helicopter->SendMessage("Initialize", true, engine::SendOptions::DontRequireReceiver);
    helicopterOpponent = helicopter->GetHandle();
}

// Passes the chase on from the car with the given turn to those next in line. The turns were
// assigned in PlacePursuer. Cars already back in the pool can still be listed with an old turn,
// which is why inactive ones are skipped.
void KorvaneSpawnManager::ActivateNextPoliceCar(int turn) {
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        engine::Object* object = opponents[i].Get();
        if (object == nullptr || !object->ActiveInHierarchy() || KindOf(*object) != ObjectType::Police) {
            continue;
        }
        const auto* police = object->GetComponent<faces::IPoliceBehaviour>();
        if (police != nullptr && PursuerSchedule::NextInLine(police->MyTurn(), turn)) {
            object->SendMessage("ActivatePolice", engine::SendOptions::DontRequireReceiver);
        }
    }
}

void KorvaneSpawnManager::OnTankActivated(bool on) {
    KorvaneEnvironment* environment = environmentManager.Get();
    if (environment == nullptr) {
        return;
    }
    if (!on) {
        environment->currentTrafficDirection = backupLanesConfig;
        return;
    }
    // A second tank keeps the layout from before the first.
    if (!PursuerSchedule::IsTankLayout(backupLanesConfig)) {
        backupLanesConfig = environment->currentTrafficDirection;
    }
    environment->currentTrafficDirection = PursuerSchedule::TankLayout(environment->currentEnvironment);
}

// Goes by index from the end, so a handler that removes its own entry doesn't make the loop skip
// another car.
void KorvaneSpawnManager::SendToTraffic(std::string_view message) {
    for (std::size_t i = opponents.size(); i-- > 0;) {
        engine::Object* object = opponents[i].Get();
        if (object != nullptr && KindOf(*object) == ObjectType::TrafficVehicle) {
            object->SendMessage(message, engine::SendOptions::DontRequireReceiver);
        }
    }
}

// The body is defined in this source file, so only code here can instantiate it implicitly.
template <class A>
void KorvaneSpawnManager::SendToTraffic(std::string_view message, const A& arg) {
    for (std::size_t i = opponents.size(); i-- > 0;) {
        engine::Object* object = opponents[i].Get();
        if (object != nullptr && KindOf(*object) == ObjectType::TrafficVehicle) {
            object->SendMessage(message, arg, engine::SendOptions::DontRequireReceiver);
        }
    }
}

void KorvaneSpawnManager::OnTankShot(bool right) { SendToTraffic("OnTankShot", right); }

void KorvaneSpawnManager::OnPauseChangeLaneUpdate() { SendToTraffic("OnPauseChangeLaneUpdate"); }

// Takes the first fitting car in the order of opponents, which is the order of placement; the
// distances of several candidates aren't compared. Returns false if none fits.
bool KorvaneSpawnManager::ShotNearestTrafficVehicle(bool right, float minimum, float maximum) {
    const float playerZ = PlayerZ();
    for (const auto& handle : opponents) {
        engine::Object* object = handle.Get();
        const auto* car = object != nullptr ? object->GetComponent<faces::IOpponentKinematics>() : nullptr;
        if (car == nullptr || car->IsExploded()) {
            continue;
        }
        const ObjectType kind = KindOf(*object);
        if (kind != ObjectType::Police && kind != ObjectType::TrafficVehicle) {
            continue;
        }
        const float ahead = object->GetTransform().Position().z - playerZ;
        // A car in the centre lane is on neither side and can't be hit by a shot to the left or
        // the right.
        const bool side = right ? car->CurrentLane() > SpawnPlacement::kCentreLane : car->CurrentLane() < SpawnPlacement::kCentreLane;
        // The bounds are exclusive, and 500 caps the range whatever the caller asks for: with a
        // minimum of 20 and a maximum of 600, a car 550 ahead is passed over.
        if (ahead < 500.0f && ahead > minimum && ahead < maximum && side) {
            object->SendMessage("OnOpponentDestroyed", engine::SendOptions::DontRequireReceiver);
            return true;
        }
    }
    return false;
}

// ---- Despawning, once per frame -----------------------------------------------------------------------------------

void KorvaneSpawnManager::Update() {
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->UpdateSkippableTutorialTimer();
    }
    const float dt = TimeManager::Master().DeltaTime();
    // Removal runs at its own pace and not in every frame, whereas the lane timers below must be
    // lowered by each frame's time to stay right.
    if (despawner.PassDue(dt)) {
        DespawnPass();
    }
    SpawnPlacement::CountDown(freeLanes, dt);
}

// Examines one slice of opponents per pass, so the cost stays bounded however full the road is. An
// object may therefore outstay its limit until its slice comes round.
void KorvaneSpawnManager::DespawnPass() {
    const std::optional<Despawner::Range> range = despawner.NextRange(static_cast<int>(opponents.size()), carsEvaluatedPerFrame);
    if (!range.has_value()) {
        return;
    }
    const float playerZ = PlayerZ();
    // From the end of the range, so a removal leaves the indices still to examine in place.
    for (int i = range->end - 1; i >= range->begin; --i) {
        engine::Object* object = opponents[static_cast<std::size_t>(i)].Get();
        if (object == nullptr || !object->ActiveInHierarchy()) {
            // Destroyed, or back in its pool by itself (collected, crushed, passed by).
            opponents.erase(opponents.begin() + i);
            continue;
        }
        if (ShouldRemove(*object, playerZ)) {
            RemoveAt(static_cast<std::size_t>(i));
        }
    }
}

// Collects what Decide needs to know about the object and asks for a verdict. It isn't a pure
// query: a pursuer that is to go is told so by message, so call it only when a true result is
// followed by the removal.
bool KorvaneSpawnManager::ShouldRemove(engine::Object& object, float playerZ) const {
    Despawner::Subject subject;
    subject.kind = KindOf(object);
    subject.position = object.GetTransform().Position();
    subject.turboBonusInTurbo = subject.kind == ObjectType::BonusTurbo && InTurbo();
    // Marked as a pursuer even if it may not leave yet, so that Decide can tell it from ordinary
    // traffic.
    if (const auto* police = object.GetComponent<faces::IPoliceBehaviour>()) {
        subject.pursuer = true;
        subject.pursuerMayLeave = police->CanBeDestroyed();
    }
    if (const auto* car = object.GetComponent<faces::IOpponentKinematics>()) {
        subject.minDistanceFromPlayer = car->MinDistanceFromFromPlayer();
        subject.distanceFromPlayer = car->CurrentDistanceFromFromPlayer();
    }
    subject.hasBody = object.GetComponent<engine::Rigidbody>() != nullptr;
    const Despawner::Verdict verdict = Despawner::Decide(subject, playerZ, static_cast<float>(objectDistanceForRemoving));
    if (verdict == Despawner::Verdict::RemovePursuer) {
        object.SendMessage("DectivatePolice", engine::SendOptions::DontRequireReceiver);
    }
    return verdict != Despawner::Verdict::Keep;
}

void KorvaneSpawnManager::ReturnToPool(engine::Object& object) {
    KorvaneObjectsPool* pool = pools.Get();
    if (pool == nullptr) {
        return;
    }
    // Explosions are reported first, while the object is still in use, and the object itself goes
    // back after that. Its kind is read from the marker, so the marker must still be the one set
    // at placement.
    pool->NotifyDestroyingExplosion(&object);
    pool->NotifyDestroyingParent(object, KindOf(object));
}

// The entry is erased before the object goes back, so code that runs during the return no longer
// finds it in the list. The index isn't checked, and a handle that has expired just loses its
// entry.
void KorvaneSpawnManager::RemoveAt(std::size_t index) {
    engine::Object* object = opponents[index].Get();
    opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(index));
    if (object != nullptr) {
        ReturnToPool(*object);
    }
}

void KorvaneSpawnManager::DestroyAllObjects() {
    if (KorvaneObjectsPool* pool = pools.Get()) {
        pool->NotifyDestroyingExplosion(nullptr);
    }
    // Ends for certain, because RemoveAt erases one entry in each round even if its object is
    // gone. Taking the last one avoids shifting the rest.
    while (!opponents.empty()) {
        RemoveAt(opponents.size() - 1);
    }
    lastOpponentSpawn.Reset();
    // The helicopter goes back to its pool; it stops its spotlight and its flight when deactivated.
    if (engine::Object* helicopter = helicopterOpponent.Get(); helicopter != nullptr && pools.Get() != nullptr) {
        pools.Get()->NotifyDestroyingParent(*helicopter, ObjectType::Helicopter);
    }
    helicopterOpponent.Reset();
}

// ---- Special vehicles and trucks ------------------------------------------------------------------------------------

void KorvaneSpawnManager::ResetAvailableSpecialVehicles() {
    currentSpecialVehiclesIdx = 0;
    availableSpecialVehicles.clear();
    UnlockingManager& unlocking = UnlockingManager::Instance();
    for (int i = 0; i < UnlockingManager::SpecialCarsNumber(); ++i) {
        const auto vehicle = static_cast<TrasformType>(i);
        if (!unlocking.IsCarLocked(vehicle)) {
            availableSpecialVehicles.push_back(vehicle);
        }
    }
    // A Fisher-Yates shuffle: with four entries, k is drawn from 0 to 3 and swapped with slot 3,
    // then from 0 to 2 and swapped with slot 2, and so on. The upper bound of Range must be
    // exclusive, or k could point past the part still to shuffle.
    for (std::size_t n = availableSpecialVehicles.size(); n >= 2; --n) {
        const auto k = static_cast<std::size_t>(specialVehiclesRandom.Range(0, static_cast<int>(n)));
        std::swap(availableSpecialVehicles[k], availableSpecialVehicles[n - 1]);
    }
}

// Without a favoured vehicle it draws like a bag: each draw leaves the list, which is refilled
// when empty, and a direct repeat is avoided where there is a choice. With a favoured vehicle it
// makes a weighted draw and leaves the list unchanged.
KorvaneSpawnManager::TrasformType KorvaneSpawnManager::GetNextSpecialVehicles() {
    if (availableSpecialVehicles.empty()) {
        ResetAvailableSpecialVehicles();
    }
    const int count = static_cast<int>(availableSpecialVehicles.size());
    // Nothing unlocked at all: the bigfoot, which every truck can carry.
    if (count == 0) {
        return TrasformType::Bigfoot;
    }
    if (moreSpecialVehicle == TrasformType::None) {
        int i = specialVehiclesRandom.Range(0, count);
        if (lastSpecialVehiclesSpawned != TrasformType::None && availableSpecialVehicles[static_cast<std::size_t>(i)] == lastSpecialVehiclesSpawned) {
            // Steps to a neighbour when the draw would repeat the last vehicle. With three
            // entries, index 2 becomes 1 and index 0 becomes 1. With a single entry the step gives
            // -1, which the clamp below turns back into 0, so the repeat is accepted.
            i = i + 1 < count ? i + 1 : i - 1;
            lastSpecialVehiclesSpawned = TrasformType::None;
        }
        i = std::max(i, 0);
        currentSpecialVehiclesIdx = i;
        const TrasformType vehicle = availableSpecialVehicles[static_cast<std::size_t>(i)];
        availableSpecialVehicles.erase(availableSpecialVehicles.begin() + i);
        lastSpecialVehiclesSpawned = vehicle;
        if (availableSpecialVehicles.empty()) {
            ResetAvailableSpecialVehicles();
        }
        return vehicle;
    }
    // The favoured vehicle gets its share; the others split the rest. A single vehicle is simply that one
    // (the others' share would divide by zero).
    if (count == 1) {
        return availableSpecialVehicles.front();
    }
    // With three vehicles and a forced share of 40, the other two get 30 each. A draw r of 55
    // passes a favoured first vehicle, as 40 isn't above 55, and takes the second at 70.
    const float others = (100.0f - percentageForceSpecialVehicle) / static_cast<float>(count - 1);
    // The cap keeps r below 100 even if Value returns exactly 1, so that a full sum of 100 still
    // exceeds it.
    const float r = 100.0f * std::min(specialVehiclesRandom.Value(), 0.99999994f);
    float sum = 0.0f;
    for (const TrasformType vehicle : availableSpecialVehicles) {
        sum += vehicle == moreSpecialVehicle ? percentageForceSpecialVehicle : others;
        if (sum > r) {
            return vehicle;
        }
    }
    // Reached when the shares don't add up to more than r. If the favoured vehicle is locked, the
    // three others at 30 make only 90, and draws from 90 upwards end here. Rounding in the sum can
    // do the same.
    return TrasformType::Bigfoot;
}

void KorvaneSpawnManager::MoreTrucksActivated(float multiplier) {
    // A second activation would scale the distances again, and a single deactivation could then no
    // longer restore them.
    if (moreTrucks) {
        return;
    }
    currentTruckMultiplier = multiplier;
    nextTruckLane = ChooseFreeLane(false, true);
    const float carZ = PlayerZ();
    for (SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.type == ObjectType::TruckTurbo) {
            // Saved before the scaling because the next due point needs the multiplier applied
            // once. With an end minimum of 2000 and a multiplier of 0.5, the point lies 1000
            // ahead; using the scaled value would give 500.
            const float oldEndMin = rule.endMinSpawnDistance;
            rule.startMinSpawnDistance *= multiplier;
            rule.endMinSpawnDistance *= multiplier;
            rule.newObjectDistance = carZ + multiplier * oldEndMin;
        }
    }
    for (float& due : schedule.nextTruckSpawnPosition) {
        due *= multiplier;
    }
    // The old value has to be saved before the next line overwrites it, as the deactivation
    // restores it from here.
    backupTruckMultiplier = helicopterMultiplier;
    helicopterMultiplier = 10.0f * multiplier;
    moreTrucks = true;
}

void KorvaneSpawnManager::MoreTrucksDectivated() {
    // A multiplier of zero is treated as 1, so the divisions below stay defined.
    const float m = currentTruckMultiplier != 0.0f ? currentTruckMultiplier : 1.0f;
    const float carZ = PlayerZ();
    for (SpawnableObjectClass& rule : objectsToSpawn) {
        if (rule.type == ObjectType::TruckTurbo) {
            rule.startMinSpawnDistance /= m;
            rule.endMinSpawnDistance /= m;
            // Uses the end minimum after it has been divided back, so the next turbo truck follows
            // the normal spacing: 1000 divided by 0.5 puts it 2000 ahead.
            rule.newObjectDistance = carZ + rule.endMinSpawnDistance;
        }
    }
    for (float& due : schedule.nextTruckSpawnPosition) {
        due /= m;
    }
    // Undone once: a second undo must not divide the spacings again.
    currentTruckMultiplier = 1.0f;
    moreTrucks = false;
    helicopterMultiplier = backupTruckMultiplier;
}
