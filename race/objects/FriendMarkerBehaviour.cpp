/*
 * Each frame the marker compares its z with that of the object tagged "Player" and destroys itself
 * when the gap is large enough, searching for the car only while its handle is empty.
 */
#include "race/objects/FriendMarkerBehaviour.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void FriendMarkerBehaviour::OnChangePlayerCar() {
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
        player = car->GetHandle();
    }
}

void FriendMarkerBehaviour::Update() {
    if (player.Get() == nullptr) {
        OnChangePlayerCar();
    }
    const engine::Object* car = player.Get();
    // The gap must exceed the limit: a marker at z 100 survives a car at 130 and goes at 130.1.
    if (car != nullptr && car->GetTransform().Position().z - GetTransform().Position().z > kBehindCar) {
        GetObject().GetWorld().Destroy(GetObject());
    }
}
