/*
 * Hands both vectors and t to the shared ClampedLerp helper unchanged.
 */
#include "core/Vector3Lerp.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Vector3 Vector3Lerp::Lerp(engine::Vector3 a, engine::Vector3 b, float t) const {
    return detail::ClampedLerp(a, b, t);
}

}  // namespace XOL::Math
