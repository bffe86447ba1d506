/*
 * Steps the spin of one wheel: Integrate1 turns the torques into a new spin, Integrate2 lets the
 * axle turn by it, and angVel mirrors the axle's spin for readers.
 */
#include "vehicles/framework/Wheel.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

void Wheel::SetInertia(float moment) {
    wheelAxle.SetInertia({moment, moment, moment});
    // Read back from the axle, so Integrate1 divides by the value the axle really holds.
    inertiaCache = wheelAxle.Inertia().x;
}

void Wheel::SetInitialConditions(float angularVelocity) {
    wheelAxle.SetSpin(angularVelocity);
    angVel = wheelAxle.Spin();
    driveTorque = 0.0f;
    brakeTorque = 0.0f;
}

void Wheel::Integrate1(float dt, float roadForce, float radius) {
    const float w = wheelAxle.Spin();
    float next = w + (driveTorque - roadForce * radius) * dt / inertiaCache;
    // Brakes and rolling resistance act against the spin and stop it at most.
    const float hold = (std::max(brakeTorque, 0.0f) + std::max(rollResistanceTorque, 0.0f)) * dt / inertiaCache;
    // With inertia 1.2, a 0.02 s step and 600 N m of braking, hold is 10 rad/s: a spin of 8
    // becomes 0 and 25 becomes 15.
    if (std::fabs(next) <= hold) {
        next = 0.0f;
    } else {
        next -= next > 0.0f ? hold : -hold;
    }
    wheelAxle.SetSpin(next);
    angVel = next;
}

void Wheel::Integrate2(float dt) { wheelAxle.Integrate2(dt); }

void Wheel::Update() { angVel = wheelAxle.Spin(); }

}  // namespace XOL::Racing
