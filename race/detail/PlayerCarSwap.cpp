/*
 * Moves the player's role from one car object to another: Read copies the old car's state into an
 * OldCar, which must happen before HandOver retires that car and resets the new one from the copy.
 */
#include "race/detail/PlayerCarSwap.h"

#include "faces/IPlayerKinematics.h"

#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace race::detail {

PlayerCarSwap::OldCar PlayerCarSwap::Read(const engine::Object* oldCar) {
    OldCar old;
    if (oldCar == nullptr) {
        return old;
    }
    old.exists = true;
    old.position = oldCar->GetTransform().Position();
    // A car without this component still counts as existing, with its position read and the rest
    // left at the defaults, such as lane 2.
    if (const auto* car = oldCar->GetComponent<faces::IPlayerKinematics>()) {
        old.turboOn = car->TurboOn();
        old.stopping = car->PlayerIsStopping();
        old.shieldOn = car->ShieldOn();
        old.dead = car->PlayerIsDead();
        old.forwardSpeed = car->Speed();
        old.velocity = car->Velocity();
        old.topSpeed = car->CurrentSpeed();
        old.startDistance = car->StartDistance();
        old.lane = car->CurrentLane();
    }
    return old;
}

void PlayerCarSwap::HandOver(engine::Object* oldCar, engine::Object& newCar, const OldCar& old,
                             engine::Vector3 startPosition, engine::Vector3 velocity) {
    // The old car gives up the tag before the new one takes it, so these two never carry it
    // together.
    if (oldCar != nullptr) {
        oldCar->SetActive(false);
        oldCar->SetTag("Untagged");
    }
    newCar.SetTag("Player");
    newCar.SetName("Player");
    newCar.SetActive(true);
    newCar.GetTransform().SetPosition(startPosition);
    if (auto* body = newCar.GetComponent<engine::Rigidbody>()) {
        body->SetPosition(startPosition);
    }
    if (auto* car = newCar.GetComponent<faces::IPlayerKinematics>()) {
        car->Reset(old.topSpeed, velocity, old.startDistance, old.lane);
    }
    // If both arguments are the same object, it was switched off and on again above, and
    // destroying it would remove the player's car.
    if (oldCar != nullptr && oldCar != &newCar) {
        oldCar->GetWorld().Destroy(*oldCar);
    }
}

}  // namespace race::detail
