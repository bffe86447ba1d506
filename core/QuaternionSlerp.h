#pragma once

#include "core/ILerp.h"

#include "engine/math/Quaternion.h"

// Spherical interpolation of the platform's rotations (the platform's own Slerp).
namespace XOL::Math {

class QuaternionSlerp final : public ILerp<engine::Quaternion> {
public:
    [[nodiscard]] engine::Quaternion Lerp(engine::Quaternion a, engine::Quaternion b, float t) const override;
};

}  // namespace XOL::Math
