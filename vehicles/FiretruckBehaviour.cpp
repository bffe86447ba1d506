/*
 * Turns a water cannon by the held lane inputs and casts a thick stream ahead of the truck to find
 * traffic cars. Start prepares the layer mask and the handle to the player's car, which Update
 * needs for its lane check. Update casts first and turns afterwards, so a cast uses the rotation
 * left by the frame before. The message handlers in the header just set two flags, and Update
 * turns them into one direction.
 */
#include "vehicles/FiretruckBehaviour.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlayerKinematics.h"
#include "core/TimeManager.h"
#include "vehicles/detail/SpecialLayers.h"

#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/sounds/KorvaneSounds.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

// Copies the template settings alone. Input flags, direction, hit count, mask and car handle keep
// their defaults, and Start fills the last two for the new object.
FiretruckBehaviour::FiretruckBehaviour(const FiretruckBehaviour& other)
    : engine::Component(other),
      waterCannon(other.waterCannon),
      cannonSpeed(other.cannonSpeed),
      maxRotation(other.maxRotation),
      waterStreamDistance(other.waterStreamDistance),
      waterStream(other.waterStream) {}

void FiretruckBehaviour::OnEnable() {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->StartFiretruckSounds();
    }
}

void FiretruckBehaviour::OnDisable() {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->StopFiretruckSounds();
    }
}

void FiretruckBehaviour::Start() {
    // Stored inverted: StreamTest inverts it again, so its cast sees exactly the layers of
    // SpecialShotMask.
    ignoreLayers = ~vehicles::detail::SpecialShotMask();
    if (engine::Object* cannon = waterCannon.Get()) {
        cannon->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    }
    if (auto* car = GetComponent<PlayerKinematics>()) {
        kinematics = car->HandleAs<PlayerKinematics>();
    }
}

void FiretruckBehaviour::Update() {
    engine::Object* cannon = waterCannon.Get();
    if (cannon == nullptr) {
        return;
    }
    // Off a lane the cannon points straight ahead and casts nothing.
    if (const PlayerKinematics* car = kinematics.Get(); car != nullptr && !car->IsOnLane()) {
        cannon->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
        return;
    }
    StreamTest(*cannon);

    waterStreamDirection = inputLeft ? -1 : inputRight ? 1 : 0;
    // For a pure yaw, y is the sine of half the angle, so this reads about half the yaw in
    // degrees: a limit of 10 stops the cannon near 20 degrees.
    const float a = 57.29578f * cannon->GetTransform().LocalRotation().y;
    // Just the outward turn is blocked, so the cannon can always swing back from its limit.
    if ((waterStreamDirection > 0 && a > maxRotation) || (waterStreamDirection < 0 && a < -maxRotation)) {
        waterStreamDirection = 0;
    }
    const float dt = TimeManager::Master().DeltaTime();
    cannon->GetTransform().Rotate({0.0f, dt * cannonSpeed * static_cast<float>(waterStreamDirection), 0.0f});
}

void FiretruckBehaviour::StreamTest(const engine::Object& cannon) {
    const engine::Vector3 p = GetTransform().Position();
    const engine::Vector3 f = cannon.GetTransform().Forward();
    const float d = waterStreamDistance;
    // The capsule starts 4 m ahead of the truck, 1 m up, and reaches waterStreamDistance along the
    // cannon's forward.
    const engine::Vector3 a{p.x, 1.0f, p.z + 4.0f};
    const engine::Vector3 b{p.x + f.x * d, f.y * d + 1.0f, p.z + 4.0f + f.z * d};
    engine::RaycastHit hit;
    if (!engine::Physics::CapsuleCast(a, b, 1.5f, f, hit, d, ~ignoreLayers)) {
        return;
    }
    engine::Rigidbody* body = hit.GetRigidbody();
    // The body's object comes first, since the collider may sit on a child without
    // OpponentKinematics.
    engine::Object* target = body != nullptr ? &body->GetObject()
                                             : (hit.GetCollider() != nullptr ? &hit.GetCollider()->GetObject() : nullptr);
    if (target == nullptr || target->GetComponent<OpponentKinematics>() == nullptr) {
        return;
    }
    ++hits;
    if (KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance()) {
        fx->PlayFxSoundInPosition(p, KorvaneObjectsPool::ObjectType::Explosion);
    }
    target->SendMessage("OnFiretruckHit", engine::SendOptions::DontRequireReceiver);
}
