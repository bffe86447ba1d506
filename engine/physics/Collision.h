#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/math/Vector3.h"

// One side's view of a contact between two solid colliders, handed to OnCollisionEnter/Stay/Exit. Every
// normal points from the other collider into the receiver (a car hit from its left sees normals along +x),
// and the relative velocity is the other body's velocity minus the receiver's as they met, so
// Dot(RelativeVelocity(), normal) > 0 while they close in. An exit report carries no contact points.
namespace engine {

class Object;
namespace detail {
class ContactTracker;
}  // namespace detail

class Collision {
public:
    struct ContactPoint {
        Vector3 point;            // world, midway between the two surfaces
        Vector3 normal;           // unit, from the other collider into this one
        float separation = 0.0f;  // negative while they overlap
    };

    Collision() = default;

    /// The other side's collider and body (null once destroyed; the body also for a static collider).
    [[nodiscard]] Collider* GetCollider() const { return collider.Get(); }
    [[nodiscard]] Rigidbody* GetRigidbody() const { return rigidbody.Get(); }
    /// The other collider's object (null once destroyed).
    [[nodiscard]] Object* GetObject() const;
    /// The receiving side's own collider.
    [[nodiscard]] Collider* ThisCollider() const { return thisCollider.Get(); }

    [[nodiscard]] std::size_t ContactCount() const { return contacts.size(); }
    [[nodiscard]] const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
    [[nodiscard]] const std::vector<ContactPoint>& Contacts() const { return contacts; }
    [[nodiscard]] Vector3 RelativeVelocity() const { return relativeVelocity; }

private:
    friend class detail::ContactTracker;

    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;
    Handle<Collider> thisCollider;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity{};
};

}  // namespace engine
