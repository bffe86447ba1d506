#pragma once

#include "engine/physics/Collider.h"

// A sphere collider: radius in object units (the largest axis of the object's scale applies).
namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius(radius) {}
    SphereCollider(const SphereCollider& other) = default;

    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);
    [[nodiscard]] ShapeData Shape() const override;

private:
    float radius = 0.5f;
};

}  // namespace engine
