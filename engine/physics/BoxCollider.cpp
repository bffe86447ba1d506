/*
 * Stores the box's full size, reports real changes to the physics, and hands out half sizes as its
 * shape.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(Vector3 value) {
    if (!(size == value)) {
        size = value;
        Changed();
    }
}

Collider::ShapeData BoxCollider::Shape() const {
    ShapeData shape;
    shape.kind = ShapeData::Kind::Box;
    shape.halfExtents = size * 0.5f;
    return shape;
}

}  // namespace engine
