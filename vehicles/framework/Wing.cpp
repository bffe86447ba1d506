/*
 * Adds drag against the velocity to lift along up; the default settings at 20 m/s give 0.3675 *
 * 400 = 147 N of drag.
 */
#include "vehicles/framework/Wing.h"

namespace XOL::Racing {

engine::Vector3 Wing::GetForce(engine::Vector3 velocity, engine::Vector3 up) const {
    const float speed2 = velocity.SqrMagnitude();
    return velocity.Normalized() * (-DragCoefficient() * speed2) + up * (DownforceCoefficient() * speed2);
}

}  // namespace XOL::Racing
