#pragma once

#include "engine/scene/Messages.h"
#include "vehicles/framework/VehicleInputs.h"

// Driving a framework vehicle from the keyboard: up and W for the throttle, down and S for the brake,
// left/right and A/D to steer (eased: h^0.55, so small inputs turn more), the space bar for the handbrake.
// It gives way to the AI: enabled exactly while the AI is not.
class KeyboardInputs final : public VehicleInputs {
public:
    KeyboardInputs() = default;
    KeyboardInputs(const KeyboardInputs& other) = default;

    // Messages.
    void SetAIEnabled(bool on) { SetEnabled(!on); }
    void DisableInputs() { SetEnabled(false); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SetAIEnabled", &KeyboardInputs::SetAIEnabled>,
                        engine::Answer<"DisableInputs", &KeyboardInputs::DisableInputs>>{};

    [[nodiscard]] float Throttle() const override;
    [[nodiscard]] float Steering() const override;
    [[nodiscard]] bool Handbrake() const override;

    /// The steering for a horizontal axis value: h^0.55 for h ≥ 0, −(−h)^0.55 below.
    [[nodiscard]] static float Ease(float horizontal);
};
