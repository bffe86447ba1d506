#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"

namespace race::detail {

// The object of the player's car behind a collider: its own, or its body's.
inline engine::Object* PlayerOf(engine::Collider& other) {
    if (other.GetObject().CompareTag("Player")) {
        return &other.GetObject();
    }
    engine::Rigidbody* body = other.AttachedRigidbody();
    return body != nullptr && body->GetObject().CompareTag("Player") ? &body->GetObject() : nullptr;
}

}  // namespace race::detail
