#pragma once

#include "engine/math/Vector3.h"

// An aerodynamic surface of the body (the body itself counts as one): drag against the air speed and lift
// along the body's up axis, both growing with the square of the speed. A negative lift presses down.
namespace XOL::Racing {

class Wing {
public:
    float airDensity = 1.225f;  // kg/m³
    float dragArea = 2.0f;      // m²
    float dragCoeff = 0.3f;
    float liftArea = 0.0f;      // m²
    float liftCoeff = 0.0f;
    float liftEfficiency = 1.0f;
    engine::Vector3 position{};  // in the chassis's space

    /// The force on the body (world) for the body's velocity there and its up axis.
    [[nodiscard]] engine::Vector3 GetForce(engine::Vector3 velocity, engine::Vector3 up) const;
    /// N s²/m²: drag force over squared speed, and lift force over squared speed (negative pressing down).
    [[nodiscard]] float DragCoefficient() const { return 0.5f * airDensity * dragCoeff * dragArea; }
    [[nodiscard]] float DownforceCoefficient() const { return 0.5f * airDensity * liftCoeff * liftArea * liftEfficiency; }
};

}  // namespace XOL::Racing
