/*
 * Hands the three spans to the shared WeightedSum helper, together with this class's name as a
 * text argument.
 */
#include "core/Vector3Mix.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Vector3 Vector3Mix::Mix(std::span<const engine::Vector3> values, std::span<const int> indices,
                                std::span<const float> ratios) const {
    return detail::WeightedSum(values, indices, ratios, "Vector3Mix");
}

}  // namespace XOL::Math
