/*
 * Computes a wheel's brake torque and whether that torque can stop the wheel within a step.
 */
#include "vehicles/framework/Brake.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

float Brake::GetTorque(float pedal, bool handbrakeOn) const {
    // With the defaults this is 1800 N m, so a full pedal gives 1080; the lever adds 3600,
    // unscaled by bias.
    const float full = friction * maxPressure * area * radius;
    const float lever = handbrake && handbrakeOn ? handbrakeCoeff : 0.0f;
    return std::max(full * (std::clamp(pedal, 0.0f, 1.0f) * brakeCoeff * bias + lever), 0.0f);
}

bool Brake::WillLock(float angularVelocity, float torque, float inertia, float dt) const {
    if (!(inertia > 0.0f)) {
        return torque > 0.0f;
    }
    return torque > 0.0f && std::fabs(angularVelocity) <= std::max(torque * dt / inertia, threshold);
}

}  // namespace XOL::Racing
