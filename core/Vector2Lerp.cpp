/*
 * Hands both vectors and t to the shared ClampedLerp helper unchanged.
 */
#include "core/Vector2Lerp.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Vector2 Vector2Lerp::Lerp(engine::Vector2 a, engine::Vector2 b, float t) const {
    return detail::ClampedLerp(a, b, t);
}

}  // namespace XOL::Math
