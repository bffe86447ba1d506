/*
 * Runs the crank through a step. Update works out combustion, friction and clutch torque from the
 * crank's present speed, and Integrate1 turns those stored torques into the next speed, so Update
 * has to come first. A stall cuts combustion and lasts until StartEngine, even if the clutch drags
 * the crank back above rpmStall.
 */
#include "vehicles/framework/Engine.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

Engine::Engine()
    : torqueCurve(engine::AnimationCurve::Linear(
          {{0, 120}, {1000, 200}, {2500, 280}, {4000, 320}, {5500, 300}, {6500, 260}, {7500, 180}})) {
    SetInertia(0.25f);
    StartEngine();
}

void Engine::SetInertia(float moment) { engineAxle.SetInertia({moment, moment, moment}); }

void Engine::StartEngine() {
    stalled = false;
    SetRPM(rpmStart);
}

void Engine::SetRPM(float rpm) { engineAxle.SetSpin(std::max(rpm, 0.0f) * RotationalAxle::RPM_TO_ANG_VEL); }

float Engine::RPM() const { return engineAxle.Spin() * RotationalAxle::ANG_VEL_TO_RPM; }

float Engine::GetTorqueFromCurve(float rpm) const {
    const float scale = rpmCoeff > 0.0f ? rpmCoeff : 1.0f;
    // An rpmCoeff of 2 stretches the curve: 5000 rpm reads the sample at 2500.
    return torqueCurve.Evaluate(rpm / scale) * torqueCoeff;
}

float Engine::GetFrictionTorque(float rpm) const { return friction * std::fabs(rpm) * 0.001f; }

void Engine::Update(float throttle, float clutch) {
    const float rpm = RPM();
    if (!stalled && rpm < rpmStall) {
        stalled = true;
    }
    rpmLimitExceeded = rpm > rpmLimit;
    throttlePos = stalled ? 0.0f : std::clamp(std::max(throttle, idleThrottle), 0.0f, 1.0f);
    combustionTorque = 0.0f;
    if (!stalled && !rpmLimitExceeded) {
        combustionTorque = (GetTorqueFromCurve(rpm) + extraTorque) * throttlePos * std::max(outputCoeff, 0.0f);
        const float w = engineAxle.Spin();
        if (powerLimit > 0.0f && w > 1.0f) {
            // Torque is power over speed: 100000 W at 500 rad/s leaves at most 200 N m. The test
            // for w above 1 keeps the division away from zero.
            combustionTorque = std::min(combustionTorque, powerLimit / w);
        }
    }
    frictionTorque = GetFrictionTorque(rpm);
    clutchTorque = clutch;
}

void Engine::Integrate1(float dt) {
    const float inertia = Inertia();
    float next = engineAxle.Spin() + (combustionTorque - clutchTorque) * dt / inertia;
    // Friction brakes the crank but never turns it the other way.
    const float slow = frictionTorque * dt / inertia;
    // With slow at 3 rad/s, 10 becomes 7 and 2 becomes 0.
    next = next > slow ? next - slow : (next < -slow ? next + slow : 0.0f);
    engineAxle.SetSpin(std::max(next, 0.0f));
}

void Engine::Integrate2(float dt) { engineAxle.Integrate2(dt); }

void Engine::Refresh() {
    if (rpmStall > rpmStart) {
        std::swap(rpmStall, rpmStart);
    }
}

}  // namespace XOL::Racing
