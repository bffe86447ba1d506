#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <string>

class UIButton;
class UIPopup;
class UITextField;

// The plain message popup ("MsgPopup") with one resume button labelled "ok". The configuration loader, below
// the screens, opens it through the transitions and sets its text by message; the button and the back key
// take it away at once.
class UIMsgPopup final : public engine::Component {
public:
    UIMsgPopup() = default;
    UIMsgPopup(const UIMsgPopup& other) = default;

    engine::Handle<UITextField> descriptionText;  // the message
    engine::Handle<UITextField> okButtonText;     // the button's label

    void OnEnable() override;

    // Messages.
    void SetPopupText(const std::string& text);
    void Signal_OnResumeButtonRelease(UIButton* button);
    void OnShow(UIPopup* popup);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"SetPopupText", &UIMsgPopup::SetPopupText>,
        engine::Answer<"Signal_OnResumeButtonRelease", &UIMsgPopup::Signal_OnResumeButtonRelease>,
        engine::Answer<"OnShow", &UIMsgPopup::OnShow>,
        engine::Answer<"OnBackButtonAction", &UIMsgPopup::OnBackButtonAction>>{};
};
