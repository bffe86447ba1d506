/*
 * Hands the interpolation to XOLVector3::Lerp, which clamps t.
 */
#include "core/XOLVector3Lerp.h"

namespace XOL::Math {

XOLVector3 XOLVector3Lerp::Lerp(XOLVector3 a, XOLVector3 b, float t) const { return XOLVector3::Lerp(a, b, t); }

}  // namespace XOL::Math
