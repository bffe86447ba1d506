#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class PlayerKinematics;

// Spins one wheel of the player's car about its own x axis with the car's speed. On each wheel object.
class PlayerWheelsRotation final : public engine::Component {
public:
    PlayerWheelsRotation() = default;
    PlayerWheelsRotation(const PlayerWheelsRotation& other) : engine::Component(other), wheelRadius(other.wheelRadius) {}

    float wheelRadius = 0.35f;

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Handle<PlayerKinematics> playerRef;
};
