#include "core/ColorLerp.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Color ColorLerp::Lerp(engine::Color a, engine::Color b, float t) const { return detail::ClampedLerp(a, b, t); }

}  // namespace XOL::Math
