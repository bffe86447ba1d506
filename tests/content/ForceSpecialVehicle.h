#pragma once

#include "race/spawning/KorvaneObjectsPool.h"
#include "vehicles/ChangeCarBehaviour.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/TruckBehaviour.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

// Hands the player's car a special vehicle the way the road does: a transform truck carrying it is put just
// ahead of the car in its lane, the car climbs its ramp and touches the ramp's trigger. False when there is
// no car or no transform truck.
namespace content_test {

inline bool ForceSpecialVehicle(engine::Object& car, TruckBehaviour::TrasformType type) {
    auto* kinematics = car.GetComponent<PlayerKinematics>();
    KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance();
    engine::Object* truck = pools != nullptr ? pools->RequestObject(KorvaneObjectsPool::ObjectType::TruckTransform) : nullptr;
    engine::Object* ramp = truck != nullptr ? truck->Find(TruckBehaviour::kChangeCarTrigger) : nullptr;
    auto* collider = car.GetComponent<engine::Collider>();
    if (kinematics == nullptr || ramp == nullptr || ramp->GetComponent<ChangeCarBehaviour>() == nullptr ||
        collider == nullptr) {
        return false;
    }
    const engine::Vector3 at = car.GetTransform().Position();
    truck->GetTransform().SetPosition({at.x, 0.0f, at.z + 6.0f});
    truck->SendMessage("OnReset");
    truck->GetComponent<TruckBehaviour>()->SetCarOverTruckType(type);
    kinematics->OnTruckEnter(*truck);
    ramp->GetComponent<ChangeCarBehaviour>()->OnTriggerEnter(*collider);
    pools->NotifyDestroyingParent(*truck, KorvaneObjectsPool::ObjectType::TruckTransform);  // jumped: off the road
    return true;
}

}  // namespace content_test
