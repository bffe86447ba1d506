#pragma once

// One wheel's brake: a disc whose torque follows the pedal (and, on the wheels that have one, the
// handbrake lever), shared between the axles by bias.
namespace XOL::Racing {

class Brake {
public:
    float friction = 0.4f;
    float maxPressure = 6000000.0f;  // Pa
    float radius = 0.15f;            // m
    float area = 0.005f;             // m²
    float bias = 0.6f;               // the share of the brake this wheel's axle carries (front 0.6, rear 0.4)
    float threshold = 0.1f;          // rad/s: slower than this with the brake on counts as locked
    bool handbrake = false;          // this wheel has the handbrake
    float brakeCoeff = 1.0f;
    float handbrakeCoeff = 2.0f;

    /// N m for the pedal (0..1) and the handbrake lever.
    [[nodiscard]] float GetTorque(float pedal, bool handbrakeOn) const;
    /// Whether that torque stops a wheel spinning at angularVelocity within the step.
    [[nodiscard]] bool WillLock(float angularVelocity, float torque, float inertia, float dt) const;

    bool locked = false;
};

}  // namespace XOL::Racing
