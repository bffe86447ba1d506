/*
 * While the car is over the piece, trigger callbacks send it the mud messages and count the hit on
 * the spawn manager. Separately, the per-frame update watches how far ahead the car is and hands a
 * passed piece to the objects pool under its own type, so guardrailType must name the pool it came
 * from.
 */
#include "race/objects/GuardRailBehaviour.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/detail/PlayerCollider.h"
#include "race/spawning/KorvaneSpawnManager.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

constexpr float kPassedBy = 30.0f;

using race::detail::PlayerOf;

}  // namespace

// Keeps the car's handle between frames and searches by tag again only when it is empty; null when
// no car is found.
engine::Object* GuardRailBehaviour::Player() {
    if (player.Get() == nullptr) {
        if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
            player = car->GetHandle();
        }
    }
    return player.Get();
}

void GuardRailBehaviour::Update() {
    const engine::Object* car = Player();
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
    // Without a gameplay object or spawn manager the hit goes uncounted, but the car has already
    // been told.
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
