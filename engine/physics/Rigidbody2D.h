#pragma once

#include "engine/scene/Component.h"

class b2Body;

// A 2D rigid body in the x-y plane of its object: dynamic (moved by forces, joints and contacts, its pose
// written back to the object after every physics step) or kinematic (moved by code through its object's
// transform, pushed by nothing). Colliders on its object and on descendants without a body of their own
// give it its shape. Its Box2D body belongs to the Physics2D device and exists while the component is enabled
// on an active object.
//
// Units and signs: metres (world units), kilograms, seconds. Angles and angular velocities are degrees and
// degrees per second; positive turns counter-clockwise as seen by a camera looking along +z (x right, y up),
// which is the sense of a positive z Euler angle of the engine's left-handed frame (it turns +x towards +y).
// Torques are newton-metres with the same sign.
namespace engine {

class Physics2D;

class Rigidbody2D final : public Component {
public:
    enum class BodyType { Dynamic = 0, Kinematic = 1 };

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);

    void OnEnable() override;
    void OnDisable() override;

    // Settings; any of them may change at run time.
    [[nodiscard]] BodyType GetBodyType() const { return bodyType; }
    /// A body made dynamic keeps its velocity; a body made kinematic keeps moving at it.
    void SetBodyType(BodyType value);
    [[nodiscard]] bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    /// The rotational inertia follows from the solid colliders spread evenly over this mass (without any: a
    /// disc of 0.5 m radius). A mass that is not positive and finite is rejected with a log line.
    [[nodiscard]] float Mass() const { return mass; }
    void SetMass(float kilograms);
    [[nodiscard]] float GravityScale() const { return gravityScale; }
    void SetGravityScale(float value);
    /// Damping of the spin, per second (each step multiplies the spin by 1 / (1 + step x drag)).
    [[nodiscard]] float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);

    // Motion.
    [[nodiscard]] float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Acts during the next physics step only (call it every step for a steady torque); the spin changes by
    /// torque / inertia radians per second squared. Ignored by kinematic bodies.
    void AddTorque(float newtonMetres);

private:
    friend class Physics2D;

    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float angularDrag = 0.05f;
    float angularVelocity = 0.0f;  // degrees per second, while there is no Box2D body
    float pendingTorque = 0.0f;    // newton-metres, while there is no Box2D body
    // Run-time state, owned by Physics2D; never copied.
    b2Body* body = nullptr;
    float lastX = 0.0f;            // the object's pose as the body last saw it, to tell when code moved it
    float lastY = 0.0f;
    float lastAngle = 0.0f;        // radians
    bool massDirty = true;
};

}  // namespace engine
