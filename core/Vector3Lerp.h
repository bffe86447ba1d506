#pragma once

#include "core/ILerp.h"

#include "engine/math/Vector3.h"

// Linear interpolation of the platform's 3-vectors, t clamped to [0, 1].
namespace XOL::Math {

class Vector3Lerp final : public ILerp<engine::Vector3> {
public:
    [[nodiscard]] engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) const override;
};

}  // namespace XOL::Math
