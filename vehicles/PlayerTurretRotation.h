#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

// Keeps the tank's turret model facing down the road while the hull turns with its lane changes: each
// physics step it turns its object against the tank's yaw.
class PlayerTurretRotation final : public engine::Component {
public:
    PlayerTurretRotation() = default;
    PlayerTurretRotation(const PlayerTurretRotation& other) = default;

    engine::Handle<engine::Object> playerRef;  // the tank

    void FixedUpdate() override;
};
