#pragma once

#include "core/ILerp.h"
#include "core/XOLVector3.h"

// Linear interpolation of the framework's 3-vectors (XOLVector3::Lerp, t clamped to [0, 1]).
namespace XOL::Math {

class XOLVector3Lerp final : public ILerp<XOLVector3> {
public:
    [[nodiscard]] XOLVector3 Lerp(XOLVector3 a, XOLVector3 b, float t) const override;
};

}  // namespace XOL::Math
