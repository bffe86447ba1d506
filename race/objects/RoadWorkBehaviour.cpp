/*
 * A barrier leaves the road in one of two ways, both through the objects pool: the update returns
 * it once the car is far enough ahead, or a hit returns it at once. A hit first slows the car,
 * then broadcasts to the level, counts the hazard, plays the sound and requests the splinters.
 * Each of these is skipped on its own when the object it needs is absent.
 */
#include "race/objects/RoadWorkBehaviour.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/detail/PlayerCollider.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

constexpr float kPassedBy = 30.0f;

using race::detail::PlayerOf;

}  // namespace

// A car at 20 keeps 19, 18 or 17 for low, medium or high damage; a value outside the enum changes
// nothing.
float RoadWorkBehaviour::SpeedFactor(DamageLevel level) {
    switch (level) {
        case DamageLevel::Low: return 0.95f;
        case DamageLevel::Medium: return 0.9f;
        case DamageLevel::High: return 0.85f;
    }
    return 1.0f;
}

// The stored handle is used until it is empty, which OnChangePlayerCar brings about so that the
// new car is looked up.
engine::Object* RoadWorkBehaviour::Player() {
    if (player.Get() == nullptr) {
        if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
            player = car->GetHandle();
        }
    }
    return player.Get();
}

void RoadWorkBehaviour::Update() {
    const engine::Object* car = Player();
    if (car != nullptr && car->GetTransform().Position().z - GetTransform().Position().z > kPassedBy) {
        if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
            pools->NotifyDestroyingParent(GetObject(), KorvaneObjectsPool::ObjectType::RoadWork);
        }
    }
}

void RoadWorkBehaviour::OnTriggerEnter(engine::Collider& other) {
    engine::Object* car = PlayerOf(other);
    // A contact reported while the barrier is inactive has no effect, so it neither slows the car
    // nor counts.
    if (car == nullptr || !GetObject().ActiveInHierarchy()) {
        return;
    }
    if (auto* body = car->GetComponent<engine::Rigidbody>()) {
        engine::Vector3 v = body->Velocity();
        // Only the z part is scaled, leaving sideways and vertical motion alone, and a car at 5 or
        // slower is not slowed further.
        if (v.z > 5.0f) {
            v.z *= SpeedFactor(damageLevel);
            body->SetVelocity(v);
        }
    }
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const auto vehicle = gameplay != nullptr ? gameplay->CurrentSpecialCar() : KorvaneGameplay::CarId::None;
    // The tank and the firetruck send no HitBarrier, though they are still slowed and counted.
    // Without a gameplay object the vehicle is None and the message goes out.
    if (vehicle != KorvaneGameplay::CarId::Tank && vehicle != KorvaneGameplay::CarId::Firetruck) {
        if (const LevelRoot* level = LevelRoot::Instance()) {
            level->GetObject().BroadcastMessage("HitBarrier", engine::SendOptions::DontRequireReceiver);
        }
    }
    if (gameplay != nullptr) {
        if (auto* spawner = gameplay->GetComponent<KorvaneSpawnManager>()) {
            spawner->CountHazardHit();
        }
    }
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::WoodHit);
    }
    KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance();
    // The effect is placed relative to the car, not the barrier. Without pools there are no
    // splinters and the barrier stays where it is.
    if (pools != nullptr) {
        engine::Transform& at = car->GetTransform();
        pools->RequestEffect(at, engine::Vector3::Forward() * 1.3f + engine::Vector3::Up() * 1.5f,
                             KorvaneObjectsPool::ObjectType::WoodHitFx, true);
        pools->NotifyDestroyingParent(GetObject(), KorvaneObjectsPool::ObjectType::RoadWork);
    }
}
