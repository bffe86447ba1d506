#include "vehicles/framework/KorvaneTraffic.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "faces/IPlayerKinematics.h"
#include "race/spawning/KorvaneObjectsPool.h"

namespace {

void ReturnToPool(engine::Object& vehicle, KorvaneObjectsPool::ObjectType kind) {
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        pools->NotifyDestroyingParent(vehicle, kind);
    }
}

}  // namespace

void KorvaneTraffic::OnStartGame() {
    started = true;
    newVehicleDistance = -1.0f;
    newBonusDistance = -1.0f;
}

void KorvaneTraffic::OnGameover() {
    started = false;
    DestroyAllVehicles();
}

void KorvaneTraffic::DestroyAllVehicles() {
    while (!opponents.empty()) {
        if (engine::Object* vehicle = opponents.back().Get()) {
            // Only traffic is ever placed here, so that is the pool every listed vehicle came from.
            ReturnToPool(*vehicle, KorvaneObjectsPool::ObjectType::TrafficVehicle);
        }
        opponents.pop_back();
    }
    newVehicleDistance = -1.0f;
}

void KorvaneTraffic::FixedUpdate() {
    // The road's spawner places the traffic now: this one clears its next distance before it would place a
    // vehicle there, so it only ever tidies up.
    newVehicleDistance = -1.0f;

    const engine::Object* car = player.Get();
    if (car == nullptr) {
        return;
    }
    const auto* kinematics = car->GetComponent<faces::IPlayerKinematics>();
    const bool turbo = kinematics != nullptr && kinematics->TurboOn();
    const float carZ = car->GetTransform().Position().z;
    for (std::size_t i = opponents.size(); i-- > 0;) {
        engine::Object* vehicle = opponents[i].Get();
        if (vehicle == nullptr) {
            opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));  // destroyed by the game
            continue;
        }
        const engine::Vector3 at = vehicle->GetTransform().Position();
        const engine::Collider* collider = vehicle->GetComponentInChildren<engine::Collider>(true);
        const bool passedThrough = turbo && collider != nullptr && collider->IsTrigger();
        if (at.z < carZ - 20.0f || at.y > 10.0f || passedThrough) {
            ReturnToPool(*vehicle, KorvaneObjectsPool::ObjectType::TrafficVehicle);
            opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
