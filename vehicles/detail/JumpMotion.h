#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

// The player's car's climb up a truck's ramp and its ballistic jump with the bounce that follows, owned by
// the car's driving component. The jump does not use the engine's gravity: each physics step moves the
// car's transform directly in its own frame and pitches it, on top of what the body does. The car handles
// what the steps report (sounds, messages, the landing blast).
namespace vehicles::detail {

class JumpMotion {
public:
    // Tuning.
    float radiusExplosionEndJump = 10.0f;
    float jumpDistance = 7.0f;
    float jumpDistanceBounce = 5.0f;
    float firingAngle = 45.0f;  // degrees
    float gravityBase = 9.8f;
    float gravityMultiplier = 3.5f;

    // State.
    bool isLifting = false;
    bool isJumping = false;
    bool isFirstBounce = true;
    bool isDescendingParabola = false;
    bool forceJumpDescendingParabola = false;
    float liftAngle = 0.0f;
    float currentGravity = 9.8f;
    float flightDuration = 0.0f;
    float playerStartPositionY = 0.0f;
    engine::Vector3 jumpTarget{};
    float elapse_time = 0.0f;
    float Vz = 0.0f;
    float Vy = 0.0f;

    /// What a step reports.
    struct Events {
        bool jumpStarted = false;     // from a lift (or a call that asked for it): the draft particles go
        bool firstLanding = false;    // the long jump landed; the bounce has started
        bool secondLanding = false;   // the bounce landed
    };

    /// The climb starts: the lift's flags and gravity, then the climb's speeds and target. Returns the
    /// body's new forward velocity (at least 70 m/s).
    float StartLifting(engine::Transform& car, float forwardVelocity, float truckForwardVelocity);
    Events LiftingUpdate(engine::Transform& car, engine::Rigidbody* body, float dt);
    /// `timeIsUp`: the countdown is at 0; a forced descent then first raises the car by 3.5 m.
    Events JumpUpdate(engine::Transform& car, engine::Rigidbody* body, float dt, bool timeIsUp);
    /// A jump of `distanceZ` metres along the car's forward direction from where it is.
    void StartJump(engine::Transform& car, engine::Rigidbody* body, float distanceZ);
    /// Ends any jump at once.
    void FastEnd();

private:
    void InitializeJump(const engine::Transform& car, float distanceZ);
    void UpdateJumpingRotation(engine::Transform& car, engine::Rigidbody* body, float coeff, float dt);
    Events EndJump(engine::Transform& car, engine::Rigidbody* body);
};

}  // namespace vehicles::detail
