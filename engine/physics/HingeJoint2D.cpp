/*
 * Holds the hinge's settings and enters or leaves the Physics2D device as the component is enabled
 * or disabled.
 */
#include "engine/physics/HingeJoint2D.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/World.h"

namespace engine {

// Copies the settings only. The run-time fields keep their defaults, so the copy starts
// unregistered and never shares the source's Box2D joint.
HingeJoint2D::HingeJoint2D(const HingeJoint2D& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      connectedAnchor(other.connectedAnchor),
      autoConfigure(other.autoConfigure),
      useMotor(other.useMotor),
      motor(other.motor) {}

void HingeJoint2D::OnEnable() { GetObject().GetWorld().Service<Physics2D>().Add(*this); }

void HingeJoint2D::OnDisable() {
    if (Physics2D* physics = GetObject().GetWorld().FindService<Physics2D>()) {
        physics->Remove(*this);
    }
}

void HingeJoint2D::SetConnectedAnchor(Vector2 value) {
    connectedAnchor = value;
    autoConfigure = false;
}

void HingeJoint2D::SetMotor(Motor value) {
    // The motor is taken or refused as a whole: a speed of 90 with a torque of -1 also leaves the
    // previous speed in place.
    if (!std::isfinite(value.motorSpeed) || !std::isfinite(value.maxMotorTorque) || value.maxMotorTorque < 0.0f) {
        Log::Warning("HingeJoint2D", "motor of \"" + GetObject().Name() + "\" needs a finite speed and a torque of 0 "
                                     "or more; kept the previous motor");
        return;
    }
    motor = value;
}

}  // namespace engine
