#pragma once

#include "engine/math/Vector3.h"
#include "vehicles/framework/RotationalAxle.h"

// One wheel of the drivetrain model: its spin, driven by the drivetrain's torque, held by the road's force on
// the tyre and stopped by its brake (which never turns it the other way within a step).
namespace XOL::Racing {

class Wheel {
public:
    Wheel() { SetInertia(1.2f); }

    engine::Vector3 relaxPosition{};  // its centre with the suspension unloaded, in the chassis's space
    float rollHeight = 0.0f;          // m above the contact where the lateral force acts on the body
    float mass = 20.0f;               // kg, part of the chassis mass

    void SetInertia(float moment);
    [[nodiscard]] float Inertia() const { return inertiaCache; }
    /// At rest spinning at angVel (rad/s).
    void SetInitialConditions(float angularVelocity);
    /// Spin after this step's torques: drive, the road's force on the tyre (N, at radius) and rolling
    /// resistance (N m against the spin); the brake torque then slows it, to a stop at most.
    void Integrate1(float dt, float roadForce, float radius);
    /// Turns the wheel by its spin (for its graphics).
    void Integrate2(float dt);
    /// Remembers the spin for readers.
    void Update();
    void Reset() { SetInitialConditions(0.0f); }

    [[nodiscard]] float AngularVelocity() const { return angVel; }
    [[nodiscard]] const RotationalAxle& Axle() const { return wheelAxle; }

    float driveTorque = 0.0f;
    float brakeTorque = 0.0f;
    float rollResistanceTorque = 0.0f;
    float steerAngle = 0.0f;  // degrees, positive to the right

private:
    RotationalAxle wheelAxle;
    float inertiaCache = 1.2f;
    float angVel = 0.0f;
};

}  // namespace XOL::Racing
