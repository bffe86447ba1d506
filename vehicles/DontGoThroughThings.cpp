/*
 * Keeps a fast body from tunnelling through thin colliders by raycasting the path covered since
 * the last physics step. Awake caches the body and its thresholds, which FixedUpdate tests each
 * move against. Without a rigidbody both do nothing.
 */
#include "vehicles/DontGoThroughThings.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

void DontGoThroughThings::Awake() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        return;
    }
    myRigidbody = body->HandleAs<engine::Rigidbody>();
    previousPosition = body->Position();
    if (const auto* collider = GetComponent<engine::Collider>()) {
        const engine::Vector3 e = collider->GetBounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void DontGoThroughThings::FixedUpdate() {
    engine::Rigidbody* body = myRigidbody.Get();
    if (body == nullptr) {
        return;
    }
    const engine::Vector3 movement = body->Position() - previousPosition;
    const float sqrMove = movement.SqrMagnitude();
    // Squared lengths save a root on short moves: with a minimum extent of 0.5, a move of 0.4
    // (0.16 against 0.25) skips the ray.
    if (sqrMove > sqrMinimumExtent) {
        const float length = std::sqrt(sqrMove);
        const engine::Vector3 unit = movement * (1.0f / length);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(previousPosition, unit, hit, length, layerMask)) {
            body->SetPosition(hit.point - unit * partialExtent);
        }
    }
    // Taken after any correction, so the next ray starts from the corrected place.
    previousPosition = body->Position();
}
