#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

class KorvaneInterfaceSounds;
class UIButton;

// The home button "TopLeftObjects/btHome" of the screen root: one step back, out of the popup in front (prize
// wheel, friends, options, currency shop) or from the page to the one the root remembers (lastPageShown).
// The back key reaches it through the back-key manager while it is shown and enabled; the store-link glue
// presses it by message.
class UIHomeButton final : public engine::Component {
public:
    UIHomeButton() = default;
    UIHomeButton(const UIHomeButton& other) : engine::Component(other) {}

    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;  // of the object tagged "Sounds"

    // Messages.
    /// The button's release: the fly-ins stop, then the way back starts unless a transition runs (over the
    /// currency shop it starts anyway).
    void Signal_OnHomeRelease(UIButton* button);
    /// The same, pressed by message ("MySignal_OnHomeRelease").
    void MySignal_OnHomeRelease();
    /// The back key: presses the button exactly as a touch released on it would.
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnHomeRelease", &UIHomeButton::Signal_OnHomeRelease>,
        engine::Answer<"MySignal_OnHomeRelease", &UIHomeButton::MySignal_OnHomeRelease>,
        engine::Answer<"OnBackButtonAction", &UIHomeButton::OnBackButtonAction>>{};

    void Awake() override;

private:
    void Press();
    /// The way back, as a timed sequence: the exit animations run out before the switch.
    engine::Sequence GoToNextPage();
};
