/*
 * Declares a 3-vector controller that adds no fields of its own.
 */
#pragma once

#include "core/IPIDController.h"

#include "engine/math/Vector3.h"

// PID controller over the platform's 3-vectors, component-wise.
namespace XOL::Math {

class Vector3PID final : public IPIDController<engine::Vector3> {
public:
    // The caller owns prevError and errorIntegral, so each controlled quantity needs its own pair,
    // kept between calls.
    [[nodiscard]] engine::Vector3 GetForce(engine::Vector3 current, engine::Vector3 target, float dt, float P, float I,
                                           float D, engine::Vector3& prevError,
                                           engine::Vector3& errorIntegral) const override;
};

}  // namespace XOL::Math
