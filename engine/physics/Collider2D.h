#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/math/Vector2.h"

class b2Body;
class b2Fixture;

// The base of the 2D colliders: a shape in the x-y plane of its object, found by the point queries of
// Physics2D and, unless it is a trigger, colliding with 2D bodies. It belongs to the nearest Rigidbody2D on its
// object or an ancestor, and otherwise stands still where its object is. Its Box2D fixture belongs to the
// Physics2D device; a disabled collider, or one on an inactive object, has none and is found by nothing.
namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
public:
    enum class ShapeKind { Box = 0, Circle = 1 };
    // The collider's shape in its object's local units (before the object's scale).
    struct Shape {
        ShapeKind kind = ShapeKind::Box;
        Vector2 size{1.0f, 1.0f};  // box: full width and height
        float radius = 0.5f;       // circle
    };

    void OnEnable() override;
    void OnDisable() override;

    /// The shape's centre in the object's local space (scaled and rotated with the object).
    [[nodiscard]] Vector2 Offset() const { return offset; }
    void SetOffset(Vector2 value) { offset = value; }
    /// A trigger is found by point queries but pushes nothing and carries no mass.
    [[nodiscard]] bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value) { isTrigger = value; }
    [[nodiscard]] virtual Shape GetShape() const = 0;

    /// True when the collider, at its object's current pose, contains the world point (x, y). False while the
    /// collider is disabled or its object inactive.
    [[nodiscard]] bool OverlapPoint(Vector2 worldPoint) const;
    /// Creation order (a copy made by Instantiate counts as created then); point queries sort by it.
    [[nodiscard]] std::uint64_t CreationNumber() const { return creationNumber; }

protected:
    Collider2D();
    Collider2D(const Collider2D& other);

private:
    friend class Physics2D;

    // The fixture as last built, in its body's frame, so that unchanged colliders are not rebuilt.
    struct Built {
        Vector2 center{};
        float angle = 0.0f;   // radians
        Vector2 extents{};    // box half extents; circle: x is the radius
        ShapeKind kind = ShapeKind::Box;
        bool trigger = false;
    };

    Vector2 offset{};
    bool isTrigger = false;
    std::uint64_t creationNumber = 0;
    // Run-time state, owned by Physics2D; never copied.
    bool registered = false;
    Rigidbody2D* attachedTo = nullptr;  // cleared by Physics2D before that body goes
    b2Body* ownBody = nullptr;          // a static body of its own when no Rigidbody2D holds it
    b2Fixture* fixture = nullptr;
    Built built{};
    Vector2 ownBodyPosition{};          // pose last given to ownBody
    float ownBodyAngle = 0.0f;
};

}  // namespace engine
