/*
 * Start looks up the car among the parents; without one, or with a radius of zero or less, the
 * wheel stays still.
 */
#include "vehicles/PlayerWheelsRotation.h"

#include "vehicles/PlayerKinematics.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void PlayerWheelsRotation::Start() {
    if (auto* car = GetObject().GetComponentInParent<PlayerKinematics>()) {
        playerRef = car->HandleAs<PlayerKinematics>();
    }
}

void PlayerWheelsRotation::FixedUpdate() {
    const PlayerKinematics* car = playerRef.Get();
    if (car == nullptr || wheelRadius <= 0.0f) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // Distance over radius gives the angle: 20 m/s for 0.02 s on a 0.35 wheel is 1.14 radians,
    // about 65 degrees.
    const float radians = dt * car->Velocity().Magnitude() / wheelRadius;
    GetTransform().Rotate({radians * 57.29578f, 0.0f, 0.0f});
}
