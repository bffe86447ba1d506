/*
 * Moves a pooled pick-up along the road and turns a touch by the car into a reward. Awake resolves
 * handles that later calls test for null, and OnEnable and OnDisable keep the spawner's list in
 * step with the object's state. ResetBonus puts a reused bonus in its lane and clears what the
 * last run left behind. MyFixedUpdate then works in a fixed order: rolling speed, tutorial prompt,
 * magnet pull, spin, bob. OnTriggerEnter ends the run with a flash, a broadcast and the return to
 * the pool.
 */
#include "race/objects/BonusBehaviour.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "race/level/LevelRoot.h"
#include "race/spawning/SpawnableObjectType.h"

#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

// The tag may sit on the collider's own object or on the object of the body it is attached to, so
// an untagged child collider of the car still counts.
bool CountsAsPlayer(const engine::Collider& other) {
    const auto tagged = [](const engine::Object& o) { return o.CompareTag("Player") || o.CompareTag("BonusSpecialTrigger"); };
    if (tagged(other.GetObject())) {
        return true;
    }
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body != nullptr && tagged(body->GetObject());
}

}  // namespace

// Handles, start values and flags keep their defaults, so a copy finds its own body and managers
// in Awake instead of sharing the template's.
BonusBehaviour::BonusBehaviour(const BonusBehaviour& other)
    : IntrusiveListNode<BonusBehaviour>(other),
      bonusSpeed(other.bonusSpeed),
      rotationSpeed(other.rotationSpeed),
      verticalSpeed(other.verticalSpeed),
      bonusType(other.bonusType),
      coinsGiven(other.coinsGiven),
      verticalDistance(other.verticalDistance),
      magnetMovementDuration(other.magnetMovementDuration),
      magnetRadius(other.magnetRadius) {}

BonusBehaviour::~BonusBehaviour() = default;

void BonusBehaviour::Awake() {
    FindPlayer();
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        rb = body->HandleAs<engine::Rigidbody>();
    }
    if (auto* kind = GetComponent<SpawnableObjectType>()) {
        spawnObjType = kind->HandleAs<SpawnableObjectType>();
    }
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
        // OnEnable and OnDisable reach the list of bonuses through this handle alone; while it is
        // empty they do nothing.
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
    }
}

// With no player in the world both handles stay as they were; MyFixedUpdate calls this again while
// playerRef is empty.
void BonusBehaviour::FindPlayer() {
    if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
        playerRef = player->GetHandle();
        if (auto* body = player->GetComponent<engine::Rigidbody>()) {
            playerRb = body->HandleAs<engine::Rigidbody>();
        }
    }
}

void BonusBehaviour::OnEnable() {
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->Bonuses().Add(*this);
    }
}

void BonusBehaviour::OnDisable() {
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        spawner->Bonuses().Remove(*this);
    }
}

void BonusBehaviour::Start() {
    startPosition = GetTransform().LocalPosition();
    startTime = TimeManager::Master().TotalTime();
}

void BonusBehaviour::OnChangePlayerCar() {
    if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
        playerRef = player->GetHandle();
    }
}

// The kind component wins over bonusType. The direct lookup covers a component that was not there
// yet when Awake took the handle, and bonusType is the last resort.
BonusBehaviour::ObjectType BonusBehaviour::PlacedKind() const {
    if (const SpawnableObjectType* kind = spawnObjType.Get()) {
        return kind->type;
    }
    const auto* kind = GetComponent<SpawnableObjectType>();
    return kind != nullptr ? kind->type : bonusType;
}

// Only x comes from the lane; height and distance along the road stay as the object was placed.
// The body gets the same position as the transform so that the two agree before the next physics
// step.
void BonusBehaviour::ResetBonus(int lane) {
    engine::Vector3 p = GetTransform().Position();
    p.x = KorvaneEnvironment::LaneX(lane);
    GetTransform().SetPosition(p);
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetPosition(p);
    }
    // A reused object would otherwise go on with its last pull or stay frozen. The zeroed
    // startMagnetPoint matters too: MyFixedUpdate reads it as a pull that has not begun.
    underUfo = false;
    isInRoadWorks = false;
    magnetActivated = false;
    activateSlowingDown = false;
    resetted = true;
    startMagnetTime = 0.0f;
    startMagnetPoint = {};
    if (IsCoin(bonusType)) {
        // The coins of a row spin out of phase.
        const float turn = -0.5f * std::fmod(p.z, 360.0f);
        // Half a degree per unit of z: coins at z 90 and z 100 turn by -45 and -50 degrees. The
        // turn is added to the present rotation.
        GetTransform().SetRotation(GetTransform().Rotation() * engine::Quaternion::Euler({0.0f, turn, 0.0f}));
    }
    // The bob keeps its height from the first frame but follows the bonus along the road.
    startPosition.x = GetTransform().LocalPosition().x;
    startPosition.z = GetTransform().LocalPosition().z;
}

// Stopping the body once is enough, because MyFixedUpdate sets no velocity while the flag is up;
// after it is lowered, the next step sets the rolling speed again.
void BonusBehaviour::SetIsInRoadWorks(bool value) {
    isInRoadWorks = value;
    if (value) {
        if (engine::Rigidbody* body = rb.Get()) {
            body->SetVelocity({});
        }
    }
}

// The flag makes MyFixedUpdate return at once, so nothing there overrides what is done to the body
// here. It holds until ResetBonus clears it.
void BonusBehaviour::OnTrappedByUfo() {
    underUfo = true;
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::Forward()));
        body->SetVelocity({});
        body->SetConstraints(engine::Rigidbody::Constraints::None);
    }
}

void BonusBehaviour::MyFixedUpdate() {
    if (underUfo) {
        return;
    }
    if (playerRef.Get() == nullptr) {
        FindPlayer();
    }
    engine::Object* player = playerRef.Get();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    engine::Rigidbody* body = rb.Get();
    if (player == nullptr || gameplay == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    if (!isInRoadWorks && body != nullptr) {
        const engine::Rigidbody* carBody = playerRb.Get();
        // The car's speed along the road comes from its body, or from the kinematics if there is
        // no body.
        const float p = carBody != nullptr ? carBody->Velocity().z : car.Speed();
        float v = bonusSpeed * kKmhToMs;
        if (activateSlowingDown) {
            // The target lies 80 km/h, about 22.2 m/s, below the car's speed, but not under zero:
            // at 30 m/s it is about 7.8, at 10 m/s it is 0, so the bonus is not sent backwards.
            const float target = std::max(p - 80.0f * kKmhToMs, 0.0f);
            v = body->Velocity().z;
            v += (target - v) * dt * 80.0f;
        }
        body->SetVelocity({0.0f, 0.0f, v});
        // Slowing starts when the car dies or stops. It ends once the car is at least as fast as
        // both the bonus and its normal speed, 125 km/h or about 34.7 m/s by default. The velocity
        // is already set, so a change here shows on the next step.
        if (!activateSlowingDown && (car.PlayerIsDead() || car.PlayerIsStopping())) {
            activateSlowingDown = true;
        } else if (activateSlowingDown && p >= v && p >= bonusSpeed * kKmhToMs) {
            activateSlowingDown = false;
        }
    }
    const ObjectType kind = PlacedKind();
    KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (bonusType == ObjectType::BonusTurbo && tutorial != nullptr && tutorial->TutorialActive() &&
        !tutorial->IsTutorialOnScreen() && tutorial->NextTutorial() == KorvaneTutorialManager::TutorialType::Turbo) {
        // The prompt comes up when the gap along z falls below 30 with slow motion or 20 without
        // it.
        const float reach = KorvaneTutorialManager::TUTORIAL_WITH_SLOWMOTION ? 30.0f : 20.0f;
        if (GetTransform().Position().z - player->GetTransform().Position().z < reach) {
            tutorial->ShowTutorial();
        }
    }
    // A coin once caught keeps coming after the magnet has run out, because magnetActivated stays
    // set until ResetBonus. A turbo bolt is moved only while the tank magnet is active.
    const bool pulled = (IsCoin(kind) && (gameplay->MagnetActive() || magnetActivated)) ||
                        (kind == ObjectType::BonusTurbo && gameplay->TankMagnetActive());
    if (pulled) {
        const engine::Vector3 carPosition = player->GetTransform().Position();
        const engine::Vector3 own = GetTransform().Position();
        if (engine::Vector3::Distance(own, carPosition) < magnetRadius || magnetActivated) {
            const float now = static_cast<float>(GetObject().GetWorld().GetTime().ScaledTime());
            magnetActivated = true;
            // The zero vector stands for "not captured", so start point and time are taken once
            // per pull.
            if (startMagnetPoint == engine::Vector3{}) {
                startMagnetPoint = own;
                startMagnetTime = now;
            }
            // The path runs from the fixed start point to where the car is now, so a moving car is
            // still reached: with 0.3 s, the bonus is halfway after 0.15 s and on the car from 0.3
            // s on. magnetMovementDuration divides here and must be above zero.
            const float t = std::clamp((now - startMagnetTime) / magnetMovementDuration, 0.0f, 1.0f);
            const engine::Vector3 at = startMagnetPoint + (carPosition - startMagnetPoint) * t;
            GetTransform().SetPosition(at);
            if (body != nullptr) {
                body->SetPosition(at);
            }
        }
    }
    if (rotationSpeed != 0.0f) {
        GetTransform().SetRotation(GetTransform().Rotation() * engine::Quaternion::Euler({0.0f, dt * rotationSpeed, 0.0f}));
    }
    // The bob is off during a pull, since it would overwrite the height the pull has just set.
    if (verticalSpeed != 0.0f && !magnetActivated) {
        // Only the height bobs: the bonus keeps rolling along the road and across to its lane.
        engine::Vector3 local = GetTransform().LocalPosition();
        // Computed from the captured height rather than added to the present one, so it cannot
        // drift. With a distance of 0.2 and a speed of 2, the peak of +0.2 comes after about 0.79
        // s.
        local.y = startPosition.y + verticalDistance * std::sin((TimeManager::Master().TotalTime() - startTime) * verticalSpeed);
        GetTransform().SetLocalPosition(local);
    }
}

void BonusBehaviour::OnTriggerEnter(engine::Collider& other) {
    // An inactive bonus is ignored, so a contact reported after it left play gives no reward.
    if (!CountsAsPlayer(other) || !GetObject().ActiveInHierarchy()) {
        return;
    }
    const ObjectType kind = PlacedKind();
    KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance();
    ObjectType flash = ObjectType::None;
    switch (kind) {
        case ObjectType::BonusTurbo: flash = ObjectType::PickupBolt; break;
        case ObjectType::BonusMoney:
        case ObjectType::BonusMoneyBig: flash = ObjectType::PickupCoins; break;
        case ObjectType::BonusMagnet: flash = ObjectType::PickupMagnet; break;
        case ObjectType::BonusShield: flash = ObjectType::PickupShield; break;
        // Kinds without a flash, such as the time bonus, leave it at None; they are still reported
        // and returned.
        default: break;
    }
    engine::Transform& carrier = other.GetObject().GetTransform();
    if (pools != nullptr && flash != ObjectType::None) {
        // Ahead of and above the car along the road, whichever way the car itself is turned; under a flying
        // vehicle it drops toward the road, by a share of the height the vehicle flies at.
        engine::Vector3 offset = engine::Vector3::Forward() * 1.7f + engine::Vector3::Up();
        if (const KorvaneGameplay* gameplay = gameplayManager.Get()) {
            const KorvaneGameplay::CarId special = gameplay->CurrentSpecialCar();
            if (special == KorvaneGameplay::CarId::Ufo || special == KorvaneGameplay::CarId::Plane) {
                // At a flying height of 10 the flash appears 4.5 below the carrier.
                offset = engine::Vector3::Up() * (-0.45f * gameplay->PlayerKinematics().FlyingHeight());
            }
        }
        pools->RequestEffect(carrier, offset, flash, true);
    }
    // The placed kind is reported, not bonusType, and the report goes out before the pool is told
    // to take the object back.
    const BonusData data{kind, coinsGiven};
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnBonusCollected", data, engine::SendOptions::DontRequireReceiver);
    }
    if (pools != nullptr) {
        pools->NotifyDestroyingParent(GetObject(), kind);
    }
}
