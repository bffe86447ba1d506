/*
 * Hands the player over from car to truck on a trigger contact. Awake keeps the parent object as
 * the truck, and without a parent no contact gets through. OnTriggerEnter filters the contact,
 * then tells the car, the whole level hierarchy and the truck, in that order.
 */
#include "vehicles/ChangeCarBehaviour.h"

#include "vehicles/PlayerKinematics.h"
#include "vehicles/TruckBehaviour.h"

#include "race/level/LevelRoot.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void ChangeCarBehaviour::Awake() {
    if (engine::Object* truck = GetObject().Parent()) {
        truckGameObject = truck->GetHandle();
    }
}

void ChangeCarBehaviour::OnTriggerEnter(engine::Collider& other) {
    engine::Object* player = &other.GetObject();
    // The collider may sit on a child, so the tag and PlayerKinematics are looked up on the
    // rigidbody's object.
    if (const engine::Rigidbody* body = other.AttachedRigidbody()) {
        player = &body->GetObject();
    }
    if (!triggerActive || !player->CompareTag("Player")) {
        return;
    }
    PlayerKinematics* car = player->GetComponent<PlayerKinematics>();
    if (car == nullptr || car->carId == PlayerKinematics::CarId::Ufo || car->carId == PlayerKinematics::CarId::Plane ||
        !(car->IsLifting() || car->IsJumping())) {
        return;
    }
    engine::Object* truck = truckGameObject.Get();
    if (truck == nullptr) {
        return;
    }
    // Cleared before the calls below, so another contact during them is ignored.
    triggerActive = false;
    car->OnTruckEnter(*truck);
    engine::Vector3 at{};
    if (const auto* behaviour = truck->GetComponent<TruckBehaviour>()) {
        at = behaviour->FakeCarPosition();
    }
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().Root().BroadcastMessage("OnChangeCarEvent", at, engine::SendOptions::DontRequireReceiver);
    }
    truck->SendMessage("RemoveFakeCar", engine::SendOptions::DontRequireReceiver);
}
