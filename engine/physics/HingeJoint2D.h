#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector2.h"

class b2Joint;
class b2Body;

// A hinge that pins the Rigidbody2D on its object to a connected Rigidbody2D, or to a fixed point of the world,
// and may drive the turn with a motor. Its Box2D joint belongs to the Physics2D device; it exists while both
// bodies exist and the component is enabled on an active object.
//
// The motor drives what the body is hinged to relative to the body itself: a positive speed turns the body
// clockwise (seen by a camera looking along +z) relative to the connected body or the world, so a body hinged
// to the world settles at an angular velocity of -motorSpeed (see Rigidbody2D for the signs), as long as the
// maximum torque can overcome what holds it back.
namespace engine {

class Physics2D;
class Rigidbody2D;

class HingeJoint2D final : public Component {
public:
    struct Motor {
        float motorSpeed = 0.0f;         // degrees per second
        float maxMotorTorque = 10000.0f; // newton-metres
    };

    HingeJoint2D() = default;
    HingeJoint2D(const HingeJoint2D& other);

    void OnEnable() override;
    void OnDisable() override;

    /// Empty: the hinge holds the body to the world.
    [[nodiscard]] Handle<Rigidbody2D> ConnectedBody() const { return connectedBody; }
    void SetConnectedBody(Handle<Rigidbody2D> value) { connectedBody = value; }
    /// The pivot in this object's local space.
    [[nodiscard]] Vector2 Anchor() const { return anchor; }
    void SetAnchor(Vector2 value) { anchor = value; }
    /// The pivot on the other side: in the connected body's object's local space, or a world point without a
    /// connected body. While auto-configured, it is taken from the anchor when the joint is made.
    [[nodiscard]] Vector2 ConnectedAnchor() const { return connectedAnchor; }
    /// Also ends auto-configuration, so the value given stands.
    void SetConnectedAnchor(Vector2 value);
    [[nodiscard]] bool AutoConfigureConnectedAnchor() const { return autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool value) { autoConfigure = value; }

    [[nodiscard]] bool UseMotor() const { return useMotor; }
    void SetUseMotor(bool value) { useMotor = value; }
    [[nodiscard]] Motor GetMotor() const { return motor; }
    /// A negative or non-finite maximum torque is rejected with a log line.
    void SetMotor(Motor value);

private:
    friend class Physics2D;

    Handle<Rigidbody2D> connectedBody;
    Vector2 anchor{};
    Vector2 connectedAnchor{};
    bool autoConfigure = true;
    bool useMotor = false;
    Motor motor{};
    // Run-time state, owned by Physics2D; never copied.
    bool registered = false;
    b2Joint* joint = nullptr;
    b2Body* builtBodyA = nullptr;
    b2Body* builtBodyB = nullptr;
    Vector2 builtAnchorA{};      // local anchors as last built, in the bodies' frames
    Vector2 builtAnchorB{};
    bool warnedNoBody = false;
};

}  // namespace engine
