#pragma once

#include "core/ILerp.h"

#include "engine/math/Color.h"

// Linear interpolation of the platform's colours, component-wise, t clamped to [0, 1].
namespace XOL::Math {

class ColorLerp final : public ILerp<engine::Color> {
public:
    [[nodiscard]] engine::Color Lerp(engine::Color a, engine::Color b, float t) const override;
};

}  // namespace XOL::Math
