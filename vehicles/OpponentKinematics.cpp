/*
 * Drives one traffic or pursuit car along a five-lane road and handles its lane changes, contacts
 * and destruction. Awake gathers handles and tuning, Start seeds the random stream and OnReset
 * readies the car for a run; MyFixedUpdate then steers the body towards currentLane, so changing
 * that one number is what moves a car sideways. Collisions are boiled down to a snapshot, judged
 * by OpponentCollisionRules and carried out by ApplyCollision, while trigger contacts with the
 * player go through PlayerTrigger. The exploded and wandering flags end the steering until OnReset
 * clears them.
 */
#include "vehicles/OpponentKinematics.h"

#include "vehicles/PoliceBehaviour.h"
#include "vehicles/SeekForPlayerBehaviour.h"
#include "vehicles/detail/OpponentCollisionRules.h"

#include "race/objects/BonusBehaviour.h"
#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/TimeManager.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/KorvaneSingleRunMissionsTypes.h"
#include "faces/Face.h"
#include "faces/GameLayers.h"
#include "faces/IPlayerKinematics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using Constraints = engine::Rigidbody::Constraints;
using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
using ObjectType = KorvaneObjectsPool::ObjectType;
// Lanes run from 0 to 4. The literal lane numbers in OnTankShot, OnFiretruckHit and
// OnTruckLateralcollision assume five lanes, so they must change along with this constant.
constexpr int kLanes = 5;
constexpr float kProbeLength = 50.0f;

/// The missions count a car a special vehicle destroyed, and whether it drove on an oncoming lane.
void SpecialVehicleDestroyed(gamedata::CarId vehicle, int lane) {
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->OnDestroyCarsSpecialWrongLane(vehicle, lane);
        missions->OnDestroyCarsSpecialVehicle(vehicle);
    }
}

// Leaves the body free along x and z only. With all rotation frozen, a bump cannot tip or spin the
// car, and its heading comes from MoveRotation in MyFixedUpdate. The explosion paths lift these
// limits so that a wreck can tumble; OnReset puts them back.
Constraints Driving() {
    return Constraints::FreezePositionY | Constraints::FreezeRotationX | Constraints::FreezeRotationY |
           Constraints::FreezeRotationZ;
}

std::uint32_t ProbeMask() {
    std::uint32_t ignore = (1u << engine::PhysicsLayers::kIgnoreRaycast) | (1u << GameLayers::kBlocks) |
                           (1u << GameLayers::kBonus) | (1u << GameLayers::kPlayer);
    return engine::PhysicsLayers::kDefaultRaycastLayers & ~ignore;
}

}  // namespace

// Lists what a copy takes over besides the base classes, mainly tuning. A member of this class
// left out of the list starts at its default instead, so a new tuning field has to be added here
// or copies will silently lose it. Handles such as rb are filled by each copy's own Awake.
OpponentKinematics::OpponentKinematics(const OpponentKinematics& other)
    : faces::IOpponentKinematics(other),
      OpponentKinematicsTypes(other),
      vehicleId(other.vehicleId),
      forwardAcc(other.forwardAcc),
      maxSpeed(other.maxSpeed),
      maxSpeedBackwards(other.maxSpeedBackwards),
      grip(other.grip),
      sideAcc(other.sideAcc),
      sideAcc2(other.sideAcc2),
      laneDelta(other.laneDelta),
      laneDelta2(other.laneDelta2),
      rotCoeff(other.rotCoeff),
      arrowChangeLaneTime(other.arrowChangeLaneTime),
      blinkArrowTime(other.blinkArrowTime),
      minChangeLaneDistance(other.minChangeLaneDistance),
      maxChangeLaneDistance(other.maxChangeLaneDistance),
      isTruck(other.isTruck),
      tunnelLights(other.tunnelLights),
      currentMaxSpeed(other.currentMaxSpeed) {}

OpponentKinematics::~OpponentKinematics() = default;

// ---- Waking and resetting ---------------------------------------------------------------------------------

void OpponentKinematics::Awake() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        rb = body->HandleAs<engine::Rigidbody>();
    }
    currentMaxSpeed = maxSpeed;
    startPosition = GetTransform().Position();
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
    }
    backupSideAcc = sideAcc;
    if (engine::Object* left = GetObject().Find("arrow_left")) {
        arrowLeft = left->GetHandle();
        if (engine::Object* right = GetObject().Find("arrow_right")) {
            arrowRight = right->GetHandle();
        }
    }
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        const auto crash = data->GetCrashData();
        coinsForCrashNormal = crash[0];
        coinsForCrashSpecial = crash[1];
        const auto& physics = data->GetOpponentPhysicData("opponent");
        // A top speed of zero or less is taken as no usable record, and the values from the
        // template stay.
        if (physics.maxSpeed > 0.0f) {
            forwardAcc = physics.acceleration;
            maxSpeed = physics.maxSpeed;
            maxSpeedBackwards = physics.maxSpeedWrongDirection;
            sideAcc = physics.sideAcceleration;
        }
    }
}

// Registration goes through the handle that Awake stored, so Awake has to run first; with an empty
// handle the car is not listed. Together with OnDisable this ties the spawner's list to the
// enabled cars.
void OpponentKinematics::OnEnable() {
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->Opponents().Add(*this);
    }
}

void OpponentKinematics::OnDisable() {
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->Opponents().Remove(*this);
    }
}

void OpponentKinematics::Start() {
    // Pooled copies of one template would all draw the same numbers: each car draws from its own stream.
    // Named on the stack: a pooled car starts in the middle of a race frame.
    std::array<char, 128> name{};
    // snprintf returns the length the full text would have had, which can exceed the buffer for a
    // long object name, or a negative value on error. The clamp brings a result of 200 down to
    // 127, the characters that fit before the terminator, and turns an error into an empty name.
    const int length = std::snprintf(name.data(), name.size(), "OpponentKinematics.%s", GetObject().Name().c_str());
    random = engine::RandomStream(std::string_view(name.data(), static_cast<std::size_t>(std::clamp(length, 0, 127))));
    // Comes after the seeding because OnReset already draws from the stream.
    OnReset();
}

engine::Rigidbody* OpponentKinematics::OpponentRigidbody() const { return rb.Get(); }

KorvaneGameplay* OpponentKinematics::Gameplay() const { return gameplayManager.Get(); }

float OpponentKinematics::Now() const {
    return TimeManager::Master().TotalTime();
}

engine::Object* OpponentKinematics::Player() {
    if (playerRef.Get() == nullptr) {
        if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            playerRef = player->GetHandle();
        }
    }
    return playerRef.Get();
}

bool OpponentKinematics::InWrongDirection(int lane) const {
    const KorvaneGameplay* gameplay = Gameplay();
    return gameplay != nullptr && gameplay->IsInWrongDirection(lane);
}

// Signed distance along z, positive while this car is in front. It reads the cached handle and
// does no search itself, so it gives 0 until Player() has found the player, the same answer as for
// a car level with it.
float OpponentKinematics::CurrentDistanceFromFromPlayer() const {
    const engine::Object* player = playerRef.Get();
    return player != nullptr ? GetTransform().Position().z - player->GetTransform().Position().z : 0.0f;
}

// Brings the car to a driving state in currentLane. The lane must be set before the call, since it
// decides the direction, speed cap and x position. Along the road the car stays where the caller
// put it, apart from one step's travel.
void OpponentKinematics::OnReset() {
    GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    forwardDirectionOnLane = 1;
    if (IsBadGuy()) {
        // A pursuer keeps the cap its behaviour set.
    } else if (InWrongDirection(currentLane)) {
        forwardDirectionOnLane = -1;
        currentMaxSpeed = maxSpeedBackwards;
    } else {
        currentMaxSpeed = maxSpeed;
    }
    isDead = false;
    exploded = false;
    wandering = false;
    prevLane = currentLane;
    engine::Rigidbody* body = rb.Get();
    const float fixedStep = GetObject().GetWorld().GetTime().FixedDeltaTime();
    engine::Vector3 p = GetTransform().Position();
    p.x = KorvaneEnvironment::LaneX(currentLane);
    p.z += currentMaxSpeed * kToMetersPerSecs * fixedStep;
    GetTransform().SetPosition(p);
    GetTransform().SetRotation(engine::Quaternion::LookRotation({0.0f, 0.0f, static_cast<float>(forwardDirectionOnLane)}));
    if (body != nullptr) {
        body->SetPosition(p);
        body->SetRotation(GetTransform().Rotation());
        body->SetVelocity({0.0f, 0.0f, currentMaxSpeed * static_cast<float>(forwardDirectionOnLane) * kToMetersPerSecs});
        body->SetAngularVelocity({});
        body->SetUseGravity(false);
        body->SetConstraints(Driving());
    }
    // -1 means no collision yet. PlayerTrigger tests for exactly this value, so another negative
    // number would not do.
    lastCollisionTime = -1.0f;
    backCollisionTime = -1.0f;
    if (auto* collider = GetComponent<engine::Collider>()) {
        collider->SetIsTrigger(false);
        collider->SetEnabled(true);
    }
    minPlayerDistance = std::numeric_limits<float>::max();
    ResetLanePlan();
    laneAlreadyChanged = true;
    // ResetLanePlan turns canChangeLane on, so this has to follow it for the default to be a car
    // that keeps its lane; the draw below may turn it on again.
    canChangeLane = false;
    changeLaneTime = -1.0f;
    forceChangeLane = false;
    isChangingLaneCollision = false;
    sideAcc = backupSideAcc;
    const KorvaneEnvironment* environment =
        Gameplay() != nullptr ? Gameplay()->EnvironmentManager() : nullptr;
    const bool allForward = environment == nullptr ||
                            environment->currentTrafficDirection == KorvaneEnvironment::TrafficDirectionConfiguration::AllForward;
    // About one draw in five gives the car a plan to change lanes. The draw stands first in the
    // condition, so a reset uses up a number for trucks and pursuers too; moving it would shift
    // the later draws of the stream. A car refused here can still be moved by
    // ChangeLaneForRoadWorks unless it is a truck.
    if (random.Range(0, 100) >= 81 && !isTruck && allForward && !IsBadGuy()) {
        changeLaneDistance = random.Range(minChangeLaneDistance, maxChangeLaneDistance);
        laneAlreadyChanged = false;
        changeLaneArrowTimer = arrowChangeLaneTime;
        blinkArrowTimer = blinkArrowTime;
        canChangeLane = true;
    }
    GetObject().BroadcastMessage("ActivateShadow", true, engine::SendOptions::DontRequireReceiver);
    // The lights are off, and on in Asia, whose road runs through tunnels (sent, so the car's other parts hear it).
    OnActivateLights(false);
    const KorvaneEnvironment* here = Gameplay() != nullptr ? Gameplay()->EnvironmentManager() : nullptr;
    if (here != nullptr && here->currentEnvironment == KorvaneEnvironment::Environments::Asia) {
        GetObject().SendMessage("OnActivateLights", true, engine::SendOptions::DontRequireReceiver);
    }
}

PoliceBehaviour* OpponentKinematics::Police() const { return GetComponent<PoliceBehaviour>(); }

bool OpponentKinematics::IsBadGuy() const { return Police() != nullptr; }

bool OpponentKinematics::CanBeDestroyed() const {
    const PoliceBehaviour* police = Police();
    return police != nullptr && police->CanBeDestroyed();
}

// ResetBadGuy goes out first because OnReset keeps and uses a pursuer's existing speed cap.
// OnStartGame runs last and overrides OnReset's placement: the car ends up at startPosition,
// facing forward and at rest, rather than rolling in its lane.
void OpponentKinematics::OnResetVehicle() {
    if (Police() != nullptr) {
        GetObject().SendMessage("ResetBadGuy", engine::SendOptions::DontRequireReceiver);
    }
    OnReset();
    OnStartGame();
}

static void OnStartGameBody(engine::Rigidbody& body, engine::Vector3 at) {
    body.SetPosition(at);
    body.SetRotation(engine::Quaternion::Identity());
    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetConstraints(Driving());
}

void OpponentKinematics::OnStartGame() {
    lastCollisionTime = lastLateralCollisionTime = lastFxCollisionTime = -1.0f;
    GetTransform().SetPosition(startPosition);
    GetTransform().SetRotation(engine::Quaternion::Identity());
    if (engine::Rigidbody* body = rb.Get()) {
        OnStartGameBody(*body, startPosition);
    }
}

void OpponentKinematics::OnActivateLights(bool on) {
    for (const auto& light : tunnelLights) {
        if (engine::Object* object = light.Get()) {
            object->SetActive(on);
        }
    }
}

// Sets currentMaxSpeed as well as maxSpeed, because OnReset leaves a pursuer's cap alone and would
// not copy the new top speed across.
void OpponentKinematics::SetupBadGuyParameters(float acceleration, float topSpeed) {
    forwardAcc = acceleration;
    maxSpeed = topSpeed;
    currentMaxSpeed = topSpeed;
}

// ---- The per-step motion ---------------------------------------------------------------------------------------

void OpponentKinematics::MyFixedUpdate() {
    engine::Rigidbody* body = rb.Get();
    if (body == nullptr) {
        return;
    }
    const engine::Vector3 p = body->Position();
    if (wandering && !exploded && std::fabs(p.x) > 8.0f) {
        DestructionReward(coinsForCrashSpecial);
        ExplodeAtFront();
    }
    if (exploded || wandering) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const float laneX = KorvaneEnvironment::LaneX(currentLane);
    // Within half a unit of the lane's centre counts as arrived. When both flags are set they
    // clear on separate steps: first the planned change ends and the police part is told, and the
    // collision flag goes on a later step.
    if (std::fabs(laneX - p.x) < 0.5f) {
        if (isChangingLane) {
            isChangingLane = false;
            if (PoliceBehaviour* police = Police()) {
                police->OnChangeLaneEnd();
            }
        } else {
            isChangingLaneCollision = false;
        }
    }
    if (const engine::Object* player = Player()) {
        minPlayerDistance = std::min(minPlayerDistance, p.z - player->GetTransform().Position().z);
    }
    const engine::Vector3 v = body->Velocity();
    const KorvaneGameplay* gameplay = Gameplay();
    const bool bonusUnderMagnet = GetObject().CompareTag("Bonus") && gameplay != nullptr && gameplay->MagnetActive();
    if (!bonusUnderMagnet) {
        // Steers with two strengths. Outside laneDelta the push is sideAcc, between laneDelta2 and
        // laneDelta it is sideAcc2, and closer in there is none, so the car is not pushed to and
        // fro about the centre. With laneDelta 1 and laneDelta2 0.2, for instance, a car 0.5 to
        // the left of its lane gets sideAcc2 to the right. laneDelta2 must be the smaller one, or
        // its branches are never reached.
        const float dx = laneX - p.x;
        float lateral = 0.0f;
        if (dx > laneDelta) {
            lateral = sideAcc;
        } else if (dx < -laneDelta) {
            lateral = -sideAcc;
        } else if (dx > laneDelta2) {
            lateral = sideAcc2;
        } else if (dx < -laneDelta2) {
            lateral = -sideAcc2;
        }
        // The cap limits the drive and does not brake: a car knocked above it simply gets no more
        // push. The absolute value lets one test serve both directions, as wrong-way cars have a
        // negative v.z.
        const float forward = std::fabs(v.z) > currentMaxSpeed * kToMetersPerSecs
                                  ? 0.0f
                                  : forwardAcc * static_cast<float>(forwardDirectionOnLane) * 10.0f * dt;
        // The mode adds straight to velocity, so each term carries dt itself. The grip term grows
        // with sideways speed and balances the push where v.x equals lateral / grip; a push of 80
        // and a grip of 4 would settle at 20.
        body->AddForce({lateral * dt - grip * v.x * dt, 0.0f, forward}, engine::Rigidbody::ForceMode::VelocityChange);
    }
    if (GetObject().CompareTag("Bonus")) {
        body->MoveRotation(engine::Quaternion::LookRotation(engine::Vector3::Up(), (-engine::Vector3::Forward())));
    } else {
        // Turns the nose into the sideways motion. With v.x at 4 and rotCoeff at 0.05 the look
        // direction is (0.2, 0, 1), about 11 degrees off the road axis; with no sideways speed the
        // car points straight along its lane.
        body->MoveRotation(engine::Quaternion::LookRotation(
            {v.x * rotCoeff, 0.0f, static_cast<float>(forwardDirectionOnLane)}));
    }
    // Runs down the time set through ApplyCollision; as it drops below zero, the steering strength
    // returns to normal. A value of zero or below means that no countdown is running.
    if (backCollisionTime > 0.0f) {
        backCollisionTime -= dt;
        if (backCollisionTime < 0.0f) {
            sideAcc = backupSideAcc;
        }
    }
    // Ends the strong steering that LaneChangeStep switched on and puts out the indicators.
    if (changeLaneTime > 0.0f) {
        changeLaneTime -= dt;
        if (changeLaneTime < 0.0f) {
            ShowArrow(arrowLeft, false);
            ShowArrow(arrowRight, false);
            beginArrowBlink = false;
            beginMovement = false;
            sideAcc = backupSideAcc;
        }
    }
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    const bool inTutorial = tutorial != nullptr && tutorial->TutorialActive();
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    // A planned change waits while a truck is about to appear or the tutorial runs; its timers
    // stand still meanwhile, so it resumes where it stopped.
    if (canChangeLane && (spawner == nullptr || !spawner->TruckWillSpawnShortly()) && !inTutorial) {
        if (!laneAlreadyChanged) {
            LaneChangeStep(dt);
        }
        BlinkArrows(dt);
    }
    // The awaited tutorial car shows its step's popup when the player's car has come close enough.
    if (inTutorial && !tutorial->IsTutorialOnScreen() && !tutorial->TutorialStopped() &&
        tutorial->IsCurrentTutorialCar(GetObject())) {
        using Type = KorvaneTutorialManager::TutorialType;
        const Type next = tutorial->NextTutorial();
        const float threshold = next == Type::SingleSlipstream
                                    ? (KorvaneTutorialManager::TUTORIAL_WITH_SLOWMOTION ? 26.1f : 14.5f)
                                : next == Type::Trucks ? 50.0f
                                                       : 30.0f;
        if (const engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
            if (GetTransform().Position().z - player->GetTransform().Position().z < threshold) {
                tutorial->ShowTutorial();
            }
        }
    }
}

// ---- Lane changes -----------------------------------------------------------------------------------------------

void OpponentKinematics::ShowArrow(engine::Handle<engine::Object>& arrow, bool visible) {
    if (engine::Object* object = arrow.Get()) {
        object->SetActive(visible);
    }
}

// Clears the plan but leaves canChangeLane on, so callers that want the car to stay in its lane
// must turn it off afterwards, as OnReset and OnPauseChangeLaneUpdate do. A target of -1 means
// none, and a negative blink timer keeps BlinkArrows idle.
void OpponentKinematics::ResetLanePlan() {
    canChangeLane = true;
    finalTargetLane = -1;
    laneChoosen = false;
    ShowArrow(arrowLeft, false);
    ShowArrow(arrowRight, false);
    beginArrowBlink = false;
    blinkArrowTimer = -1.0f;
}

// Called by name through the broadcast in LaneChangeStep, so the method name and that string must
// stay the same. A car that has already picked a lane goes on with it; one still waiting drops out
// until OnReset or ChangeLaneForRoadWorks turns canChangeLane on again.
void OpponentKinematics::OnPauseChangeLaneUpdate() {
    if (!laneChoosen) {
        ResetLanePlan();
        canChangeLane = false;
    }
}

// Walks outward from the neighbouring lane, with side +1 for right and -1 for left, and returns
// the farthest lane reached before the first blocked one, or -1 if the neighbour itself is
// blocked. From lane 1 with side +1 and a reach of 2 it tests lanes 2 and 3; if 3 is taken it
// returns 2. In an edge lane facing outward the clamp leaves nothing to test, so the result is -1.
int OpponentKinematics::SideProbe(int side) {
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    const int reach = random.Range(1, 5);
    const int last = std::clamp(currentLane + side * reach, 0, kLanes - 1);
    int target = -1;
    const engine::Vector3 p = GetTransform().Position();
    for (int lane = currentLane + side; side > 0 ? lane <= last : lane >= last; lane += side) {
        const bool free = spawner == nullptr || spawner->LaneIsFree(lane);
        // The ray starts at the car's own z, one unit up and in the middle of the lane under test,
        // so it finds obstacles from there to 50 units along +z.
        const engine::Vector3 origin = p + engine::Vector3::Up() +
                                       engine::Vector3::Right() * (KorvaneEnvironment::LaneX(lane) - p.x);
        if (!free || engine::Physics::Raycast(origin, engine::Vector3::Forward(), kProbeLength, ProbeMask())) {
            break;
        }
        target = lane;
    }
    return target;
}

// Runs a planned change in two phases. The first call that passes the gate picks the target and
// starts the indicator; that call and the later ones count changeLaneArrowTimer down, and once it
// is below zero currentLane switches and the steering does the rest. A timer already below zero
// closes the gate, so a car that found no lane does not try again on its own.
void OpponentKinematics::LaneChangeStep(float dt) {
    const engine::Object* player = Player();
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    const float ahead = player != nullptr ? GetTransform().Position().z - player->GetTransform().Position().z : 0.0f;
    const bool noTruck = spawner == nullptr || spawner->IsTruckOnScreen() <= 0;
    if (!((ahead < changeLaneDistance && noTruck) || forceChangeLane) || changeLaneArrowTimer < 0.0f) {
        return;
    }
    if (!laneChoosen) {
        // Picks a side at random, except that lane 0 can go just right and lane 4 just left. From
        // the inner lanes, the other side is tried if the first gives no target.
        const bool rightFirst = (random.Range(0, 100) > 50 && currentLane != kLanes - 1) || currentLane == 0;
        if (rightFirst) {
            finalTargetLane = SideProbe(+1);
            if (finalTargetLane < 0 && currentLane != 0) {
                finalTargetLane = SideProbe(-1);
            }
        } else {
            finalTargetLane = SideProbe(-1);
            if (finalTargetLane < 0 && currentLane != kLanes - 1) {
                finalTargetLane = SideProbe(+1);
            }
        }
        laneChoosen = true;
        if (!forceChangeLane) {
            // One car changes lanes at a time: the others drop their plans.
            if (const LevelRoot* level = LevelRoot::Instance()) {
                canChangeLane = false;  // not dropped by its own broadcast
                level->GetObject().BroadcastMessage("OnPauseChangeLaneUpdate", engine::SendOptions::DontRequireReceiver);
                canChangeLane = true;
            }
        }
        if (finalTargetLane >= 0) {
            beginArrowBlink = true;
            blinkArrowTimer = blinkArrowTime;
            blinkArrowSide = finalTargetLane >= currentLane ? 1 : -1;
        } else if (forceChangeLane) {
            beginArrowBlink = true;
            blinkArrowTimer = blinkArrowTime;
            // A forced car with no free lane still moves to a neighbour, without checking it. At
            // the edges the step is turned inward: lane 0 with -1 gives 1, and lane 4 with +1
            // gives 3.
            int lane = currentLane + (random.Range(0, 100) > 50 ? 1 : -1);
            if (lane < 0) {
                lane = 1;
            } else if (lane > kLanes - 1) {
                lane = kLanes - 2;
            }
            finalTargetLane = lane;
            blinkArrowSide = finalTargetLane >= currentLane ? 1 : -1;
        }
    }
    changeLaneArrowTimer -= dt;
    if (changeLaneArrowTimer < 0.0f) {
        beginMovement = true;
        if (finalTargetLane >= 0) {
            forceChangeLane = false;
            changeLaneDistance = random.Range(100.0f, 150.0f);
            laneAlreadyChanged = true;
            // One second per lane crossed: from lane 1 to lane 3 both timers become 2. This has to
            // be worked out before currentLane takes the new value, or the difference would be 0.
            changeLaneTime = changeLaneArrowTimer = static_cast<float>(std::abs(currentLane - finalTargetLane));
            currentLane = finalTargetLane;
            sideAcc = 80.0f;
        }
    }
}

// Toggles one arrow each time blinkArrowTime runs out, so a full on-and-off cycle takes about
// twice that. The side was stored when the target was chosen, because once currentLane has
// switched, comparing the two lanes no longer tells it.
void OpponentKinematics::BlinkArrows(float dt) {
    if (blinkArrowTimer < 0.0f || !beginArrowBlink) {
        return;
    }
    blinkArrowTimer -= dt;
    if (blinkArrowTimer < 0.0f) {
        blinkArrowTimer = blinkArrowTime;
        arrowOn = !arrowOn;
        ShowArrow(blinkArrowSide > 0 ? arrowRight : arrowLeft, arrowOn);
    }
}

// Starts a plan afresh, even for a car that had none or had already moved: clearing laneChoosen
// makes LaneChangeStep pick a new target, and the force flag lifts its distance and
// truck-on-screen conditions.
void OpponentKinematics::ChangeLaneForRoadWorks() {
    if (isTruck) {
        return;
    }
    forceChangeLane = true;
    canChangeLane = true;
    laneAlreadyChanged = false;
    laneChoosen = false;
    // The remainder gives each car its own wait, from 0 up to arrowChangeLaneTime: a draw of
    // 0.00007 becomes 7, and with an arrow time of 2 the wait is 1 second. arrowChangeLaneTime
    // must not be zero, since fmod would then give NaN.
    changeLaneArrowTimer = std::fmod(random.Value() * 100000.0f, arrowChangeLaneTime);
}

// In an edge lane the pursuer moves inward, whatever direction was asked and without checking the
// lane. Elsewhere it tries the asked side, or a random one for 0, and then the opposite. If
// neither is free the lane stays, yet isChangingLane is set, so MyFixedUpdate still reports
// OnChangeLaneEnd once the car is near its lane's centre.
void OpponentKinematics::OnChangeLaneBadGuy(int direction) {
    isChangingLane = true;
    if (currentLane == kLanes - 1) {
        currentLane = kLanes - 2;
        return;
    }
    if (currentLane == 0) {
        currentLane = 1;
        return;
    }
    const int d = direction != 0 ? direction : (random.Range(0, 100) <= 50 ? -1 : 1);
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    const auto free = [&](int lane) { return lane >= 0 && lane < kLanes && (spawner == nullptr || spawner->LaneIsFree(lane)); };
    if (free(currentLane + d)) {
        currentLane += d;
    } else if (free(currentLane - d)) {
        currentLane -= d;
    }
}

// Sent by name from another car's ApplyCollision when its contact partner has to give way.
// Ordinary traffic returns to prevLane or, if it is already there, steps aside: lanes 0 and 1 go
// up one and lanes 2 to 4 go down one, so the result stays on the road.
void OpponentKinematics::OnTruckLateralcollision() {
    if (vehicleId == OpponentId::TrafficPolice) {
        currentLane = prevLane;
        if (auto* seek = GetComponent<SeekForPlayerBehaviour>()) {
            seek->SetDeactivateTime(1.0f);
        }
        return;
    }
    if (prevLane != currentLane) {
        currentLane = prevLane;
    } else {
        currentLane += currentLane <= 1 ? 1 : -1;
    }
}

// ---- Rewards and explosions ----------------------------------------------------------------------------------------

void OpponentKinematics::Mission(int missionType) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnGenericMissionEvent", static_cast<MissionType>(missionType),
                                            engine::SendOptions::DontRequireReceiver);
    }
}

void OpponentKinematics::DestroyedCarEvents() const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnDestroyspecificCar", vehicleId, engine::SendOptions::DontRequireReceiver);
    }
    Mission(static_cast<int>(MissionType::DestroyTraffic));
}

void OpponentKinematics::CoinsFlyer(int coins) {
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->CreditCoinsForCollision(GetTransform().Position(), coins, false);
    }
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->CountCrashCoins(coins);
    }
}

void OpponentKinematics::DestructionReward(int coins) {
    CoinsFlyer(coins);
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_EASY, 1.0f);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_MEDIUM, 1.0f);
    }
}

void OpponentKinematics::ExplosionSound() const {
    if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
        fx->PlayFxSoundInPosition(GetTransform().Position(), ObjectType::Explosion);
    }
}

void OpponentKinematics::ExplodeAtFront() { CarExplode(GetTransform().Position() + GetTransform().Forward()); }

// Throws the car with a blast at the given point and a push of 60 along +z, and lifts the
// constraints so that it can tumble. The exploded flag stops the steering and further collision
// handling, and disabling the collider keeps the wreck from hitting others. No coins are paid
// here; that is left to the callers.
void OpponentKinematics::CarExplode(engine::Vector3 point) {
    engine::Rigidbody* body = rb.Get();
    if (body != nullptr) {
        body->AddExplosionForce(30.0f, point, 2.0f, 3.0f, engine::Rigidbody::ForceMode::VelocityChange);
        body->AddForce(engine::Vector3::Forward() * 60.0f, engine::Rigidbody::ForceMode::VelocityChange);
        body->SetConstraints(Constraints::None);
    }
    GetObject().BroadcastMessage("ActivateShadow", false, engine::SendOptions::DontRequireReceiver);
    exploded = true;
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        ExplosionSound();
        pools->RequestEffect(GetTransform(), engine::Vector3::Up(), ObjectType::CarExplosion, true);
    }
    if (auto* collider = GetComponent<engine::Collider>()) {
        collider->SetEnabled(false);
    }
}

// Ends the steering as CarExplode does, but leaves the collider enabled and uses its own push: (0,
// 60, 90) turned about the vertical axis by the angle, so the upward 60 is the same for any angle.
// With angle 0 the car flies along +z.
void OpponentKinematics::OnPlayerEndJump(float angle) {
    const KorvaneGameplay* gameplay = Gameplay();
    CoinsFlyer(gameplay != nullptr && gameplay->IsSpecialCarActive() ? coinsForCrashSpecial : coinsForCrashNormal);
    exploded = true;
    GetObject().BroadcastMessage("ActivateShadow", false, engine::SendOptions::DontRequireReceiver);
    if (engine::Rigidbody* body = rb.Get()) {
        const engine::Vector3 push = engine::Quaternion::AngleAxis(angle, engine::Vector3::Up()).Rotate({0.0f, 2.0f, 3.0f});
        body->SetConstraints(Constraints::None);
        body->AddForceAtPosition(push * 30.0f, body->Position(), engine::Rigidbody::ForceMode::VelocityChange);
    }
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        pools->RequestEffectInPoint(GetTransform().Position(), {}, ObjectType::Sparks);
        pools->RequestEffect(GetTransform(), {}, ObjectType::Explosion, true);
        pools->RequestEffect(GetTransform(), {}, ObjectType::Smoke, true);
    }
    ExplosionSound();
    DestroyedCarEvents();
}

void OpponentKinematics::OnOpponentDestroyed() {
    DestructionReward(coinsForCrashSpecial);
    ExplodeAtFront();
    const KorvaneGameplay* gameplay = Gameplay();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() == KorvaneGameplay::CarId::Tank) {
        if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
            pools->RequestEffectInPoint(GetTransform().Position() + engine::Vector3::Up() * 0.1f, {}, ObjectType::AsphaltCrack);
        }
    }
    if (gameplay != nullptr) {
        SpecialVehicleDestroyed(gameplay->CurrentSpecialCar(), currentLane);
    }
    Mission(static_cast<int>(MissionType::DestroyTraffic));
}

void OpponentKinematics::OnTankShot(bool right) {
    // A shot covers the two outer lanes on its side, 3 and 4 or 0 and 1, so lane 2 is never hit.
    const bool inSide = right ? currentLane >= 3 : currentLane <= 1;
    if (!insideTankShotArea || !inSide) {
        return;
    }
    CoinsFlyer(coinsForCrashSpecial);
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        pools->RequestEffectInPoint(GetTransform().Position(), {}, ObjectType::AsphaltCrack);
    }
    ExplodeAtFront();
}

// The wandering flag makes a repeated hit do nothing. The car is not blown up here: it loses its
// old speed, is thrown sideways and forward and slides unsteered, and MyFixedUpdate explodes it
// and pays the coins once it is more than 8 units from x = 0.
void OpponentKinematics::OnFiretruckHit() {
    if (wandering) {
        return;
    }
    float side = currentLane <= 1 ? -1.0f : currentLane >= 3 ? 1.0f : (random.Range(0, 100) > 50 ? 1.0f : -1.0f);
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetVelocity({});
        body->AddForceAtPosition(engine::Vector3::Right() * side * 20.0f, {}, engine::Rigidbody::ForceMode::Impulse);
        body->AddForce(engine::Vector3::Right() * side * 20.0f + engine::Vector3::Forward() * 60.0f,
                       engine::Rigidbody::ForceMode::VelocityChange);
        // Rotation about y is released, so the car may spin while it stays flat on the road.
        body->SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotationX | Constraints::FreezeRotationZ);
    }
    wandering = true;
    SpecialVehicleDestroyed(KorvaneGameplay::CarId::Firetruck, currentLane);
    Mission(static_cast<int>(MissionType::DestroyTraffic));
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_EASY, 1.0f);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_MEDIUM, 1.0f);
    }
}

// The exploded flag is set without any explosion, as the switch that stops steering and collision
// handling. As a trigger the car no longer blocks others, yet PlayerTrigger can still reach it,
// and its Ufo branch is where the coins are paid.
void OpponentKinematics::OnTrappedByUfo() {
    exploded = true;
    if (auto* collider = GetComponent<engine::Collider>()) {
        collider->SetIsTrigger(true);
    }
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::Forward()));
        body->SetVelocity({});
        body->SetConstraints(Constraints::None);
        body->SetUseGravity(false);
    }
}

// ---- Contacts -------------------------------------------------------------------------------------------------------

bool OpponentKinematics::IsPlayer(const engine::Object& object) const { return object.CompareTag("Player"); }

void OpponentKinematics::OnCollisionEnter(const engine::Collision& collision) {
    using Rules = vehicles::detail::OpponentCollisionRules;
    engine::Object* other = collision.GetObject();
    // Contact 0 is read below and again in ContactEffects, so a collision without contact points
    // must be dropped here.
    if (exploded || other == nullptr || collision.ContactCount() == 0) {
        return;
    }
    const auto* otherCar = other->GetComponent<OpponentKinematics>();
    const bool player = IsPlayer(*other);
    const faces::IPlayerKinematics* car = player ? other->GetComponent<faces::IPlayerKinematics>() : nullptr;
    // Gathers what the decision needs into one snapshot before the car is changed. Decide is given
    // just these values, so a new condition in the rules needs a field filled in here, and its
    // effect belongs in ApplyCollision.
    Rules::Contact contact;
    contact.normalX = collision.GetContact(0).normal.x;
    contact.lane = currentLane;
    contact.lanes = kLanes;
    contact.now = Now();
    contact.isTruck = isTruck;
    contact.isBadGuy = IsBadGuy();
    contact.wandering = wandering;
    contact.changingLaneCollision = isChangingLaneCollision;
    contact.wrongDirection = InWrongDirection(currentLane);
    contact.lastCollisionTime = lastCollisionTime;
    contact.lastLateralCollisionTime = lastLateralCollisionTime;
    contact.backCollisionTime = backCollisionTime;
    contact.otherIsPlayer = player;
    contact.otherIsTruck = otherCar != nullptr && otherCar->IsTruck();
    contact.otherIsBadGuy = otherCar != nullptr && otherCar->IsBadGuy();
    contact.otherIsMine = other->Name().find("mine") != std::string::npos;
    contact.playerJumping = car != nullptr && car->IsJumping();
    contact.playerDead = car != nullptr && car->PlayerIsDead();
    ApplyCollision(Rules::Decide(contact), collision, *other);
}

// Carries out a decision in a fixed order. Empty optionals and false flags leave the car as it is,
// so a response fills in just what changes. The body is stopped before the explosion and the
// impulses, because stopping it later would wipe out their motion.
void OpponentKinematics::ApplyCollision(const vehicles::detail::OpponentCollisionRules::Response& r,
                                        const engine::Collision& collision, engine::Object& other) {
    using Rules = vehicles::detail::OpponentCollisionRules;
    if (r.moveAwayTrafficMission) {
        Mission(static_cast<int>(MissionType::MoveAwayTraffic));
    }
    if (r.bumpOnTrafficMission) {
        Mission(static_cast<int>(MissionType::BumpOnTraffic));
    }
    if (r.destroyTrafficMission) {
        Mission(static_cast<int>(MissionType::DestroyTraffic));
    }
    if (r.tellOtherLateral) {
        other.SendMessage("OnTruckLateralcollision", engine::SendOptions::DontRequireReceiver);
    }
    // As a trigger the car no longer stops the player who comes down on it; OnPlayerEndJump then
    // flings it away.
    if (r.letJumperOver) {
        if (auto* collider = GetComponent<engine::Collider>()) {
            collider->SetIsTrigger(true);
        }
        OnPlayerEndJump(0.0f);
    }
    backCollisionTime = r.backCollisionTime.value_or(backCollisionTime);
    lastCollisionTime = r.lastCollisionTime.value_or(lastCollisionTime);
    lastLateralCollisionTime = r.lastLateralCollisionTime.value_or(lastLateralCollisionTime);
    lateralCollisionTime = r.lateralCollisionTime.value_or(lateralCollisionTime);
    if (r.sideAcc == Rules::SideAcc::Restore) {
        sideAcc = backupSideAcc;
    } else if (r.sideAcc == Rules::SideAcc::Wobble) {
        sideAcc = Rules::kWobbleSideAcc;
    }
    if (r.lane.has_value()) {
        currentLane = *r.lane;
        isChangingLaneCollision = true;
    }
    if (r.destroyedCarEvents) {
        DestroyedCarEvents();
    }
    if (r.reward) {
        DestructionReward(coinsForCrashNormal);
    }
    engine::Rigidbody* body = rb.Get();
    if (r.stopBody && body != nullptr) {
        body->SetVelocity({});
    }
    if (r.explode) {
        ExplodeAtFront();
    }
    if (r.impulseX != 0.0f && body != nullptr) {
        body->AddForce(engine::Vector3::Right() * r.impulseX, engine::Rigidbody::ForceMode::Impulse);
    }
    if (r.knockImpulse && body != nullptr) {
        body->AddForce(engine::Vector3::Right() * Rules::KnockImpulse(random.Range(0, 100)), engine::Rigidbody::ForceMode::Impulse);
    }
    // ContactEffects does nothing once exploded is set, so a car that blew up in one of the steps
    // above shows no second burst.
    if (r.contactEffects) {
        ContactEffects(collision, Rules::IsSide(collision.GetContact(0).normal.x));
    }
}

// Places the effects on the side that was hit. A normal pointing to -x means that the other object
// is on the right, so the offset is half the width to the right, 0.9 with the fallback size; a hit
// from behind gives 0.6 of the length backwards, 2.4. A frontal hit leaves the offset at zero, and
// the test below then drops it.
void OpponentKinematics::ContactEffects(const engine::Collision& collision, bool side) {
    const engine::Vector3 c = collision.GetContact(0).point;
    const engine::Vector3 n = collision.GetContact(0).normal;
    const auto* box = GetComponent<engine::BoxCollider>();
    const engine::Vector3 size = box != nullptr ? box->Size() : engine::Vector3{1.8f, 1.4f, 4.0f};
    engine::Vector3 offset{};
    if (side) {
        offset = (n.x < 0.0f ? engine::Vector3::Right() : (-engine::Vector3::Right())) * (size.x * 0.5f);
    } else if (c.z < GetTransform().Position().z) {
        offset = (-engine::Vector3::Forward()) * (0.6f * size.z);
    }
    const float now = Now();
    if (now - lastFxCollisionTime <= 0.5f || offset == engine::Vector3{} || exploded) {
        return;
    }
    lastFxCollisionTime = now;
    ExplosionSound();
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        pools->RequestEffectInPoint(c, {}, ObjectType::Sparks);
        pools->RequestEffect(GetTransform(), offset, ObjectType::Explosion, true);
        if (!IsBadGuy()) {
            pools->RequestEffect(GetTransform(), offset, ObjectType::Smoke, true);
        }
    }
}

void OpponentKinematics::OnTriggerEnter(engine::Collider& other) { PlayerTrigger(other); }

// Takes the same path as a trigger contact and then uses up the shield. While a special vehicle is
// active, the message that ends the shield is not sent.
void OpponentKinematics::OnPlayerWithShieldCollison(engine::Collider* collider) {
    if (collider == nullptr) {
        return;
    }
    PlayerTrigger(*collider);
    const KorvaneGameplay* gameplay = Gameplay();
    if (gameplay == nullptr || !gameplay->IsSpecialCarActive()) {
        collider->GetObject().SendMessage("OnShieldActive", false, engine::SendOptions::DontRequireReceiver);
    }
}

void OpponentKinematics::OnTriggerExit(engine::Collider& other) {
    const KorvaneGameplay* gameplay = Gameplay();
    if (!IsPlayer(other.GetObject()) || gameplay == nullptr || gameplay->IsSpecialCarActive()) {
        return;
    }
    if (gameplay->PlayerKinematics().ShieldOn()) {
        other.GetObject().SendMessage("OnShieldActive", false, engine::SendOptions::DontRequireReceiver);
    }
}

// Deals with the player's car passing through this one. Objects with a BonusBehaviour can carry
// this class too, and they are turned away at the top.
void OpponentKinematics::PlayerTrigger(engine::Collider& other) {
    engine::Object& object = other.GetObject();
    if (!IsPlayer(object) || GetComponent<BonusBehaviour>() != nullptr) {
        return;
    }
    const KorvaneGameplay* gameplay = Gameplay();
    if (gameplay == nullptr) {
        return;
    }
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    const bool special = gameplay->IsSpecialCarActive();
    if (special) {
        const auto vehicle = gameplay->CurrentSpecialCar();
        SpecialVehicleDestroyed(vehicle, currentLane);
        if (vehicle == KorvaneGameplay::CarId::Plane) {
            return;
        }
        if (vehicle == KorvaneGameplay::CarId::Ufo) {
            CoinsFlyer(coinsForCrashSpecial);
            // The saucer takes the car rather than wrecking it: the car is moved 300 units back
            // along z, and the player is then told which object it was.
            GetTransform().SetPosition(GetTransform().Position() + (-engine::Vector3::Forward()) * 300.0f);
            object.BroadcastMessage("OnExitFromUfo", &GetObject(), engine::SendOptions::DontRequireReceiver);
            return;
        }
    }
    if (car.TurboOn()) {
        Mission(static_cast<int>(MissionType::DestroyCarsInTurbo));
        if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
            missions->OnDestroyCarsTurboWrongLane(MissionType::DestroyCarsInTurboWrongLane, currentLane);
        }
    }
    CoinsFlyer(special ? coinsForCrashSpecial : coinsForCrashNormal);
    if (isTruck && (car.IsLifting() || car.IsJumping())) {
        return;
    }
    // Lets a car be blown up here once per run. OnReset and OnStartGame write exactly -1, so the
    // float comparison is reliable. A time stored by ApplyCollision closes this gate as well.
    if (lastCollisionTime != -1.0f) {
        return;
    }
    lastCollisionTime = Now();
    const engine::Vector3 playerPosition = object.GetTransform().Position();
    // Sends the car to the side it is already on, or right when both have the same x. Along the
    // road it gets 94% of the player's speed, 47 for 50. CarExplode adds its blast on top, so the
    // velocity has to be set before that call.
    const float away = GetTransform().Position().x >= playerPosition.x ? 1.0f : -1.0f;
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetVelocity({random.Range(12.0f, 25.0f) * away, 0.0f, 0.94f * car.Velocity().z});
    }
    DestroyedCarEvents();
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_EASY, 1.0f);
        achievements->AchievementEvent(KorvaneAchievements::AchievementType::DESTROY_VEHICLE_MEDIUM, 1.0f);
    }
    // Halfway between the two cars, so the blast pushes this one away from the player: with x at 2
    // and 0 it sits at 1.
    CarExplode((GetTransform().Position() + playerPosition) * 0.5f);
}
