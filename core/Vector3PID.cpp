/*
 * Forwards one control step to the shared PidForce helper; the error history stays in the caller's
 * variables, passed by reference.
 */
#include "core/Vector3PID.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Vector3 Vector3PID::GetForce(engine::Vector3 current, engine::Vector3 target, float dt, float P, float I,
                                     float D, engine::Vector3& prevError, engine::Vector3& errorIntegral) const {
    return detail::PidForce(current, target, dt, P, I, D, prevError, errorIntegral);
}

}  // namespace XOL::Math
