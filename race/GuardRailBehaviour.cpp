/*
 * Tells the car when it enters and leaves the rail's trigger, counts each entry as a hazard hit,
 * and notifies the object pool once the car has left the rail behind. The distance test uses a
 * kept handle to the car, while the trigger methods take the car from the collider they are given.
 */
#include "race/GuardRailBehaviour.h"

#include "race/KorvaneGameplay.h"
#include "race/detail/PlayerCollider.h"
#include "race/KorvaneSpawnManager.h"

#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace {

constexpr float kPassedBy = 30.0f;

using race::detail::PlayerOf;

}  // namespace

engine::Object* GuardRailBehaviour::Player() {
    // An empty handle is looked up again, so a replaced car is found; the result stays null while
    // no object has the tag.
    if (player.Get() == nullptr) {
        if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
            player = car->GetHandle();
        }
    }
    return player.Get();
}

void GuardRailBehaviour::Update() {
    const engine::Object* car = Player();
    // A rail at z 100 is reported once the car is beyond z 130.
    if (car != nullptr && car->GetTransform().Position().z - GetTransform().Position().z > kPassedBy) {
        if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
            pools->NotifyDestroyingParent(GetObject(), guardrailType);
        }
    }
}

void GuardRailBehaviour::OnTriggerEnter(engine::Collider& other) {
    engine::Object* car = PlayerOf(other);
    if (car == nullptr) {
        return;
    }
    car->SendMessage("OnEnterCentralMud", engine::SendOptions::DontRequireReceiver);
    if (const KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        if (auto* spawner = gameplay->GetComponent<KorvaneSpawnManager>()) {
            spawner->CountHazardHit();
        }
    }
}

void GuardRailBehaviour::OnTriggerExit(engine::Collider& other) {
    if (engine::Object* car = PlayerOf(other)) {
        car->SendMessage("OnExitCentralMud", engine::SendOptions::DontRequireReceiver);
    }
}
