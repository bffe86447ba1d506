/*
 * Keeps no state itself: prevError and errorIntegral pass by reference to detail::PidForce, so
 * callers hold them between steps.
 */
#include "core/XOLVector3PID.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

XOLVector3 XOLVector3PID::GetForce(XOLVector3 current, XOLVector3 target, float dt, float P, float I, float D,
                                   XOLVector3& prevError, XOLVector3& errorIntegral) const {
    return detail::PidForce(current, target, dt, P, I, D, prevError, errorIntegral);
}

}  // namespace XOL::Math
