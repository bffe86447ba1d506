/*
 * Hands the interpolation to XOLQuaternion::Slerp, which takes the shorter arc.
 */
#include "core/XOLQuaternionSlerp.h"

namespace XOL::Math {

XOLQuaternion XOLQuaternionSlerp::Lerp(XOLQuaternion a, XOLQuaternion b, float t) const {
    return XOLQuaternion::Slerp(a, b, t);
}

}  // namespace XOL::Math
