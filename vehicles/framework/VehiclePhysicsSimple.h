#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector3.h"
#include "vehicles/framework/IVehiclePhysics.h"

namespace engine {
class Rigidbody;
}  // namespace engine
class VehicleInputs;

// The framework's arcade vehicle model on a rigid body: lateral grip at a front and a rear point, a traction
// force split between the axles, drag, a rest state at low speed and turning on the spot. It carries the body
// on WheelRay suspensions; the VehiclesManager steps both each physics step and applies what they add up.
// It pulls the body down with its own gravity (the body's own is switched off by ResetPhysics).
//
// Signs: a positive steering turns right; a negative throttle brakes, and below standstill reverses.
class VehiclePhysicsSimple : public engine::Component, public XOL::Racing::IVehiclePhysics {
public:
    enum class Version { Version0 = 0, Version1 = 1 };

    VehiclePhysicsSimple() = default;
    VehiclePhysicsSimple(const VehiclePhysicsSimple& other);

    // Scene settings.
    Version version = Version::Version0;  // 0: forwards by the pedals and steering reversed; 1: by the speed
    float frontTraction = 0.2f;           // shares of the traction force at the front and rear points
    float rearTraction = 0.8f;
    float gravity = 12.0f;                // m/s²
    float traction = 3000.0f;             // N at full throttle
    float drag = 4.0f;                    // N s²/m² against the speed along the body
    float friction = 0.4f;                // N s/m against the speed along the body
    float backTraction = 1500.0f;         // N at full throttle while moving backwards
    float backDrag = 4.0f;                // drag while moving backwards
    engine::Vector3 frontPoint{0.0f, 0.0f, 1.2f};  // where the front and rear grip acts, in the body's space
    float frontWeight = 0.0f;  // N the front point carries; 0: the share of the weight from the centre of mass
    bool frontWheelsOnGround = true;
    engine::Vector3 rearPoint{0.0f, 0.0f, -1.2f};
    float rearWeight = 0.0f;
    bool rearWheelsOnGround = true;
    float slipAnglePeak = 9.0f;  // degrees of slip at which the grip is greatest
    float maxGripFront = 3.0f;
    float maxGripRear = 3.0f;
    float airTraction = 0.0f;  // shares of traction and grip left to an axle in the air
    float airGrip = 0.0f;
    float linVelRestThreshold = 3.5f;   // m/s
    float angVelRestThreshold = 0.4f;   // rad/s
    float steeringAngleHi = 30.0f;      // degrees at steeringAngleMinSpeed km/h and below
    float steeringAngleMinSpeed = 30.0f;
    float steeringAngleLo = 15.0f;      // degrees at steeringAngleMaxSpeed km/h and above
    float steeringAngleMaxSpeed = 120.0f;
    bool rotateInPlace = true;
    float rotateInPlaceMaxVelocity = 1.0f;  // rad/s of turning on the spot, below that speed in m/s
    float rotateInPlaceAcc = 4.0f;          // rad/s² towards it, and back
    float rotateInPlaceDec = 4.0f;
    float latForceSpeedMult = 0.25f;  // grip grows with the speed up to full at 1 / this m/s
    bool isWaterVehicle = false;

    // Messages.
    /// Looks up the body and the input component again, and switches the body's own gravity off.
    void ResetPhysics();
    /// Forgets the inputs: the vehicle rolls on without throttle, brake or steering.
    void DisableInputs();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ResetPhysics", &VehiclePhysicsSimple::ResetPhysics>,
                        engine::Answer<"DisableInputs", &VehiclePhysicsSimple::DisableInputs>>{};

    void Awake() override;

    // Inputs.
    /// A value ≥ 0 is the throttle (at most 1) with the brake released; a negative one is the brake.
    void SetThrottle(float value);
    [[nodiscard]] float Throttle() const { return throttle; }
    [[nodiscard]] float Brake() const { return brake; }
    /// Clamped to −1..1.
    void SetSteering(float value);
    [[nodiscard]] float Steering() const { return steering; }

    /// This step's driving forces and torques on the body (world).
    void AccumForces(float dt, engine::Vector3& force, engine::Vector3& torque);

    // State.
    [[nodiscard]] float LatForceFront() const { return latForceFront; }
    [[nodiscard]] float LatForceRear() const { return latForceRear; }
    [[nodiscard]] float AbsCurrentSpeed() const { return absCurrentSpeed; }
    [[nodiscard]] engine::Vector3 LastForce() const { return lastForce; }
    [[nodiscard]] engine::Vector3 LastTorque() const { return lastTorque; }

    // IVehiclePhysics.
    [[nodiscard]] PhysicsType Type() const override { return PhysicsType::Simple; }
    [[nodiscard]] float Mass() const override;
    [[nodiscard]] engine::Vector3 Velocity() const override;
    [[nodiscard]] float CurrentSpeed() const override { return currentSpeed; }
    [[nodiscard]] float Gravity() const override { return gravity; }
    [[nodiscard]] engine::Transform& Transform() const override { return GetTransform(); }
    [[nodiscard]] bool IsOnGround() const override { return frontWheelsOnGround || rearWheelsOnGround; }
    [[nodiscard]] float AerodynamicDragCoeff() const override { return drag; }
    [[nodiscard]] float AerodynamicDownforceCoeff() const override { return 0.0f; }
    [[nodiscard]] float LongitudinalFrictionCoeff() const override;
    [[nodiscard]] float LateralFrictionCoeff() const override;
    [[nodiscard]] float BestSteeringAngle() const override { return maxSteeringAngle; }
    [[nodiscard]] float MaxSteeringAngle() const override { return steeringAngleHi; }

private:
    [[nodiscard]] float SteeringLimit(float speedKmh);
    [[nodiscard]] float Grip(float slipDegrees, float maxGrip) const;
    void ReadInputs();

    engine::Handle<engine::Rigidbody> body;
    engine::Handle<VehicleInputs> inputs;
    float currentSpeed = 0.0f;
    float absCurrentSpeed = 0.0f;
    float latForceFront = 0.0f;
    float latForceRear = 0.0f;
    float maxSteeringAngle = 30.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steering = 0.0f;
    float spinInPlace = 0.0f;  // rad/s of the turn on the spot under way
    engine::Vector3 prevSpeed{};
    engine::Vector3 lastForce{};
    engine::Vector3 lastTorque{};
    bool warnedSpeedRange = false;
    bool warnedSlipPeak = false;
};
