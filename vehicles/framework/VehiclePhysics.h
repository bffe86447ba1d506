#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/math/Vector3.h"
#include "vehicles/VehicleUtils.h"
#include "vehicles/framework/ContactData.h"
#include "vehicles/framework/IVehiclePhysics.h"
#include "vehicles/framework/VehicleSetup.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine
class FiniteStateMachine;
class VehicleInputs;

// The framework's full simulation of a four-wheeled car on a rigid body: engine, clutch, gearbox and
// differentials drive the wheels, ray-cast suspensions carry the body, Magic Formula tyres grip the road,
// brakes, wings and drag slow it. It is configured by an XML vehicle description (see VehicleSetup) and
// driven by the input component on its object (any VehicleInputs: keyboard, AI). The game's own cars do not
// use it. It pulls the body down with its own gravity (the body's own is switched off by Init).
//
// Wheels are indexed by VehicleUtils::WheelPos. Positive steering turns right.
class VehiclePhysics : public engine::Component, public XOL::Racing::IVehiclePhysics {
public:
    VehiclePhysics() = default;
    VehiclePhysics(const VehiclePhysics& other);

    // Scene settings.
    std::string xml;                   // the vehicle description; empty: the built-in values
    bool autoClutch = true;
    bool autoShiftEnabled = true;
    bool autoShiftInNeuter = true;     // leave neutral by itself when a pedal is pressed
    bool ASR_enabled = false;          // anti-spin: throttle cut while a driven wheel spins
    float ASR_engageCoeff = 1.2f;      // shares of the peak slip ratio where it cuts in and out
    float ASR_disengageCoeff = 0.8f;
    float gravity = 9.81f;             // m/s²
    float limitSpeed = -1.0f;          // km/h above which the throttle is cut; negative: none
    float extraEnginePower = 0.0f;     // shares of the curve's torque added to the engine
    float nitroEnginePower = 0.0f;
    float grip = 1.0f;                 // scales every tyre's grip
    bool damaged = false;              // the engine gives 60 %
    float dynamicStart = 0.0f;         // km/h: at the next step the car is set rolling at this speed
    float dragOnGround = 0.0f;         // the body's drag values on the ground and in the air
    float angularDragOnGround = 0.05f;
    float dragInAir = 0.0f;
    float angularDragInAir = 0.5f;
    std::uint32_t ignoreLayers = engine::PhysicsLayers::Bit(engine::PhysicsLayers::kIgnoreRaycast);
    engine::Handle<FiniteStateMachine> cameraStateMachine;  // stepped after the graphics moved, when set
    int inputGearChange = 0;  // a gear change asked for by a driver (+1 up, −1 down) with shifting by hand

    // Messages.
    /// Stops the body and the wheels and holds it in place until Unfreeze.
    void Freeze();
    void Unfreeze();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Freeze", &VehiclePhysics::Freeze>,
                                                      engine::Answer<"Unfreeze", &VehiclePhysics::Unfreeze>>{};

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Reads the description (a faulty one is logged and the built-in values stay), sets mass, centre of
    /// mass and inertia, starts the engine and registers with the VehiclesManager. Awake calls it.
    void Init();
    /// Stands the car upright where it is, at rest.
    void Restore();
    /// Tells the inputs on its object and its wheel graphics whether the AI drives.
    void SetAIEnabled(bool on);
    [[nodiscard]] bool AIEnabled() const { return aiEnabled; }
    void SetChassisGraphics(engine::Transform* chassis, float heightOffset);
    void SetWheelGraphics(int index, engine::Transform* wheel);
    void ForceUpdateGraphics();
    void RefreshTyreParams();
    void RefreshSpringCoeffs(float springCoeff);
    void RefreshCentralSplit(float split);
    void RefreshCenterOfMass(engine::Vector3 local);

    // State.
    [[nodiscard]] bool Initialized() const { return initialized; }
    [[nodiscard]] const VehicleSetup& Setup() const { return setup; }
    [[nodiscard]] XOL::Racing::Engine& GetEngine() { return setup.engine; }
    [[nodiscard]] const XOL::Racing::Engine& GetEngine() const { return setup.engine; }
    [[nodiscard]] const XOL::Racing::Gearbox& GetGearbox() const { return setup.gearbox; }
    [[nodiscard]] const XOL::Racing::Friction& GetClutch() const { return setup.clutch; }
    [[nodiscard]] const XOL::Racing::Tyre& GetTyre(int i) const { return setup.tyres[Index(i)]; }
    [[nodiscard]] const XOL::Racing::Suspension& GetSuspension(int i) const { return setup.suspensions[Index(i)]; }
    [[nodiscard]] const XOL::Racing::Wheel& GetWheel(int i) const { return setup.wheels[Index(i)]; }
    [[nodiscard]] const XOL::Racing::ContactData& GetContact(int i) const { return contacts[Index(i)]; }
    [[nodiscard]] const XOL::Racing::Differential& GetDifferential(VehicleUtils::DifferentialPos p) const;
    [[nodiscard]] bool WheelOnGround(int i) const { return contacts[Index(i)].surfaceType != XOL::Racing::ContactData::SurfaceType::None; }
    /// The wheel's centre and its tyre's load, in the world and newtons.
    [[nodiscard]] engine::Vector3 WheelPosition(int i) const { return wheelPositions[Index(i)]; }
    [[nodiscard]] float WheelLoad(int i) const { return loads[Index(i)]; }
    [[nodiscard]] VehicleUtils::Traction Traction() const { return setup.traction; }
    /// km/h along the car.
    [[nodiscard]] float Speed() const { return currentSpeed * VehicleUtils::ToKmh; }
    [[nodiscard]] float SteeringAngle() const { return steeringAngle; }
    [[nodiscard]] int GroundContacts() const { return groundContacts; }
    [[nodiscard]] float ThrottleInput() const { return throttle; }
    [[nodiscard]] float BrakeInput() const { return brake; }
    [[nodiscard]] bool ShiftingNow() const { return remainingShiftTime > 0.0f; }
    [[nodiscard]] engine::Bounds LocalBoundingBox() const { return localBounds; }
    /// The graphics object registered for a wheel, or null.
    [[nodiscard]] engine::Object* WheelGraphics(int i) const { return wheelGraphics[Index(i)].Get(); }
    /// The tyre's contact with the ground's surface type as an index (0 without contact).
    [[nodiscard]] int SurfaceIndex(int i) const { return static_cast<int>(contacts[Index(i)].surfaceType); }
    [[nodiscard]] engine::Vector3 InertiaTensor() const { return inertiaTensor; }

    // IVehiclePhysics.
    [[nodiscard]] PhysicsType Type() const override { return PhysicsType::Full; }
    [[nodiscard]] float Mass() const override { return setup.mass; }
    [[nodiscard]] engine::Vector3 Velocity() const override { return velocity; }
    [[nodiscard]] float CurrentSpeed() const override { return currentSpeed; }
    [[nodiscard]] float Gravity() const override { return gravity; }
    [[nodiscard]] engine::Transform& Transform() const override { return GetTransform(); }
    [[nodiscard]] bool IsOnGround() const override { return groundContacts > 0; }
    [[nodiscard]] float AerodynamicDragCoeff() const override;
    [[nodiscard]] float AerodynamicDownforceCoeff() const override;
    [[nodiscard]] float LongitudinalFrictionCoeff() const override;
    [[nodiscard]] float LateralFrictionCoeff() const override;
    [[nodiscard]] float BestSteeringAngle() const override;
    [[nodiscard]] float MaxSteeringAngle() const override { return setup.maxSteeringAngle; }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i < 0 ? 0 : (i > 3 ? 3 : i)); }
    [[nodiscard]] bool Driven(int wheel) const;
    void ApplyDynamicStart(engine::Rigidbody& body, float kmh);
    void HandleInputs(float dt);
    void SetSteering(float input);
    void AutoShift(float dt);
    void AutoClutch();
    void UpdateCarWheelCollisions(engine::Rigidbody& body);
    void UpdateVehicle(engine::Rigidbody& body, float dt);
    void ApplyForces(engine::Rigidbody& body, float dt);
    /// Each wheel's road force as it answers its drive torque within the step: base + perTorque × drive.
    struct RoadResponse {
        float base = 0.0f;       // N
        float perTorque = 0.0f;  // N per N m of drive torque
    };
    /// The clutch's torque that keeps the engine turning with the driven wheels as the road answers them,
    /// and the wheels' drive torques from it; the engine turns on by it.
    void Drivetrain(float dt, const std::array<RoadResponse, 4>& road, bool throttleCut);
    /// Shares of the clutch's torque each wheel gets through the differentials (0 for wheels not driven).
    [[nodiscard]] std::array<float, 4> DriveShares() const;
    void UpdateGraphics();
    /// The driveshaft speed from the wheels, which also updates the differentials' side speeds.
    float DriveshaftSpeed();

    VehicleSetup setup;
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::Object> chassisGraphics;
    float chassisHeightOffset = 0.0f;
    std::array<engine::Handle<engine::Object>, 4> wheelGraphics;
    std::array<XOL::Racing::ContactData, 4> contacts;
    std::array<engine::RaycastHit, 4> hits;
    std::array<engine::Vector3, 4> wheelPositions{};
    std::array<engine::Vector3, 4> prevWheelPositions{};
    std::array<engine::Vector3, 4> wheelVelocities{};
    std::array<engine::Vector3, 4> tyreForces{};
    std::array<engine::Vector3, 4> lastSuspensionForces{};
    std::array<float, 4> loads{};
    std::array<bool, 4> antiSpin{};
    std::vector<engine::Handle<engine::Collider>> groundColliders;
    engine::Vector3 inertiaTensor{};
    engine::Bounds localBounds{};
    engine::Vector3 velocity{};
    float currentSpeed = 0.0f;
    float throttleInput = 0.0f;  // as the driver gave it, −1..1
    float throttle = 0.0f;       // the pedals as they act in the gear in
    float brake = 0.0f;
    float steering = 0.0f;
    bool handbrake = false;
    float steeringAngle = 0.0f;
    float remainingShiftTime = 0.0f;
    int shiftGear = 0;
    int groundContacts = 0;
    bool initialized = false;
    bool frozen = false;
    bool aiEnabled = false;
};
