#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/render/Sprite.h"

#include <string_view>

namespace engine {
class Object;
class SpriteRenderer;
}  // namespace engine
class UIButton;
class UITextField;

// The prize wheel's feedback popup ("WheelFeedbackPopup"), opened over the wheel when a spin has stopped: the
// prize and its amount, collect (the wheel grants the prize on the same press) and a button to share the win.
class UIWheelFeedbackPopup final : public engine::Component {
public:
    UIWheelFeedbackPopup() = default;
    UIWheelFeedbackPopup(const UIWheelFeedbackPopup& other) : engine::Component(other) {}

    void SetText(std::string_view title, std::string_view description);
    /// Shows the prize's picture beside its amount.
    void ShowPrize(const engine::Sprite& sprite);

    // Signals and messages.
    void Signal_OnOkRelease(UIButton* button);
    void Signal_OnShareRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnOkRelease", &UIWheelFeedbackPopup::Signal_OnOkRelease>,
        engine::Answer<"Signal_OnShareRelease", &UIWheelFeedbackPopup::Signal_OnShareRelease>,
        engine::Answer<"OnBackButtonAction", &UIWheelFeedbackPopup::OnBackButtonAction>>{};

    void Awake() override;
    void OnEnable() override;

private:
    void TakeParts();
    void SuccessCallback(bool success);
    void SendFBMessage();

    engine::Handle<engine::SpriteRenderer> icon;
    engine::Handle<UITextField> numText;
    engine::Handle<UITextField> youWinText;
    engine::Handle<UITextField> greatText;
    engine::Handle<UITextField> collectButtonText;
    engine::Handle<UITextField> shareButtonText;
    engine::Handle<engine::Object> FBIcon;
    engine::Handle<engine::Object> FBIconGhost;
    engine::Handle<UIButton> shareButton;
    bool partsTaken = false;
};
