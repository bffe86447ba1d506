/*
 * Gives the collider's object, or null when the collider no longer resolves.
 */
#include "engine/Collision.h"

#include "engine/Collider.h"

namespace engine {

Object* Collision::GetObject() const {
    const Collider* c = collider.Get();
    return c != nullptr ? &c->GetObject() : nullptr;
}

}  // namespace engine
