/*
 * Ties a collider to the physics device and works out its size in the world. Enabling registers
 * it, disabling or destroying it unregisters it, and in between the setters report through
 * Changed. GetBounds takes the subclass's local Shape, sizes it with Scaled and then accounts for
 * the object's rotation. The physics pointer, set and cleared by Physics, decides whether there is
 * a device to notify.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

Vector3 Collider::Bounds::ClosestPoint(Vector3 p) const {
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    // A point already inside the box comes back unchanged.
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

Collider::~Collider() {
    // Unregister clears the pointer, so a collider that was disabled first is not removed twice.
    if (physics != nullptr) {
        physics->Unregister(*this);
    }
}

void Collider::OnEnable() { GetObject().GetWorld().Service<Physics>().Register(*this); }

void Collider::OnDisable() {
    if (physics != nullptr) {
        physics->Unregister(*this);
    }
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger != value) {
        isTrigger = value;
        Changed();
    }
}

void Collider::SetCenter(Vector3 value) {
    if (!(center == value)) {
        center = value;
        Changed();
    }
}

void Collider::Changed() {
    // Null while the collider is not registered; the setter has stored the new value by then, and
    // there is nothing to mark.
    if (physics != nullptr) {
        physics->ColliderChanged(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at the collider's own object, so a body there wins over one on a parent. A
    // disabled body is passed over and the search goes on upwards.
    for (const Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (Rigidbody* body = o->GetComponent<Rigidbody>(); body != nullptr && body->Enabled()) {
            return body;
        }
    }
    return nullptr;
}

Collider::ShapeData Collider::Scaled(ShapeData shape, Vector3 scale) {
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    const float sizes[3] = {s.x, s.y, s.z};
    shape.halfExtents = {std::fabs(shape.halfExtents.x) * s.x, std::fabs(shape.halfExtents.y) * s.y,
                         std::fabs(shape.halfExtents.z) * s.z};
    shape.radius = std::fabs(shape.radius);
    shape.height = std::fabs(shape.height);
    shape.axis = std::clamp(shape.axis, 0, 2);
    if (shape.kind == ShapeData::Kind::Sphere) {
        shape.radius *= std::max({s.x, s.y, s.z});
    } else if (shape.kind == ShapeData::Kind::Capsule) {
        const int a = shape.axis;
        // The remainders pick the two axes across the capsule. For a y capsule of radius 0.5 and
        // height 2 under scale (1, 3, 2), the radius takes max(2, 1) and becomes 1, while the
        // height takes 3 and becomes 6.
        shape.radius *= std::max(sizes[(a + 1) % 3], sizes[(a + 2) % 3]);
        shape.height *= sizes[a];
    }
    return shape;
}

Collider::Bounds Collider::GetBounds() const {
    const Transform& t = GetObject().GetTransform();
    const ShapeData shape = Scaled(Shape(), t.LossyScale());
    Vector3 local;  // half sizes in the shape's own axes
    switch (shape.kind) {
        case ShapeData::Kind::Box: local = shape.halfExtents; break;
        case ShapeData::Kind::Sphere: local = {shape.radius, shape.radius, shape.radius}; break;
        case ShapeData::Kind::Capsule: {
            local = {shape.radius, shape.radius, shape.radius};
            // Half the height never falls below the radius, so a capsule too short for its caps is
            // bounded as a sphere: height 1 and radius 0.8 give 0.8, not 0.5.
            const float half = std::max(shape.height * 0.5f, shape.radius);
            (shape.axis == 0 ? local.x : shape.axis == 1 ? local.y : local.z) = half;
            break;
        }
    }
    // The world box of a rotated box: each world axis gathers |R| times the local half sizes.
    const Quaternion q = t.Rotation();
    const Vector3 ax = q.Rotate(Vector3::Right());
    const Vector3 ay = q.Rotate(Vector3::Up());
    const Vector3 az = q.Rotate(Vector3::Forward());
    // Absolute values keep opposite directions from cancelling. A box with half sizes (1, 1, 1)
    // turned 45 degrees about y gets about 0.707 + 0.707 = 1.414 along x and z, and still 1 along
    // y.
    const Vector3 extents{std::fabs(ax.x) * local.x + std::fabs(ay.x) * local.y + std::fabs(az.x) * local.z,
                          std::fabs(ax.y) * local.x + std::fabs(ay.y) * local.y + std::fabs(az.y) * local.z,
                          std::fabs(ax.z) * local.x + std::fabs(ay.z) * local.y + std::fabs(az.z) * local.z};
    return {t.TransformPoint(center), extents};
}

}  // namespace engine
