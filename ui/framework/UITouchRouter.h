#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"

#include <array>

namespace engine {
class Input;
}
class UIButton;
class UIManager;
class UIScroller;

// The UI manager's touch routing, a helper it owns: for each finger it remembers the button the touch
// pressed and the scroller it holds, so that a release reaches the button that was pressed, a drag keeps
// moving the content it began on and a drag that starts takes the touch from the button under it. It finds
// what lies under a touch through its manager's hit tests and keeps no pointer to the manager.
class UITouchRouter {
public:
    static constexpr int kMaxFingers = 4;  // touches of fingers 0 to 3 press buttons

    /// True while a finger holds this scroller.
    [[nodiscard]] bool HoldsScroller(const UIScroller& scroller) const;
    /// The fingers' touches on the scrollers, after the scrollers stepped on the UI clock (dt): a touch that
    /// begins on a scroller is remembered for its finger, moves past ten design pixels make it a drag that
    /// moves the content, and the release flings it (or, without a drag, is a click on it).
    void RouteScrollerTouches(const UIManager& manager, const engine::Input& input, float dt);
    /// Presses and releases buttons from the fingers' touches (the mouse is finger 0); within one frame only
    /// the first touch that begins or ends raises signals.
    void RouteButtonTouches(const UIManager& manager, const engine::Input& input);

private:
    /// A scroller that this finger drags, of a higher layer than the button, keeps the touch from it.
    [[nodiscard]] bool ScrollerTakesTouch(int fingerId, const UIButton& button) const;

    std::array<engine::Handle<UIButton>, kMaxFingers> buttonUnderFinger;
    std::array<engine::Handle<UIScroller>, kMaxFingers> scrollerUnderFinger;
    std::array<engine::Vector2, kMaxFingers> scrollerLastDelta{};   // camera-local units
    std::array<engine::Vector2, kMaxFingers> scrollerTotalDelta{};
    std::array<engine::Vector2, kMaxFingers> scrollerPrevPos{};     // screen pixels
};
