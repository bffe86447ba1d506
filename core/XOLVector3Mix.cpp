/*
 * Passes the three spans to the shared detail::WeightedSum, together with this class's name as a
 * text label.
 */
#include "core/XOLVector3Mix.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

XOLVector3 XOLVector3Mix::Mix(std::span<const XOLVector3> values, std::span<const int> indices,
                              std::span<const float> ratios) const {
    return detail::WeightedSum(values, indices, ratios, "XOLVector3Mix");
}

}  // namespace XOL::Math
