#pragma once

namespace engine {
class Transform;
}  // namespace engine

#include "engine/math/Vector3.h"

// What a driver or an AI reads of a framework vehicle model, whichever model it is: both the full drivetrain
// model (VehiclePhysics) and the arcade one (VehiclePhysicsSimple) implement it.
namespace XOL::Racing {

class IVehiclePhysics {
public:
    enum class PhysicsType { Full = 0, Simple = 1 };

    virtual ~IVehiclePhysics() = default;

    [[nodiscard]] virtual PhysicsType Type() const = 0;
    /// Kilograms.
    [[nodiscard]] virtual float Mass() const = 0;
    /// World velocity of the body, m/s.
    [[nodiscard]] virtual engine::Vector3 Velocity() const = 0;
    /// Signed speed along the vehicle's forward axis, m/s.
    [[nodiscard]] virtual float CurrentSpeed() const = 0;
    /// The gravity the model pulls itself down with, m/s².
    [[nodiscard]] virtual float Gravity() const = 0;
    [[nodiscard]] virtual engine::Transform& Transform() const = 0;
    [[nodiscard]] virtual bool IsOnGround() const = 0;
    /// Drag force over squared speed, N s²/m².
    [[nodiscard]] virtual float AerodynamicDragCoeff() const = 0;
    /// Lift force over squared speed, N s²/m²: negative when the body is pressed down.
    [[nodiscard]] virtual float AerodynamicDownforceCoeff() const = 0;
    /// Grip along and across the wheels, as a share of the weight.
    [[nodiscard]] virtual float LongitudinalFrictionCoeff() const = 0;
    [[nodiscard]] virtual float LateralFrictionCoeff() const = 0;
    /// Degrees: the steering angle that grips best now, and the largest the model ever steers.
    [[nodiscard]] virtual float BestSteeringAngle() const = 0;
    [[nodiscard]] virtual float MaxSteeringAngle() const = 0;

protected:
    IVehiclePhysics() = default;
    IVehiclePhysics(const IVehiclePhysics&) = default;
    IVehiclePhysics& operator=(const IVehiclePhysics&) = default;
};

}  // namespace XOL::Racing
