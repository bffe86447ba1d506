#pragma once

#include "engine/physics/Collider.h"

// A box collider: size in object units, centred on the collider's centre, turned with the object.
namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size) : size(size) {}
    BoxCollider(const BoxCollider& other) = default;

    [[nodiscard]] Vector3 Size() const { return size; }
    void SetSize(Vector3 value);
    [[nodiscard]] ShapeData Shape() const override;

private:
    Vector3 size = Vector3::One();
};

}  // namespace engine
