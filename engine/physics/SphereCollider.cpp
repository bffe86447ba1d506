/*
 * Keeps a sphere's radius and copies it into a ShapeData; setting an equal value skips the
 * Changed() call.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float value) {
    if (radius != value) {
        radius = value;
        Changed();
    }
}

Collider::ShapeData SphereCollider::Shape() const {
    ShapeData shape;
    shape.kind = ShapeData::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

}  // namespace engine
