#pragma once

#include "engine/physics/Collider2D.h"

// A rectangle collider, centred on the collider's offset and turned with its object about z.
namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vector2 size) : size(size) {}
    BoxCollider2D(const BoxCollider2D& other) = default;

    /// Full width and height in the object's local units; negative values count by their size. A box with a
    /// zero or non-finite side has no area: nothing finds it and it collides with nothing.
    [[nodiscard]] Vector2 Size() const { return size; }
    void SetSize(Vector2 value) { size = value; }
    [[nodiscard]] Shape GetShape() const override;

private:
    Vector2 size{1.0f, 1.0f};
};

}  // namespace engine
