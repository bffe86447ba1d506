#pragma once

#include "core/ILerp.h"

#include "engine/math/Vector2.h"

// Linear interpolation of the platform's 2-vectors, t clamped to [0, 1].
namespace XOL::Math {

class Vector2Lerp final : public ILerp<engine::Vector2> {
public:
    [[nodiscard]] engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) const override;
};

}  // namespace XOL::Math
