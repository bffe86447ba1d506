#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// The base of the box, sphere and capsule colliders: a shape on a scene object, solid or a trigger volume.
// A collider belongs to the body on its object or on its nearest ancestor (its attached body) and moves
// with it; without a body a solid collider is static and a trigger follows its transform. Changes (trigger
// flag, enabled, size, layer, parent) take effect at the next physics step or query. The physics device
// (engine/physics/Physics.h) keeps the Bullet side; the collider only describes its shape.
namespace engine {

class Physics;
class Rigidbody;
namespace detail {
struct ColliderRecord;
class ContactTracker;
class PhysicsScene;
}  // namespace detail

class Collider : public Component {
public:
    /// An axis-aligned box in world space.
    struct Bounds {
        Vector3 center;
        Vector3 extents;  // half sizes
        [[nodiscard]] Vector3 Min() const { return center - extents; }
        [[nodiscard]] Vector3 Max() const { return center + extents; }
        [[nodiscard]] Vector3 ClosestPoint(Vector3 p) const;
    };

    /// The shape in the object's local frame, in object units (before the object's scale).
    struct ShapeData {
        enum class Kind { Box = 0, Sphere = 1, Capsule = 2 };
        Kind kind = Kind::Box;
        Vector3 halfExtents;  // box
        float radius = 0.0f;  // sphere, capsule
        float height = 0.0f;  // capsule: end to end, caps included
        int axis = 1;         // capsule: 0 x, 1 y, 2 z
        bool operator==(const ShapeData&) const = default;
    };

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // Settings.
    [[nodiscard]] bool IsTrigger() const { return isTrigger; }
    /// A trigger reports overlaps and never pushes; turning it on or off takes effect at the next step.
    void SetIsTrigger(bool value);
    /// Offset of the shape from the object's origin, in object units.
    [[nodiscard]] Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);

    // Derived.
    /// The enabled body on this object or its nearest ancestor, or null (a static collider).
    [[nodiscard]] Rigidbody* AttachedRigidbody() const;
    /// World box around the shape as it stands now.
    [[nodiscard]] Bounds GetBounds() const;
    /// The local shape; subclasses describe themselves.
    [[nodiscard]] virtual ShapeData Shape() const = 0;
    /// The shape in world size: sizes times the absolute scale (a sphere takes the largest axis, a capsule
    /// the largest of its two cross axes); negative sizes count as positive.
    [[nodiscard]] static ShapeData Scaled(ShapeData shape, Vector3 scale);

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger) {}
    /// Subclasses call this after a size change so the physics rebuilds the shape.
    void Changed();

private:
    friend class Physics;
    friend class detail::ContactTracker;
    friend class detail::PhysicsScene;

    Physics* physics = nullptr;                // set while registered
    detail::ColliderRecord* record = nullptr;  // the device's record while registered
    Vector3 center{};
    bool isTrigger = false;
};

}  // namespace engine
