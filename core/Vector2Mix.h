#pragma once

#include "core/IMix.h"

#include "engine/math/Vector2.h"

#include <span>

// Weighted blend of the platform's 2-vectors.
namespace XOL::Math {

class Vector2Mix final : public IMix<engine::Vector2> {
public:
    [[nodiscard]] engine::Vector2 Mix(std::span<const engine::Vector2> values, std::span<const int> indices,
                                      std::span<const float> ratios) const override;
};

}  // namespace XOL::Math
