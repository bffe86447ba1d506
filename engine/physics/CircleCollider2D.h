#pragma once

#include "engine/physics/Collider2D.h"

// A disc collider, centred on the collider's offset; its radius grows with the larger of the object's x and y
// scales.
namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius(radius) {}
    CircleCollider2D(const CircleCollider2D& other) = default;

    /// In the object's local units. A zero, negative or non-finite radius has no area: nothing finds it.
    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    [[nodiscard]] Shape GetShape() const override;

private:
    float radius = 0.5f;
};

}  // namespace engine
