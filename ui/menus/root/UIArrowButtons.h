#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

class KorvaneInterfaceSounds;
class UIButton;

// The left and right arrows "ArrowsButtons" of the screen root, which page the garage's car selection: a
// press asks the active page to move the selection, a release (on the garage only) tells it the arrow let go.
class UIArrowButtons final : public engine::Component {
public:
    UIArrowButtons() = default;
    UIArrowButtons(const UIArrowButtons& other) : engine::Component(other) {}

    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;
    engine::Handle<UIButton> leftArrow;   // child "ArrowLeftButton"
    engine::Handle<UIButton> rightArrow;  // child "ArrowRightButton"

    // Messages.
    void OnShowArrowButtons();
    void Signal_OnMoveSelectedCarLeft(UIButton* button);
    void Signal_OnMoveSelectedCarRight(UIButton* button);
    void Signal_OnLeftArrowReleased(UIButton* button);
    void Signal_OnRightArrowReleased(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnShowArrowButtons", &UIArrowButtons::OnShowArrowButtons>,
        engine::Answer<"Signal_OnMoveSelectedCarLeft", &UIArrowButtons::Signal_OnMoveSelectedCarLeft>,
        engine::Answer<"Signal_OnMoveSelectedCarRight", &UIArrowButtons::Signal_OnMoveSelectedCarRight>,
        engine::Answer<"Signal_OnLeftArrowReleased", &UIArrowButtons::Signal_OnLeftArrowReleased>,
        engine::Answer<"Signal_OnRightArrowReleased", &UIArrowButtons::Signal_OnRightArrowReleased>>{};

    void Awake() override;

private:
    void Click();
    /// Sends the message to the active page; only on the garage page when `garageOnly`.
    static void TellActivePage(const char* message, bool garageOnly);
};
