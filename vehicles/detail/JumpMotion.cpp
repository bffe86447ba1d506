/*
 * Moves the car through a truck jump by hand, step by step. StartLifting sets up the climb,
 * LiftingUpdate raises the car to the ramp's height and hands over to StartJump, and JumpUpdate
 * flies the arc until EndJump. The first landing starts a shorter-lived second flight through the
 * same StartJump, and the next landing ends the motion. The returned events tell the caller which
 * of these points was reached in the step.
 */
#include "vehicles/detail/JumpMotion.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vehicles::detail {

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kRampHeight = 3.0f;

// Drops only the x velocity; a missing body is accepted.
void ZeroSideways(engine::Rigidbody* body) {
    if (body != nullptr) {
        engine::Vector3 v = body->Velocity();
        v.x = 0.0f;
        body->SetVelocity(v);
    }
}

}  // namespace

float JumpMotion::StartLifting(engine::Transform& car, float forwardVelocity, float truckForwardVelocity) {
    isLifting = true;
    isJumping = false;
    isFirstBounce = true;
    isDescendingParabola = false;
    currentGravity = gravityBase;
    liftAngle = 0.0f;
    const float vz = std::max(forwardVelocity, 70.0f);
    // The climb runs at least 50 faster than the truck, so the car gains on it. From 60 with the
    // truck at 58, vz is 70 and s is 108; t is then 0.1 and Vz 30.
    const float s = std::max(vz, truckForwardVelocity + 50.0f);
    const float t = kRampHeight * 3.6f / s;
    Vz = kRampHeight / t;
    Vy = kRampHeight / std::sin((90.0f - firingAngle) * kDegreesToRadians) / t;
    const engine::Vector3 p = car.Position();
    const engine::Vector3 forward = car.Forward();
    jumpTarget = {p.x + forward.x * jumpDistance, kRampHeight, p.z + forward.z * jumpDistance};
    // Returns the raised forward velocity, not the higher climbing value s.
    return vz;
}

// liftAngle is the slope of the look direction, not degrees: its cap of 0.5 tilts the nose up by
// about 27 degrees. Transform and body get the same rotation so that they agree.
void JumpMotion::UpdateJumpingRotation(engine::Transform& car, engine::Rigidbody* body, float coeff, float dt) {
    const engine::Quaternion look = engine::Quaternion::LookRotation({0.0f, liftAngle, 1.0f});
    car.SetRotation(look);
    if (body != nullptr) {
        body->SetRotation(look);
    }
    liftAngle = std::clamp(liftAngle + coeff * dt, 0.0f, 0.5f);
}

JumpMotion::Events JumpMotion::LiftingUpdate(engine::Transform& car, engine::Rigidbody* body, float dt) {
    Events events;
    car.Translate({0.0f, Vy * dt, Vz * dt}, true);
    UpdateJumpingRotation(car, body, 10.0f, dt);
    // During the climb jumpTarget.y is the ramp's height; StartJump replaces it with road level.
    if (car.Position().y >= jumpTarget.y) {
        StartJump(car, body, jumpDistance);
        events.jumpStarted = true;
    }
    return events;
}

void JumpMotion::InitializeJump(const engine::Transform& car, float distanceZ) {
    currentGravity = gravityBase;
    const engine::Vector3 p = car.Position();
    const engine::Vector3 forward = car.Forward();
    jumpTarget = {p.x + forward.x * distanceZ, 0.0f, p.z + forward.z * distanceZ};
    const float d = engine::Vector3::Distance(p, jumpTarget);
    // Launch speed from the range formula for level ground. With an angle of 45, gravity 10 and
    // distance 40 it is 20, so Vz and Vy are both about 14.1 and the flight lasts about 2.8.
    const float launch = std::sqrt(d / (std::sin(2.0f * firingAngle * kDegreesToRadians) / gravityBase));
    Vz = launch * std::cos(firingAngle * kDegreesToRadians);
    Vy = launch * std::sin(firingAngle * kDegreesToRadians);
    flightDuration = Vz > 0.0f ? d / Vz : 0.0f;
}

void JumpMotion::StartJump(engine::Transform& car, engine::Rigidbody* body, float distanceZ) {
    ZeroSideways(body);
    InitializeJump(car, distanceZ);
    elapse_time = 0.0f;
    isLifting = false;
    isJumping = true;
    playerStartPositionY = 0.0f;
}

JumpMotion::Events JumpMotion::JumpUpdate(engine::Transform& car, engine::Rigidbody* body, float dt, bool timeIsUp) {
    Events events;
    const float dy = (Vy - currentGravity * elapse_time) * dt;
    // The top of the arc, or a forced descent, switches to the multiplied gravity. dy is already
    // computed, so the change shows from the next step.
    if (forceJumpDescendingParabola || (dy < 0.0f && !isDescendingParabola)) {
        if (forceJumpDescendingParabola && timeIsUp) {
            car.Translate({0.0f, 3.5f, 0.0f}, false);
        }
        currentGravity = gravityBase * gravityMultiplier;
        isDescendingParabola = true;
        forceJumpDescendingParabola = false;
    }
    car.Translate({0.0f, dy, Vz * dt}, true);
    elapse_time += dt;
    UpdateJumpingRotation(car, body, -0.5f, dt);
    if (car.Position().y <= jumpTarget.y) {
        // EndJump may start the bounce at once, so the height is corrected after it, to the start
        // height that StartJump set.
        events = EndJump(car, body);
        engine::Vector3 p = car.Position();
        p.y = playerStartPositionY;
        car.SetPosition(p);
        if (body != nullptr) {
            body->SetPosition(p);
        }
    }
    return events;
}

JumpMotion::Events JumpMotion::EndJump(engine::Transform& car, engine::Rigidbody* body) {
    Events events;
    isJumping = false;
    if (isFirstBounce) {
        currentGravity = gravityBase;
        isFirstBounce = false;
        StartJump(car, body, jumpDistanceBounce);
        events.firstLanding = true;
    } else {
        isDescendingParabola = false;
        events.secondLanding = true;
    }
    return events;
}

// Ends the flight where the car is, with no bounce and no landing event.
void JumpMotion::FastEnd() {
    isJumping = false;
    isFirstBounce = false;
    isDescendingParabola = false;
    currentGravity = gravityBase;
}

}  // namespace vehicles::detail
