/*
 * Rescales a plane equation to a unit normal and prints its four numbers as text.
 */
#include "core/XOLPlane.h"

#include "core/detail/FloatText.h"

#include <cmath>

namespace XOL::Math {

void XOLPlane::Normalize() {
    const float sqr = normal.sqrMagnitude();
    if (sqr < XOLMath::SqrEpsilon) {
        return;  // a degenerate plane has no length to divide by
    }
    const float length = std::sqrt(sqr);
    normal = normal / length;
    // Both parts shrink by one factor, so the points stay the same: normal (0, 2, 0) with distance
    // -4 becomes (0, 1, 0) with -2.
    distance /= length;
}

std::string XOLPlane::ToString() const {
    return "( " + detail::FloatToText(normal.x) + ", " + detail::FloatToText(normal.y) + ", " +
           detail::FloatToText(normal.z) + ", " + detail::FloatToText(distance) + ")";
}

}  // namespace XOL::Math
