/*
 * Keeps angular momentum in world axes as the primary state and derives the spin from it through
 * the orientation and the local inverse moments. Torque becomes momentum in Integrate1 and the
 * resulting spin turns the orientation in Integrate2, so they run in that order within a step.
 */
#include "vehicles/framework/RotationalAxle.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

namespace {
float Positive(float m) { return m > 0.0f && std::isfinite(m) ? m : 1e-3f; }
}  // namespace

// The momentum is left as it is, so doubling the x moment halves the spin; set the inertia before
// calling SetSpin.
void RotationalAxle::SetInertia(engine::Vector3 moments) {
    inertiaTensor = {Positive(moments.x), Positive(moments.y), Positive(moments.z)};
    localInvInertia = {1.0f / inertiaTensor.x, 1.0f / inertiaTensor.y, 1.0f / inertiaTensor.z};
    recalcSecondary();
}

void RotationalAxle::recalcSecondary() { orientation = orientation.Normalized(); }

engine::Vector3 RotationalAxle::GetSpinFromMomentum() const {
    // World inverse inertia: R · I⁻¹ · R⁻¹.
    const engine::Vector3 local = engine::Quaternion::Inverse(orientation).Rotate(angularMomentum);
    return orientation.Rotate({local.x * localInvInertia.x, local.y * localInvInertia.y, local.z * localInvInertia.z});
}

void RotationalAxle::SetSpin(float angularVelocity) {
    const float w = std::isfinite(angularVelocity) ? angularVelocity : 0.0f;
    // Replaces the whole momentum, so any spin about the local y and z axes is lost.
    angularMomentum = orientation.Rotate({w * inertiaTensor.x, 0.0f, 0.0f});
}

float RotationalAxle::Spin() const {
    return engine::Quaternion::Inverse(orientation).Rotate(GetSpinFromMomentum()).x;
}

void RotationalAxle::Integrate1(float dt) {
    step = dt;
    angularMomentum += torque * dt;
    torque = {};
}

void RotationalAxle::Integrate2(float dt) {
    step = dt;
    const engine::Vector3 w = GetSpinFromMomentum();
    const float speed = w.Magnitude();
    if (speed * dt > 1e-9f) {
        // Whole turns are dropped: 600 rad/s over 0.02 s is 12 rad, or 687.5°, applied as 327.5°.
        const float degrees = std::fmod(speed * dt * 57.29578f, 360.0f);
        orientation = engine::Quaternion::AngleAxis(degrees, w / speed) * orientation;
    }
    recalcSecondary();
}

}  // namespace XOL::Racing
