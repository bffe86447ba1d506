#pragma once

#include "engine/scene/Component.h"

// The trigger of a countdown checkpoint across the road: when the player's car drives into it, the
// checkpoint counts once (until the car has left it again) and the screen root runs its checkpoint step,
// which adds time to the countdown. On each checkpoint object the spawner places.
class CheckpointTrigger final : public engine::Component {
public:
    CheckpointTrigger() = default;
    CheckpointTrigger(const CheckpointTrigger& other) = default;

    [[nodiscard]] bool Entered() const { return entered; }

    void OnEnable() override { entered = false; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    [[nodiscard]] static bool IsPlayer(const engine::Collider& other);

    bool entered = false;
};
