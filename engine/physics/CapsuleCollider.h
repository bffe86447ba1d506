#pragma once

#include "engine/physics/Collider.h"

// A capsule collider: a cylinder with half-sphere caps along one local axis. The height is measured end to
// end, caps included; a height below twice the radius gives a sphere.
namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Direction direction = Direction::Y)
        : radius(radius), height(height), direction(direction) {}
    CapsuleCollider(const CapsuleCollider& other) = default;

    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);
    [[nodiscard]] float Height() const { return height; }
    void SetHeight(float value);
    [[nodiscard]] Direction GetDirection() const { return direction; }
    void SetDirection(Direction value);
    [[nodiscard]] ShapeData Shape() const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    Direction direction = Direction::Y;
};

}  // namespace engine
