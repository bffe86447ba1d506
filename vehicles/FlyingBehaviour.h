#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <cstdint>

// Lifts a vehicle's body to its flying height, holds it there and lands it again: the flying special
// vehicles get "StartFlying" from the race controller when they start.
class FlyingBehaviour final : public engine::Component {
public:
    enum class FlyingStates : std::int32_t { None = 0, TakeOff = 1, Flying = 2, Landing = 3 };

    float flyingHeight = 5.0f;   // metres
    float verticalSpeed = 2.0f;  // metres a second

    void StartFlying() { state = FlyingStates::TakeOff; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"StartFlying", &FlyingBehaviour::StartFlying>>{};

    void Awake() override { state = FlyingStates::None; }
    void FixedUpdate() override;

    void EndFlying() { state = FlyingStates::Landing; }
    /// Takes off from the ground, lands from the air; halfway up or down it changes nothing.
    void TestFlying();
    [[nodiscard]] bool IsFLying() const { return state != FlyingStates::None; }
    [[nodiscard]] FlyingStates State() const { return state; }

private:
    FlyingStates state = FlyingStates::None;
};
