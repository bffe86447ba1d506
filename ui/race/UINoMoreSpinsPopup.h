#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

class UIButton;

// The popup ("NoMoreSpinsPopup") that opens when the player tries to spin the prize wheel without a spin
// left: it offers a pack of spins for diamonds, or to go back to the wheel.
class UINoMoreSpinsPopup final : public engine::Component {
public:
    UINoMoreSpinsPopup() = default;
    UINoMoreSpinsPopup(const UINoMoreSpinsPopup& other) : engine::Component(other) {}

    void Signal_OnCancelRelease(UIButton* button);
    void Signal_OnBuyExtraSpinRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnCancelRelease", &UINoMoreSpinsPopup::Signal_OnCancelRelease>,
        engine::Answer<"Signal_OnBuyExtraSpinRelease", &UINoMoreSpinsPopup::Signal_OnBuyExtraSpinRelease>,
        engine::Answer<"OnBackButtonAction", &UINoMoreSpinsPopup::OnBackButtonAction>>{};
};
