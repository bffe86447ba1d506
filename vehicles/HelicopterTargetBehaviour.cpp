/*
 * Turns trigger contacts of objects tagged Player into OnTargetEntered and OnTargetExit messages
 * for the object in helicopterRef, with flagEnter as the state both handlers share.
 */
#include "vehicles/HelicopterTargetBehaviour.h"

#include "engine/physics/Collider.h"

#include <algorithm>

void HelicopterTargetBehaviour::OnTriggerEnter(engine::Collider& other) {
    engine::Object* helicopter = helicopterRef.Get();
    if (helicopter == nullptr || !other.GetObject().CompareTag("Player")) {
        return;
    }
    // The cap holds flagEnter at 0 while the player is inside; from its start of -1, one entry
    // gives 0.
    flagEnter = std::min(flagEnter + 1, 0);
    if (flagEnter == 0) {
        helicopter->SendMessage("OnTargetEntered", engine::SendOptions::DontRequireReceiver);
    }
}

void HelicopterTargetBehaviour::OnTriggerExit(engine::Collider& other) {
    engine::Object* helicopter = helicopterRef.Get();
    if (helicopter == nullptr || !other.GetObject().CompareTag("Player")) {
        return;
    }
    if (flagEnter > 1) {
        flagEnter = 0;
        return;
    }
    const bool wasInside = flagEnter == 0;
    --flagEnter;
    if (wasInside) {
        helicopter->SendMessage("OnTargetExit", engine::SendOptions::DontRequireReceiver);
    }
}
