/*
 * Resolves a hit's stored handles on each call; the transform is that of the rigidbody's object
 * when the body is alive, otherwise the collider's, and null without either.
 */
#include "engine/RaycastHit.h"

#include "engine/Collider.h"
#include "engine/Object.h"
#include "engine/Rigidbody.h"

namespace engine {

Collider* RaycastHit::GetCollider() const { return collider.Get(); }

Rigidbody* RaycastHit::GetRigidbody() const { return rigidbody.Get(); }

Transform* RaycastHit::GetTransform() const {
    if (Rigidbody* body = rigidbody.Get()) {
        return &body->GetObject().GetTransform();
    }
    if (Collider* c = collider.Get()) {
        return &c->GetObject().GetTransform();
    }
    return nullptr;
}

}  // namespace engine
