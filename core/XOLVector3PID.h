#pragma once

#include "core/IPIDController.h"
#include "core/XOLVector3.h"

// PID controller over the framework's 3-vectors, component-wise.
namespace XOL::Math {

class XOLVector3PID final : public IPIDController<XOLVector3> {
public:
    [[nodiscard]] XOLVector3 GetForce(XOLVector3 current, XOLVector3 target, float dt, float P, float I, float D,
                                      XOLVector3& prevError, XOLVector3& errorIntegral) const override;
};

}  // namespace XOL::Math
