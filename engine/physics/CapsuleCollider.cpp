/*
 * Keeps the capsule's measurements and passes them on unscaled as its shape; each setter notifies
 * the physics only when the value differs, which spares needless rebuilds.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    if (radius != value) {
        radius = value;
        Changed();
    }
}

void CapsuleCollider::SetHeight(float value) {
    if (height != value) {
        height = value;
        Changed();
    }
}

void CapsuleCollider::SetDirection(Direction value) {
    if (direction != value) {
        direction = value;
        Changed();
    }
}

Collider::ShapeData CapsuleCollider::Shape() const {
    ShapeData shape;
    shape.kind = ShapeData::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    // Relies on Direction's values matching the axis numbers of ShapeData.
    shape.axis = static_cast<int>(direction);
    return shape;
}

}  // namespace engine
