#pragma once

#include "core/IMix.h"

#include "engine/math/Vector3.h"

#include <span>

// Weighted blend of the platform's 3-vectors.
namespace XOL::Math {

class Vector3Mix final : public IMix<engine::Vector3> {
public:
    [[nodiscard]] engine::Vector3 Mix(std::span<const engine::Vector3> values, std::span<const int> indices,
                                      std::span<const float> ratios) const override;
};

}  // namespace XOL::Math
