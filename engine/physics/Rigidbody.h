#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A rigid body on a scene object: mass, velocity, forces, gravity, drag and per-axis locks. The colliders on
// its object and on descendants without a body of their own form its shape. A dynamic body is moved by
// the simulation and writes its pose to the transform after each step; a kinematic body is moved by code
// (its transform, MovePosition, MoveRotation) and pushes dynamic bodies without being pushed.
//
// Timing: forces, impulses, velocity changes and torques queue and apply at the next physics step; a
// velocity write is immediate and a read returns the current velocity. Writing the transform (or
// SetPosition / SetRotation) moves the body there at the next step or query, keeping its velocity.
// Units: metres, seconds, kilograms, newtons; angular velocity in radians per second about world axes.
namespace engine {

class Physics;
namespace detail {
struct BodyRecord;
class PhysicsScene;
}  // namespace detail

class Rigidbody final : public Component {
public:
    enum class ForceMode {
        Force = 0,           // newtons over the step: Δv = F / m × dt
        Impulse = 1,         // newton seconds: Δv = J / m
        VelocityChange = 2,  // Δv as given, whatever the mass
        Acceleration = 5,    // m/s² over the step: Δv = a × dt, whatever the mass
    };

    /// Locks along world axes: a locked axis keeps its coordinate (the simulation zeroes that velocity),
    /// though direct pose writes still move it.
    enum class Constraints : std::uint32_t {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };

    static constexpr float kInfiniteMass = std::numeric_limits<float>::infinity();

    Rigidbody() = default;
    /// Copies settings and velocities; nothing queued travels.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    // Settings.
    [[nodiscard]] float Mass() const { return mass; }
    /// kInfiniteMass makes the body immovable by forces, impulses and contacts (velocity changes and
    /// accelerations still apply); other values must be positive and finite.
    void SetMass(float kilograms);
    /// 1 / mass, and 0 for an infinite mass.
    [[nodiscard]] float InverseMass() const;
    [[nodiscard]] float Drag() const { return drag; }
    /// Linear drag d: each step the velocity is multiplied by 1 / (1 + d × dt). Negative values are refused.
    void SetDrag(float value);
    [[nodiscard]] float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    [[nodiscard]] bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value) { useGravity = value; }
    [[nodiscard]] bool IsKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    [[nodiscard]] Constraints GetConstraints() const { return constraints; }
    void SetConstraints(Constraints value);

    // State.
    [[nodiscard]] Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value);
    [[nodiscard]] Vector3 AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(Vector3 value);
    /// The body's pose is its object's world pose (the centre of mass sits at the object's origin).
    [[nodiscard]] Vector3 Position() const;
    void SetPosition(Vector3 value);
    [[nodiscard]] Quaternion Rotation() const;
    void SetRotation(Quaternion value);
    /// Kinematic: moves there during the next step, pushing what it meets. Dynamic: put there at the next step.
    void MovePosition(Vector3 target) { moveTarget = target; }
    void MoveRotation(Quaternion target) { rotateTarget = target.Normalized(); }
    /// The velocity of a world point carried by the body: v + ω × (point − centre of mass).
    [[nodiscard]] Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Mass distribution. The body turns about its centre of mass, which sits at the object's origin until
    // set; moving it leaves the object's pose where it is. The inertia tensor holds the principal moments
    // about the centre of mass along the object's axes (kg m²).
    [[nodiscard]] Vector3 CenterOfMass() const { return centerOfMass; }
    /// In the object's local space; non-finite values are refused.
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    [[nodiscard]] Vector3 WorldCenterOfMass() const;
    /// The value set, or else the one the physics derives from the colliders' bounding box (the body is taken
    /// in first when needed); zero while the body is not registered, kinematic or of infinite mass.
    [[nodiscard]] Vector3 InertiaTensor() const;
    /// Positive finite moments only; others are refused.
    void SetInertiaTensor(Vector3 moments);
    /// Back to the moments derived from the colliders.
    void ResetInertiaTensor();

    // Forces (queued for the next step; ignored by kinematic bodies).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// The force at a world point: the same push plus the torque (point − position) × force.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// A blast at a world position; see Rigidbody.cpp for the formula.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

private:
    friend class Physics;
    friend class detail::PhysicsScene;

    // What waits for the next step. Linear parts are already divided by the mass; angular impulses and
    // torques go through the inertia at the step.
    struct Pending {
        Vector3 linearNow;       // Δv: impulses / m and velocity changes
        Vector3 linearRate;      // Δv per second: forces / m and accelerations
        Vector3 angularImpulse;  // N m s
        Vector3 torque;          // N m, over the step
        Vector3 angularNow;      // Δω
        Vector3 angularRate;     // Δω per second
    };

    void Changed();  // settings that need the Bullet body rebuilt

    Physics* physics = nullptr;            // set while registered
    detail::BodyRecord* record = nullptr;  // the device's record while registered
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    Constraints constraints = Constraints::None;
    Vector3 velocity{};
    Vector3 angularVelocity{};
    Vector3 centerOfMass{};
    std::optional<Vector3> inertiaSet;  // empty: derived from the colliders
    Vector3 inertiaBuilt{};             // what the physics used when it last built the body
    Pending pending{};
    std::optional<Vector3> moveTarget;
    std::optional<Quaternion> rotateTarget;
};

constexpr Rigidbody::Constraints operator|(Rigidbody::Constraints a, Rigidbody::Constraints b) {
    return static_cast<Rigidbody::Constraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr Rigidbody::Constraints operator&(Rigidbody::Constraints a, Rigidbody::Constraints b) {
    return static_cast<Rigidbody::Constraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(Rigidbody::Constraints set, Rigidbody::Constraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

}  // namespace engine
