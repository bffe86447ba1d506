#pragma once

#include "core/IMix.h"
#include "core/XOLVector3.h"

#include <span>

// Weighted blend of the framework's 3-vectors (clipped vertex positions).
namespace XOL::Math {

class XOLVector3Mix final : public IMix<XOLVector3> {
public:
    [[nodiscard]] XOLVector3 Mix(std::span<const XOLVector3> values, std::span<const int> indices,
                                 std::span<const float> ratios) const override;
};

}  // namespace XOL::Math
