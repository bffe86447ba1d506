/*
 * Runs a plane's guns from countdown timers and its bobbing from a sine. Start loads the timers,
 * Update counts them down and calls ShotRaycast when the shot timer runs out, and FixedUpdate
 * moves only the visual body, so the position shots start from is not lifted by the bob. A car
 * that is hit gets a message and carries out its own destruction.
 */
#include "vehicles/PlaneBehaviour.h"

#include "vehicles/CarModelBuilder.h"
#include "vehicles/OpponentKinematics.h"
#include "core/TimeManager.h"
#include "vehicles/detail/SpecialLayers.h"

#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/level/LevelRoot.h"

#include "data/KorvaneSingleRunMissionsTypes.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>

namespace {

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;

}  // namespace

// Copies the settings alone; timers, counters and the vertical-only flag start at their defaults,
// and Start loads the timers.
PlaneBehaviour::PlaneBehaviour(const PlaneBehaviour& other)
    : engine::Component(other),
      fireMuzzles(other.fireMuzzles),
      fireRate(other.fireRate),
      shotDistance(other.shotDistance),
      rafficTime(other.rafficTime),
      rafficPauseTime(other.rafficPauseTime),
      yMaxHeightFactor(other.yMaxHeightFactor),
      yMaxHeightSpeed(other.yMaxHeightSpeed) {}

void PlaneBehaviour::Start() {
    // Stored inverted and inverted again at the raycast, so a shot meets just the layers of
    // SpecialShotMask.
    ignoreLayers = ~vehicles::detail::SpecialShotMask();
    fireRateTimer = fireRate;
    ActivateMuzzlesFx(false);
    rafficTimer = rafficTime;
    pauseTimer = rafficPauseTime;
}

void PlaneBehaviour::Update() {
    if (onlyVerticalMovement) {
        return;
    }
    const float dt = TimeManager::Master().DeltaTime();
    // A spent burst timer means the pause is running. The shot timer stands still meanwhile, so
    // the next burst carries on from what was left of it.
    if (rafficTimer < 0.0f) {
        pauseTimer -= dt;
        if (pauseTimer < 0.0f) {
            rafficTimer = rafficTime;
            pauseTimer = rafficPauseTime;
        }
        return;
    }
    rafficTimer -= dt;
    if (fireRateTimer >= 0.0f) {
        fireRateTimer -= dt;
        // At most one shot a frame, and the overshoot is dropped: with a fireRate of 0.1 and
        // frames of 0.04 s the timer goes 0.06, 0.02, -0.02, so shots come every 0.12 s.
        if (fireRateTimer < 0.0f) {
            ShotRaycast();
            fireRateTimer = fireRate;
            ActivateMuzzlesFx(true);
            if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
                sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::PlaneGun);
            }
        }
    }
    if (tankMuzzleTimer >= 0.0f) {
        tankMuzzleTimer -= dt;
        if (tankMuzzleTimer < 0.0f) {
            ActivateMuzzlesFx(false);
        } else {
            // Grows from 0.5 by 15 per second for 0.1 s, so the flash nears a scale of 2 before it
            // is hidden.
            tankMuzzleScale += 15.0f * dt;
            for (const auto& muzzle : fireMuzzles) {
                if (engine::Object* m = muzzle.Get()) {
                    m->GetTransform().SetLocalScale(engine::Vector3::One() * tankMuzzleScale);
                }
            }
        }
    }
}

void PlaneBehaviour::ActivateMuzzlesFx(bool active) {
    for (const auto& muzzle : fireMuzzles) {
        if (engine::Object* m = muzzle.Get()) {
            m->SetActive(active);
        }
    }
    tankMuzzleScale = 0.5f;
    tankMuzzleTimer = active ? 0.1f : -1.0f;
}

void PlaneBehaviour::ShotRaycast() {
    ++shotsFired;
    const engine::Vector3 p = GetTransform().Position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast({p.x, 1.0f, p.z}, GetTransform().Forward(), hit, shotDistance, ~ignoreLayers)) {
        engine::Rigidbody* body = hit.GetRigidbody();
        // The rigidbody's object comes first, since the collider that was hit may sit on a child
        // without an OpponentKinematics.
        engine::Object* target = body != nullptr ? &body->GetObject()
                                                 : (hit.GetCollider() != nullptr ? &hit.GetCollider()->GetObject() : nullptr);
        if (target != nullptr && target->GetComponent<OpponentKinematics>() != nullptr) {
            ++kills;
            if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
                fx->PlayFxSoundInPosition(p, KorvaneObjectsPool::ObjectType::Explosion);
            }
            if (const LevelRoot* level = LevelRoot::Instance()) {
                level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::DestroyCarsWithPlane,
                                                    engine::SendOptions::DontRequireReceiver);
                level->GetObject().BroadcastMessage("OnGenericMissionEvent", MissionType::DestroyTraffic,
                                                    engine::SendOptions::DontRequireReceiver);
            }
            target->SendMessage("OnOpponentDestroyed", engine::SendOptions::DontRequireReceiver);
        }
        return;  // anything else the shot meets stops it without sparks
    }
    ++sparks;
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        // p.y cancels out: from (2, 6, 50) with a distance of 30 the sparks appear at (2, 0, 80).
        pools->RequestEffectInPoint(p + engine::Vector3{0.0f, -p.y, shotDistance}, {}, KorvaneObjectsPool::ObjectType::SparksPlane);
    }
}

void PlaneBehaviour::FixedUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    startFlyingTime += dt;
    if (engine::Object* body = GetObject().Find(CarModelBuilder::kVisualRoot)) {
        engine::Vector3 p = body->GetTransform().LocalPosition();
        // Adds a speed, not an offset, so the body's starting height stays the base. With 1.2 and
        // 2 the sum is about 0.6 * (1 - cos 2t), a swing between 0 and 1.2 above the start.
        p.y += dt * yMaxHeightFactor * std::sin(startFlyingTime * yMaxHeightSpeed);
        body->GetTransform().SetLocalPosition(p);
    }
}
