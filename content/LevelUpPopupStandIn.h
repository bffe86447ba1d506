#pragma once

#include "engine/Component.h"

class UIButton;
class UIPopup;

// What the level-up popup shows until its own screen comes: the level reached, with the translated
// title, caption and button; the button closes it through the transitions and lets the level bar go on.
namespace content {

class LevelUpPopupStandIn final : public engine::Component {
public:
    LevelUpPopupStandIn() = default;
    LevelUpPopupStandIn(const LevelUpPopupStandIn& other) = default;

    void Signal_OnShow(UIPopup* popup);
    void Signal_OnCollectRelease(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnShow", &LevelUpPopupStandIn::Signal_OnShow>,
        engine::Answer<"Signal_OnCollectRelease", &LevelUpPopupStandIn::Signal_OnCollectRelease>>{};
};

}  // namespace content
