/*
 * Keeps a 3D body's settings, velocities and queued pushes on the component, and tells the world's
 * Physics when its body must be rebuilt. Enabling registers the body and disabling unregisters it;
 * between the two, physics is set and Changed has somewhere to report. Setters write the field
 * first and then call Changed, so the rebuild sees the new value. Forces and torques add up in
 * pending until a step takes them, and the pose is read from and written to the object's
 * transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/render/DrawInterpolation.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The exploding body's colliders, gathered into one buffer kept for the program's life and made with room
// for a compound vehicle's colliders: an explosion during the frame allocates nothing.
std::vector<Collider*> ReservedColliderList() {
    std::vector<Collider*> list;
    list.reserve(16);
    return list;
}

// Shared by all bodies, so explosions must be applied one at a time, not from several threads.
std::vector<Collider*> explodingColliders = ReservedColliderList();

}  // namespace

// The registration pointers are left null, so the copy does not pass for the registered original;
// it has to be enabled to get a record of its own. The built inertia starts at zero again.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      kinematic(other.kinematic),
      constraints(other.constraints),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      centerOfMass(other.centerOfMass),
      inertiaSet(other.inertiaSet) {}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still registered, which would leave Physics referring to a
    // dead object.
    if (physics != nullptr) {
        physics->Unregister(*this);
    }
}

// Paired with ReleaseRoom in OnDestroy, while Add and Remove follow enabling and disabling. A
// disabled body thus keeps its room.
void Rigidbody::Awake() { GetObject().GetWorld().Service<DrawInterpolation>().KeepRoom(); }

void Rigidbody::OnDestroy() {
    if (auto* interpolation = GetObject().GetWorld().FindService<DrawInterpolation>()) {
        interpolation->ReleaseRoom();
    }
}

void Rigidbody::OnEnable() {
    GetObject().GetWorld().Service<Physics>().Register(*this);
    GetObject().GetWorld().Service<DrawInterpolation>().Add(GetObject().GetTransform());
}

void Rigidbody::OnDisable() {
    if (physics != nullptr) {
        physics->Unregister(*this);
    }
    if (auto* interpolation = GetObject().GetWorld().FindService<DrawInterpolation>()) {
        interpolation->Remove(GetObject().GetTransform());
    }
}

void Rigidbody::Changed() {
    // An unregistered body has nothing to rebuild; the changed fields simply wait for
    // registration.
    if (physics != nullptr) {
        physics->BodyChanged(*this);
    }
}

void Rigidbody::SetMass(float kilograms) {
    if (!(kilograms > 0.0f)) {  // also refuses NaN
        Log::Warning("Rigidbody", "mass " + std::to_string(kilograms) + " of \"" + GetObject().Name() +
                                      "\" refused; it must be positive");
        return;
    }
    // Infinity gets this far and is accepted. An unchanged mass skips the rebuild.
    if (mass != kilograms) {
        mass = kilograms;
        Changed();
    }
}

// AddForce multiplies by this, so a finite force or impulse adds nothing to a body of infinite
// mass.
float Rigidbody::InverseMass() const { return std::isinf(mass) ? 0.0f : 1.0f / mass; }

void Rigidbody::SetDrag(float value) {
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(value >= 0.0f)) {
        Log::Warning("Rigidbody", "drag " + std::to_string(value) + " refused; it must be 0 or more");
        return;
    }
    drag = value;
}

void Rigidbody::SetAngularDrag(float value) {
    if (!(value >= 0.0f)) {
        Log::Warning("Rigidbody", "angular drag " + std::to_string(value) + " refused; it must be 0 or more");
        return;
    }
    angularDrag = value;
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic != value) {
        kinematic = value;
        Changed();
    }
}

void Rigidbody::SetConstraints(Constraints value) {
    if (constraints != value) {
        constraints = value;
        Changed();
    }
}

void Rigidbody::SetVelocity(Vector3 value) { velocity = value; }

void Rigidbody::SetAngularVelocity(Vector3 value) { angularVelocity = value; }

Vector3 Rigidbody::Position() const { return GetObject().GetTransform().Position(); }

void Rigidbody::SetPosition(Vector3 value) { GetObject().GetTransform().SetPosition(value); }

Quaternion Rigidbody::Rotation() const { return GetObject().GetTransform().Rotation(); }

void Rigidbody::SetRotation(Quaternion value) { GetObject().GetTransform().SetRotation(value); }

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // The arm runs from the centre of mass, not the object's origin: a spin of 2 rad/s about y
    // adds 6 m/s to a point 3 m away along x.
    return velocity + Vector3::Cross(angularVelocity, worldPoint - WorldCenterOfMass());
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
        Log::Warning("Rigidbody", "a centre of mass that is not finite was refused for \"" + GetObject().Name() + "\"");
        return;
    }
    if (!(centerOfMass == local)) {
        centerOfMass = local;
        Changed();
    }
}

void Rigidbody::ResetCenterOfMass() { SetCenterOfMass({}); }

Vector3 Rigidbody::WorldCenterOfMass() const { return GetObject().GetTransform().TransformPoint(centerOfMass); }

Vector3 Rigidbody::InertiaTensor() const {
    if (inertiaSet) {
        return *inertiaSet;
    }
    // Settings may have changed since the body was last built, so the physics catches up before
    // inertiaBuilt is read. This const getter can therefore cause real work.
    if (physics != nullptr) {
        physics->Sync();
    }
    return inertiaBuilt;
}

void Rigidbody::SetInertiaTensor(Vector3 moments) {
    const auto valid = [](float m) { return m > 0.0f && std::isfinite(m); };
    if (!valid(moments.x) || !valid(moments.y) || !valid(moments.z)) {
        Log::Warning("Rigidbody", "an inertia tensor that is not positive and finite was refused for \"" +
                                      GetObject().Name() + "\"");
        return;
    }
    // There is no comparison with the old value here: each accepted call asks for a rebuild, even
    // with the same moments.
    inertiaSet = moments;
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    if (inertiaSet) {
        inertiaSet.reset();
        Changed();
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // On a 2 kg body, a 10 N s impulse queues 5 m/s in linearNow, and a 10 N force queues 5 m/s²
    // in linearRate. The mass is divided out now, so a later SetMass does not alter pushes already
    // queued.
    switch (mode) {
        case ForceMode::Force: pending.linearRate += force * InverseMass(); break;
        case ForceMode::Impulse: pending.linearNow += force * InverseMass(); break;
        case ForceMode::VelocityChange: pending.linearNow += force; break;
        case ForceMode::Acceleration: pending.linearRate += force; break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    // Torques and angular impulses are queued undivided, since the inertia is applied at the step;
    // the other two modes bypass it.
    switch (mode) {
        case ForceMode::Force: pending.torque += torque; break;
        case ForceMode::Impulse: pending.angularImpulse += torque; break;
        case ForceMode::VelocityChange: pending.angularNow += torque; break;
        case ForceMode::Acceleration: pending.angularRate += torque; break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    AddForce(force, mode);
    // The arm uses the centre of mass at the time of the call. With VelocityChange or Acceleration
    // the cross product counts directly as a change of spin, whatever the inertia.
    AddTorque(Vector3::Cross(position - WorldCenterOfMass(), force), mode);
}

// The blast is seen from a centre lowered by upwardsModifier, so that bodies beside it are also thrown up.
// With d the distance from the blast position to the closest point of the body's bounds (the enabled
// colliders on its object; its position when there are none):
//   nothing happens when radius > 0 and d > radius;
//   strength = force × (1 − d / radius), or the full force when radius ≤ 0;
//   direction = normalise(body position − (position − up × upwardsModifier)), straight up when that is zero;
//   then AddForce(direction × strength, mode), through the centre of mass (no spin).
void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
    const Vector3 centre = Position();
    Vector3 closest = centre;
    bool haveBounds = false;
    Collider::Bounds box{};
    GetObject().GetComponents(explodingColliders);
    for (const Collider* c : explodingColliders) {
        if (!c->Enabled()) {
            continue;
        }
        const Collider::Bounds b = c->GetBounds();
        // The first box is taken whole; merging it with the default one would let a box that
        // belongs to no collider into the union.
        if (!haveBounds) {
            box = b;
            haveBounds = true;
            continue;
        }
        const Vector3 lo{std::fmin(box.Min().x, b.Min().x), std::fmin(box.Min().y, b.Min().y),
                         std::fmin(box.Min().z, b.Min().z)};
        const Vector3 hi{std::fmax(box.Max().x, b.Max().x), std::fmax(box.Max().y, b.Max().y),
                         std::fmax(box.Max().z, b.Max().z)};
        // Bounds are a centre and half extents: spans 0..2 and 1..5 on one axis merge to 0..5,
        // stored as 2.5 and 2.5.
        box = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // Drops the collider pointers, which may not outlive this call, but keeps the capacity for the
    // next blast.
    explodingColliders.clear();
    if (haveBounds) {
        closest = box.ClosestPoint(position);
    }
    const float distance = Vector3::Distance(closest, position);
    if (radius > 0.0f && distance > radius) {
        return;
    }
    // With force 500 and radius 10, a distance of 4 gives 300, and a distance of 10 gives 0. The
    // radius test also prevents a division by zero.
    const float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    // A blast 3 m to the side at equal height, with upwardsModifier 2, gives (3, 2) before
    // normalising, about (0.83, 0.55).
    Vector3 direction = (centre - (position - Vector3::Up() * upwardsModifier)).Normalized();
    if (direction.SqrMagnitude() == 0.0f) {
        direction = Vector3::Up();
    }
    AddForce(direction * strength, mode);
}

}  // namespace engine
