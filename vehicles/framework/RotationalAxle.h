#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A spinning part of a drivetrain (the engine's crank, a wheel): orientation, angular momentum and the torque
// gathered for the next step, with a diagonal inertia tensor in its own axes. Integration is split in two:
// Integrate1 turns the torque into momentum, Integrate2 turns the spin into orientation, so the parts of a
// drivetrain can exchange torques between the two halves of one step.
namespace XOL::Racing {

class RotationalAxle {
public:
    static constexpr float RPM_TO_ANG_VEL = 0.10471976f;  // 2π / 60
    static constexpr float ANG_VEL_TO_RPM = 9.549296f;    // 60 / 2π

    RotationalAxle() { recalcSecondary(); }

    /// Moments along the local x (the spin axis), y and z; non-positive moments are taken as 1e-3.
    void SetInertia(engine::Vector3 moments);
    [[nodiscard]] engine::Vector3 Inertia() const { return inertiaTensor; }
    /// Torque about world axes, added up until the next Integrate1.
    void AddTorque(engine::Vector3 t) { torque += t; }
    /// Spin about the local x axis (rad/s), set directly: the momentum follows.
    void SetSpin(float angularVelocity);
    [[nodiscard]] float Spin() const;
    [[nodiscard]] engine::Vector3 AngularVelocity() const { return GetSpinFromMomentum(); }
    [[nodiscard]] engine::Vector3 AngularMomentum() const { return angularMomentum; }
    [[nodiscard]] engine::Quaternion Orientation() const { return orientation; }

    /// Momentum from the torque gathered over dt; the torque is used up.
    void Integrate1(float dt);
    /// Orientation from the spin over dt.
    void Integrate2(float dt);
    /// World inverse inertia from the orientation (after it changed).
    void recalcSecondary();
    [[nodiscard]] engine::Vector3 GetSpinFromMomentum() const;

private:
    engine::Quaternion orientation{};
    engine::Vector3 angularMomentum{};
    engine::Vector3 torque{};
    engine::Vector3 inertiaTensor{1.0f, 1.0f, 1.0f};
    engine::Vector3 localInvInertia{1.0f, 1.0f, 1.0f};
    float step = 0.0f;  // the last step integrated
};

}  // namespace XOL::Racing
