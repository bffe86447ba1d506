/*
 * Keeps two lists of the traffic inside a trigger volume, fed by the enter and exit callbacks and
 * read by SomeoneInside. Both callbacks map a collider to its car in the same way, so a car is
 * added and removed as the same object. The lists hold handles, so a car that is gone leaves an
 * empty entry, which SomeoneInside skips.
 */
#include "vehicles/TankAreaBehaviour.h"

#include "vehicles/OpponentKinematics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace {

// The traffic car a collider belongs to: its body's object, tagged "Traffic".
engine::Object* TrafficOf(engine::Collider& collider) {
    engine::Object* object = &collider.GetObject();
    if (const engine::Rigidbody* body = collider.AttachedRigidbody()) {
        object = &body->GetObject();
    }
    return object->CompareTag("Traffic") ? object : nullptr;
}

// Sweeps out empty handles along with the given object, so entries of vanished cars last only
// until the next removal from that list.
void Remove(std::vector<engine::Handle<engine::Object>>& list, const engine::Object* object) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [object](const engine::Handle<engine::Object>& h) { return h.Get() == object || h.Get() == nullptr; }),
               list.end());
}

}  // namespace

void TankAreaBehaviour::Start() {
    trafficListLeft.clear();
    trafficListRight.clear();
}

bool TankAreaBehaviour::SomeoneInside(bool rightSide) const {
    const auto& list = rightSide ? trafficListRight : trafficListLeft;
    return std::any_of(list.begin(), list.end(), [](const engine::Handle<engine::Object>& h) { return h.Get() != nullptr; });
}

void TankAreaBehaviour::OnTriggerEnter(engine::Collider& other) {
    engine::Object* car = TrafficOf(other);
    if (car == nullptr) {
        return;
    }
    car->SendMessage("OnTankShotAreaEnter", engine::SendOptions::DontRequireReceiver);
    const auto* kinematics = car->GetComponent<OpponentKinematics>();
    // A car without OpponentKinematics counts as lane 2 and so goes to the right list.
    const int lane = kinematics != nullptr ? kinematics->CurrentLane() : 2;
    auto& list = lane < 2 ? trafficListLeft : trafficListRight;
    // A car with several colliders can enter more than once; the test keeps it to one entry in the
    // list.
    if (std::none_of(list.begin(), list.end(), [car](const engine::Handle<engine::Object>& h) { return h.Get() == car; })) {
        list.push_back(car->GetHandle());
    }
}

void TankAreaBehaviour::OnTriggerExit(engine::Collider& other) {
    engine::Object* car = TrafficOf(other);
    if (car == nullptr) {
        return;
    }
    car->SendMessage("OnTankShotAreaExit", engine::SendOptions::DontRequireReceiver);
    // The car may have changed lanes since it entered, so its present lane does not tell which
    // list holds it.
    Remove(trafficListLeft, car);
    Remove(trafficListRight, car);
}
