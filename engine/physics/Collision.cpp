/*
 * Looks up the other collider's object through its handle at each call.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

Object* Collision::GetObject() const {
    const Collider* c = collider.Get();
    return c != nullptr ? &c->GetObject() : nullptr;
}

}  // namespace engine
