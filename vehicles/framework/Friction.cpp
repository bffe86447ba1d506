/*
 * Limits the torque that would lock both sides to what the plate can pass at the pedal's position.
 */
#include "vehicles/framework/Friction.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

float Friction::MaxTorque() const {
    return std::max(frictionCoeff * maxPressure * area * radius * std::clamp(position, 0.0f, 1.0f), 0.0f);
}

float Friction::GetTorque(float lockTorque, float slip) {
    const float most = MaxTorque();
    if (!std::isfinite(lockTorque)) {
        lockTorque = 0.0f;
    }
    // With the pedal open most is 0, so the clutch never counts as engaged.
    engaged = most > 0.0f && (std::fabs(lockTorque) <= most || std::fabs(slip) < threshold);
    prevTorque = std::clamp(lockTorque, -most, most);
    return prevTorque;
}

}  // namespace XOL::Racing
