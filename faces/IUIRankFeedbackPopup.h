#pragma once

#include <string_view>

namespace faces {

// The level-up popup (UIRankFeedbackPopup, ui/race) as the player's record fills it when a level is reached.
// Absent, no popup shows a text or fireworks.
class IUIRankFeedbackPopup {
public:
    using FaceInterface = IUIRankFeedbackPopup;  // opts in as a face (faces/Face.h)

    virtual ~IUIRankFeedbackPopup() = default;

    /// The title, the caption, the level-up diamonds (a whole number as text) and whether sharing is offered.
    virtual void SetText(std::string_view /*titleText*/, std::string_view /*descrText*/, std::string_view /*num*/,
                         bool /*shareActive*/) {}
    virtual void StartFireworks() {}
};

}  // namespace faces
