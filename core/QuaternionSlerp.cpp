/*
 * Adapts the engine's static Slerp to the ILerp interface, holding no state.
 */
#include "core/QuaternionSlerp.h"

namespace XOL::Math {

engine::Quaternion QuaternionSlerp::Lerp(engine::Quaternion a, engine::Quaternion b, float t) const {
    return engine::Quaternion::Slerp(a, b, t);
}

}  // namespace XOL::Math
