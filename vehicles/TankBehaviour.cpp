/*
 * Drives a turret that swings to one side on a press, fires once it gets there and turns back to
 * face forward. The input handlers just raise a flag; Update turns the flag into a goal yaw, moves
 * the turret towards it and calls Fire on arrival. goalYRotation carries the phase: nonzero while
 * swinging out, zero while returning or at rest. Start has to run first, as it finds the turret
 * and opens the input.
 */
#include "vehicles/TankBehaviour.h"

#include "vehicles/CarModelBuilder.h"
#include "vehicles/PlayerKinematics.h"
#include "core/TimeManager.h"

#include "race/camera/FollowCharacter.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"

#include "engine/render/ParticleSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

namespace {

using ObjectType = KorvaneObjectsPool::ObjectType;

// The turret's yaw in [0, 360).
float Yaw(const engine::Object& turret) { return turret.GetTransform().LocalEulerAngles().y; }

}  // namespace

// Copies the settings and the two muzzle handles only. The looked-up handles, timers and flags
// begin at their defaults, and the copy's own Start fills them.
TankBehaviour::TankBehaviour(const TankBehaviour& other)
    : engine::Component(other),
      TankMuzzle(other.TankMuzzle),
      TankMuzzleSmoke(other.TankMuzzleSmoke),
      minShotDistance(other.minShotDistance),
      maxShotDistance(other.maxShotDistance),
      turretSpeed(other.turretSpeed),
      turretReturnSpeed(other.turretReturnSpeed),
      goalRotation(other.goalRotation) {}

// The turret is found by its path under the visual root, so the model must exist by now. A lookup
// that fails leaves its handle empty: without a turret Update does nothing, and without a spawner
// each shot counts as a miss.
void TankBehaviour::Start() {
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* managers = world.FindWithTag("GameplayManagers")) {
        if (auto* spawner = managers->GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
    }
    if (engine::Object* found = GetObject().Find(std::string(CarModelBuilder::kVisualRoot) + "/" +
                                                 CarModelBuilder::kTankTurret)) {
        turret = found->GetHandle();
    }
    if (engine::Object* camera = world.FindWithTag("MainCamera")) {
        cameraManager = camera->GetHandle();
    }
    if (auto* car = GetComponent<PlayerKinematics>()) {
        kinematics = car->HandleAs<PlayerKinematics>();
    }
    ActivateMuzzleFx(false);
    inputsEnable = true;
    readyToMove = true;
    if (engine::Object* t = Turret()) {
        t->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    }
    goalYRotation = 0.0f;
}

engine::Object* TankBehaviour::Turret() { return turret.Get(); }

// An accepted press closes inputsEnable, so further presses on either side are ignored until it is
// set again.
void TankBehaviour::OnLeftInputDown() {
    if (inputsEnable && readyToMove) {
        inputsEnable = false;
        inputLeft = true;
    }
}

void TankBehaviour::OnRightInputDown() {
    if (inputsEnable && readyToMove) {
        inputsEnable = false;
        inputRight = true;
    }
}

void TankBehaviour::Update() {
    const float dt = TimeManager::Master().DeltaTime();
    engine::Object* t = Turret();
    const PlayerKinematics* car = kinematics.Get();
    if (t == nullptr) {
        return;
    }
    // Changing lanes: the turret snaps back and any swing is dropped (a pending input waits).
    if (car != nullptr && !car->IsOnLane()) {
        t->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
        goalYRotation = 0.0f;
        return;
    }
    const float previousGoal = goalYRotation;
    if (inputLeft) {
        // Yaw is read back in [0, 360), so a left goal is stored as 360 minus the angle: a
        // goalRotation of 90 gives 270 for left and 90 for right. Fire relies on this when it
        // takes a goal below 180 as a shot to the right.
        goalYRotation = 360.0f - goalRotation;
        inputLeft = false;
        if (goalYRotation != previousGoal) {
            startTurretTime = 0.0f;
            fireOnceFlag = 1;
        }
    } else if (inputRight) {
        goalYRotation = goalRotation;
        inputRight = false;
        if (goalYRotation != previousGoal) {
            startTurretTime = 0.0f;
            fireOnceFlag = -1;
        }
    }

    startTurretTime += dt;
    const bool returning = goalYRotation == 0.0f;
    // Slerp starts from the present rotation, not from where the swing began, so the factor is the
    // share of the remaining angle covered in this frame. With a speed of 2, that is a fifth at
    // 0.1 seconds and all of it from 0.5 seconds on.
    const float factor = startTurretTime * (returning ? turretReturnSpeed : turretSpeed);
    const engine::Quaternion goal = engine::Quaternion::Euler(0.0f, goalYRotation, 0.0f);
    t->GetTransform().SetLocalRotation(
        engine::Quaternion::Slerp(t->GetTransform().LocalRotation(), goal, std::min(1.0f, std::max(0.0f, factor))));
    const float yaw = Yaw(*t);
    if (returning) {
        // Forward lies at the wrap of the yaw, so 1 and 359 both count as home.
        readyToMove = yaw < 2.0f || yaw > 358.0f;
    }

    // The shot waits here until the turret is within 0.2 degrees of its side.
    if (!returning && std::fabs(yaw - goalYRotation) < 0.2f && fireOnceFlag != oldFireOnceFlag) {
        readyToFire = true;
        Fire();
    } else {
        readyToFire = false;
    }

    // A negative timer means that no flash is running. The flash grows from scale 2 by 15 a
    // second, to about 3.5 over its 0.1 seconds.
    if (tankMuzzleTimer >= 0.0f) {
        tankMuzzleTimer -= dt;
        if (tankMuzzleTimer < 0.0f) {
            ActivateMuzzleFx(false);
        } else if (engine::Object* flash = TankMuzzle.Get()) {
            tankMuzzleScale += 15.0f * dt;
            flash->GetTransform().SetLocalScale(engine::Vector3::One() * tankMuzzleScale);
        }
    }
}

void TankBehaviour::Fire() {
    // The side must be read before the goal is cleared. A zero goal starts the return swing and
    // also keeps Update from firing again on the next frame.
    const bool shotRight = goalYRotation < 180.0f;
    goalYRotation = 0.0f;
    ++shotsFired;
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("OnTankShot", shotRight, engine::SendOptions::DontRequireReceiver);
    }
    KorvaneSounds* sounds = KorvaneSounds::Instance();
    if (sounds != nullptr) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::TankCannon);
    }
    if (engine::Object* camera = cameraManager.Get()) {
        camera->SendMessage("StartShakeCamera", FollowCharacter::ShakeData(0.3f, 0.4f, 0.0f),
                            engine::SendOptions::DontRequireReceiver);
    }
    ActivateMuzzleFx(true);
    // True for about one shot in four: a value of 0.12388 gives 12388, whose remainder 88 is above
    // 75. The number is drawn before sounds is tested, so the random sequence is the same with or
    // without sound.
    if (std::fmod(random.Value() * 100000.0f, 100.0f) > 75.0f && sounds != nullptr) {
        sounds->PlaySpeech(KorvaneSounds::Speech::Boom);
    }
    const engine::Vector3 side = shotRight ? engine::Vector3::Right() : -engine::Vector3::Right();
    const float r = random.Range(2.0f, 8.0f);
    // The burst lies 2 to 8 units to the side and maxShotDistance ahead along the world axes,
    // wherever the car that was hit may be. The explosion effect is shown there on a hit as well
    // as on a miss.
    const engine::Vector3 offset = side * r + engine::Vector3::Forward() * maxShotDistance;
    bool hit = false;
    if (KorvaneSpawnManager* spawner = spawnManager.Get()) {
        hit = spawner->ShotNearestTrafficVehicle(shotRight, minShotDistance, maxShotDistance);
    }
    const engine::Vector3 position = GetTransform().Position();
    KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance();
    if (pools != nullptr) {
        pools->RequestEffectInPoint(position + offset, {}, ObjectType::TankExplosion);
    }
    if (!hit) {
        if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
            fx->PlayFxSoundInPosition(position + offset, ObjectType::TankExplosion);
        }
        // The crack lies where the shell burst: at the tank plus the offset, just above the road.
        lastCrack = {position.x + offset.x, position.y + 0.1f, position.z + offset.z};
        if (pools != nullptr) {
            pools->RequestEffectInPoint(lastCrack, {}, ObjectType::AsphaltCrack);
        }
    }
}

// Keeps flash, scale, timer and smoke in step. Without a flash object nothing happens, not even
// the smoke.
void TankBehaviour::ActivateMuzzleFx(bool active) {
    engine::Object* flash = TankMuzzle.Get();
    if (flash == nullptr) {
        return;
    }
    tankMuzzleScale = 2.0f;
    flash->SetActive(active);
    tankMuzzleTimer = active ? 0.1f : -1.0f;
    if (engine::ParticleSystem* smoke = TankMuzzleSmoke.Get()) {
        if (active) {
            smoke->Play();
        } else {
            smoke->Stop();
        }
    }
}
