/*
 * Fires a ray backwards from a pursuer car at intervals while its PoliceBehaviour keeps the
 * distance, and tells the car it meets that it is destroyed. FixedUpdate does all the work, from
 * the countdown to the ray, the target test and the flash.
 */
#include "vehicles/ShooterModifiedBehaviour.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PoliceBehaviour.h"

#include "race/sounds/KorvaneEffectsSounds.h"

#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

void ShooterModifiedBehaviour::Awake() {
    if (auto* car = GetComponent<OpponentKinematics>()) {
        opponentK = car->HandleAs<OpponentKinematics>();
    }
    if (auto* behaviour = GetComponent<PoliceBehaviour>()) {
        police = behaviour->HandleAs<PoliceBehaviour>();
    }
}

void ShooterModifiedBehaviour::Start() { muzzle.Hide(shooterMuzzle.Get()); }

void ShooterModifiedBehaviour::FixedUpdate() {
    const PoliceBehaviour* behaviour = police.Get();
    if (behaviour == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    engine::Object* flash = shooterMuzzle.Get();
    if (behaviour->State() == PoliceBehaviour::EnemyState::KeepDistance) {
        nextShotTime -= dt;
        if (nextShotTime < 0.0f) {
            // The wait restarts before the ray is cast, so a miss costs the same half second as a
            // hit.
            nextShotTime = 0.5f;
            const engine::Vector3 back = -engine::Vector3::Forward();
            // The offsets follow the world axes, whatever way the car is turned: at z 100 the ray
            // starts at z 96, one unit up, and runs towards smaller z.
            const engine::Vector3 origin = GetTransform().Position() + back * 4.0f + engine::Vector3::Up();
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(origin, back, hit)) {
                const engine::Collider* collider = hit.GetCollider();
                engine::Object* other = collider != nullptr ? &collider->GetObject() : nullptr;
                // OpponentKinematics must sit on the collider's own object. If the ray meets
                // something else first, the attempt ends without flash or sound.
                if (other != nullptr && other != &GetObject() && other->GetComponent<OpponentKinematics>() != nullptr) {
                    if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
                        fx->PlayFxSoundInPosition(GetTransform().Position(), KorvaneObjectsPool::ObjectType::Explosion);
                    }
                    muzzle.Show(flash);
                    other->SendMessage("OnOpponentDestroyed", engine::SendOptions::DontRequireReceiver);
                }
            }
        }
    } else {
        muzzle.Hide(flash);
    }
    muzzle.Step(flash, dt);
}
