#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "vehicles/framework/RotationalAxle.h"

// The combustion engine of the drivetrain model: a torque curve over rpm scaled by the throttle, internal
// friction growing with rpm, a rev limiter that cuts combustion above rpmLimit and a stall below rpmStall.
// Its crank is a RotationalAxle driven by combustion less friction less what the clutch passes on.
namespace XOL::Racing {

class Engine {
public:
    Engine();

    // Settings.
    float rpmRedline = 6500.0f;  // where shifting up pays
    float rpmLimit = 7000.0f;    // combustion is cut above it
    float idleThrottle = 0.12f;  // the least throttle while running
    float rpmStart = 1000.0f;    // after StartEngine
    float rpmStall = 500.0f;     // below it a running engine stalls
    float friction = 25.0f;      // N m of friction per 1000 rpm
    float mass = 180.0f;         // kg, part of the chassis mass
    engine::Vector3 position{0.0f, 0.3f, 1.2f};  // in the chassis's space
    float torqueCoeff = 1.0f;    // scales the curve's torque
    float rpmCoeff = 1.0f;       // scales the curve's rpm axis

    /// Torque (N m) over rpm; samples are taken as given, between them linearly.
    void SetTorqueCurve(const engine::AnimationCurve& curve) { torqueCurve = curve; }
    [[nodiscard]] const engine::AnimationCurve& TorqueCurve() const { return torqueCurve; }
    void SetInertia(float moment);

    /// Running again at rpmStart.
    void StartEngine();
    void SetRPM(float rpm);
    [[nodiscard]] float GetTorqueFromCurve(float rpm) const;
    [[nodiscard]] float GetFrictionTorque(float rpm) const;
    /// This step's combustion for the throttle (0..1) and the torque the clutch takes (N m, from the crank).
    void Update(float throttle, float clutchTorque);
    void Integrate1(float dt);
    void Integrate2(float dt);
    /// Derived state after settings changed.
    void Refresh();

    [[nodiscard]] float RPM() const;
    /// Combustion less friction, N m.
    [[nodiscard]] float Torque() const { return combustionTorque - frictionTorque; }
    [[nodiscard]] float Throttle() const { return throttlePos; }
    [[nodiscard]] float Inertia() const { return engineAxle.Inertia().x; }
    [[nodiscard]] float AngularVelocity() const { return engineAxle.Spin(); }
    [[nodiscard]] bool Stalled() const { return stalled; }
    [[nodiscard]] bool RpmLimitExceeded() const { return rpmLimitExceeded; }
    [[nodiscard]] float ClutchTorque() const { return clutchTorque; }

    float powerLimit = 0.0f;   // W; 0: none
    float extraTorque = 0.0f;  // N m added to combustion (extra and nitro power)
    float outputCoeff = 1.0f;  // scales combustion (the vehicle's engine torque coefficient, damage)

private:
    engine::AnimationCurve torqueCurve;
    RotationalAxle engineAxle;
    float throttlePos = 0.0f;
    float clutchTorque = 0.0f;
    float frictionTorque = 0.0f;
    float combustionTorque = 0.0f;
    bool rpmLimitExceeded = false;
    bool stalled = false;
};

}  // namespace XOL::Racing
