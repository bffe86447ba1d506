/*
 * Hands the three spans to the shared WeightedSum helper, together with this class's name as a
 * text argument.
 */
#include "core/Vector2Mix.h"

#include "core/detail/Interpolation.h"

namespace XOL::Math {

engine::Vector2 Vector2Mix::Mix(std::span<const engine::Vector2> values, std::span<const int> indices,
                                std::span<const float> ratios) const {
    return detail::WeightedSum(values, indices, ratios, "Vector2Mix");
}

}  // namespace XOL::Math
