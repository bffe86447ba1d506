#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <vector>

class AdaptText;
class UIButton;
class UIPopup;

// The pause popup ("PausePopup"), pushed by the in-race display's pause. While it is on the popup stack the
// master clock stands paused (the screen system holds that pause), so the race stands still. Resume (or
// the back key) pops it and races on; restart and quit end the missions' run session and hand over to the
// screen root. The help button is hidden whenever the popup shows; the tutorial has its own layout.
class UIPausePopup final : public engine::Component {
public:
    // The button height of the normal layout (the tutorial's sits at 0).
    static constexpr float kButtonsHeight = -0.9386783f;

    // Set by the scene.
    engine::Handle<engine::Object> closeButton, replayButton, resumeButton, helpButton;
    engine::Handle<engine::Object> layout1, layout2;
    engine::Handle<engine::Object> missionRows;  // the sliding row of the location's mission (normal layout)

    UIPausePopup() = default;
    UIPausePopup(const UIPausePopup& other) = default;

    void OnShow(UIPopup* popup);
    void Signal_OnResumeRelease(UIButton* button);
    void Signal_OnRestartRelease(UIButton* button);
    void Signal_OnQuitRelease(UIButton* button);
    void Signal_OnHelpRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnShow", &UIPausePopup::OnShow>,
        engine::Answer<"Signal_OnResumeRelease", &UIPausePopup::Signal_OnResumeRelease>,
        engine::Answer<"Signal_OnRestartRelease", &UIPausePopup::Signal_OnRestartRelease>,
        engine::Answer<"Signal_OnQuitRelease", &UIPausePopup::Signal_OnQuitRelease>,
        engine::Answer<"Signal_OnHelpRelease", &UIPausePopup::Signal_OnHelpRelease>,
        engine::Answer<"OnBackButtonAction", &UIPausePopup::OnBackButtonAction>>{};

private:
    void EndSession() const;

    std::vector<AdaptText*> fitters;  // kept between showings
};
