/*
 * Resolves a hit's weak handles to raw pointers at each call.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider* RaycastHit::GetCollider() const { return collider.Get(); }

Rigidbody* RaycastHit::GetRigidbody() const { return rigidbody.Get(); }

Transform* RaycastHit::GetTransform() const {
    // The body goes first, as the collider may sit on a descendant; a destroyed body falls through
    // to the collider.
    if (Rigidbody* body = rigidbody.Get()) {
        return &body->GetObject().GetTransform();
    }
    if (Collider* c = collider.Get()) {
        return &c->GetObject().GetTransform();
    }
    return nullptr;
}

}  // namespace engine
