#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/math/Vector3.h"

// What a ray cast or a sweep found. The collider and body are weak handles, so a hit may be kept across
// steps and compared later; they read as null once their target is destroyed.
namespace engine {

class Transform;

struct RaycastHit {
    Vector3 point;          // world; for a sweep, a point where the swept shape first touches
    Vector3 normal;         // the surface's normal there (a sweep that starts overlapping: −direction)
    float distance = 0.0f;  // along the cast from its origin; 0 for a sweep that starts overlapping
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;  // the collider's attached body; empty for a static collider

    [[nodiscard]] Collider* GetCollider() const;
    [[nodiscard]] Rigidbody* GetRigidbody() const;
    /// The body's transform when there is a body, else the collider's; null once destroyed.
    [[nodiscard]] Transform* GetTransform() const;
};

}  // namespace engine
