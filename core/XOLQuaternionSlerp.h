#pragma once

#include "core/ILerp.h"
#include "core/XOLQuaternion.h"

// Spherical interpolation of the framework's rotations (XOLQuaternion::Slerp).
namespace XOL::Math {

class XOLQuaternionSlerp final : public ILerp<XOLQuaternion> {
public:
    [[nodiscard]] XOLQuaternion Lerp(XOLQuaternion a, XOLQuaternion b, float t) const override;
};

}  // namespace XOL::Math
