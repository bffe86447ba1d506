/*
 * Writes an angle and its axis as text, each of the four numbers passing through FloatToText.
 */
#include "core/XOLAngleAxis.h"

#include "core/detail/FloatText.h"

namespace XOL::Math {

std::string XOLAngleAxis::ToString() const {
    return "(" + detail::FloatToText(angle) + ", " + detail::FloatToText(axis.x) + ", " + detail::FloatToText(axis.y) +
           ", " + detail::FloatToText(axis.z) + ")";
}

}  // namespace XOL::Math
