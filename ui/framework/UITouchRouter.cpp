/*
 * Turns the frame's touches into scroller drags, flings and taps and into button presses and
 * releases. For each finger it remembers the scroller and the button the touch began on, as
 * handles, so that one destroyed in mid-touch reads as null. The two passes affect each other: a
 * drag cancels the press under the same finger, and a scroller already dragging on a higher layer
 * keeps a new touch from a button. For that check to know a scroller touched in the same frame,
 * the scroller pass has to run before the button pass.
 */
#include "ui/framework/UITouchRouter.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIScroller.h"

#include "engine/input/Input.h"
#include "engine/scene/Object.h"

#include <cstddef>

bool UITouchRouter::HoldsScroller(const UIScroller& scroller) const {
    // True from the moment a finger lands on the scroller, even before the touch has become a
    // drag.
    for (const auto& f : scrollerUnderFinger) {
        if (f.Get() == &scroller) {
            return true;
        }
    }
    return false;
}

bool UITouchRouter::ScrollerTakesTouch(int fingerId, const UIButton& button) const {
    if (fingerId < 0 || fingerId >= kMaxFingers) {
        return false;
    }
    const UIScroller* s = scrollerUnderFinger[static_cast<std::size_t>(fingerId)].Get();
    // The layer has to be strictly higher; on equal layers the button gets the touch. A touch that
    // has just begun has not started a drag itself, so this holds only when the scroller was
    // already dragging.
    return s != nullptr && s->IsDragging() && s->inputLayer > button.inputLayer;
}

void UITouchRouter::RouteScrollerTouches(const UIManager& manager, const engine::Input& input, float dt) {
    // Ten design pixels, in world units, before a touch becomes a drag.
    const float dragThreshold = manager.pixelsPerUnit > 0.0f ? 10.0f / manager.pixelsPerUnit : 0.0f;
    // ScreenToWorld maps points, not distances. Subtracting the image of (0, 0) below removes the
    // offset and leaves the pure movement.
    const engine::Vector3 origin = manager.ScreenToWorld({0.0f, 0.0f});
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId < 0 || touch.fingerId >= kMaxFingers) {
            continue;
        }
        const auto f = static_cast<std::size_t>(touch.fingerId);
        // A scroller hidden in mid-touch is dropped here; `s` is fetched again afterwards so that
        // the switch sees null for it.
        if (const UIScroller* s = scrollerUnderFinger[f].Get(); s != nullptr && !s->GetObject().ActiveInHierarchy()) {
            scrollerUnderFinger[f].Reset();
        }
        UIScroller* s = scrollerUnderFinger[f].Get();
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                const engine::Vector2 local = manager.ToCameraLocal(manager.ScreenToWorld(touch.position));
                if (UIScroller* found = manager.GetScroller(local, touch.position)) {
                    // Touching moving content catches it: the running fling stops at once.
                    found->SetOffsetVelocity({});
                    scrollerUnderFinger[f] = found->HandleAs<UIScroller>();
                    scrollerLastDelta[f] = {};
                    scrollerTotalDelta[f] = {};
                    scrollerPrevPos[f] = touch.position;
                }
                break;
            }
            case engine::TouchPhase::Stationary:
                if (s != nullptr) {
                    s->SetOffsetVelocity({});
                    // A finger held still has stopped the content: lifting it now must not fling.
                    scrollerLastDelta[f] = {};
                }
                break;
            case engine::TouchPhase::Moved:
                if (s != nullptr) {
                    const engine::Vector2 screenDelta = touch.position - scrollerPrevPos[f];
                    scrollerPrevPos[f] = touch.position;
                    const engine::Vector3 worldDelta = manager.ScreenToWorld(screenDelta) - origin;
                    const engine::Vector2 movement = manager.ToCameraLocal(worldDelta);
                    scrollerLastDelta[f] = movement;
                    scrollerTotalDelta[f] += movement;
                    // Measures the distance from the start, not the path: 8 pixels right and 8
                    // back add up to 0 and start no drag.
                    const bool beyond = scrollerTotalDelta[f].Magnitude() > dragThreshold;
                    if (s->IsDragging()) {
                        s->SetOffset(s->Offset() + movement);
                        if (beyond && buttonUnderFinger[f].Alive()) {
                            buttonUnderFinger[f]->SetState(UIButton::StateType::Normal);  // a release outside
                            buttonUnderFinger[f].Reset();
                        }
                    } else {
                        // With a threshold of 10 pixels, moves of 6 and 6 start the drag at 12,
                        // and the content follows from the next move on by that move alone, so it
                        // does not jump by the distance already covered.
                        s->SetIsDragging(beyond);  // the move that starts a drag does not move the content
                    }
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (s != nullptr) {
                    // At a step of 0 the fling would be 0 / 0: no fling then.
                    if (dt > 0.0f) {
                        // The fling speed comes from the last movement alone: 0.1 units in a step
                        // of 0.02 seconds gives 5 units per second, times the scroller's
                        // inputVelMult.
                        s->SetOffsetVelocity(s->OffsetVelocity() + scrollerLastDelta[f] / dt * s->inputVelMult);
                    }
                    // A touch lifted without a drag is a click. This must be read before the flag
                    // is cleared below, or each drag would end in a click as well.
                    if (!s->IsDragging()) {
                        s->onClickEvent.Invoke(touch.position);
                    }
                    s->SetIsDragging(false);
                    scrollerUnderFinger[f].Reset();
                }
                break;
        }
    }
}

void UITouchRouter::RouteButtonTouches(const UIManager& manager, const engine::Input& input) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId < 0 || touch.fingerId >= kMaxFingers) {
            continue;
        }
        engine::Handle<UIButton>& remembered = buttonUnderFinger[static_cast<std::size_t>(touch.fingerId)];
        // A button hidden or disabled while held is forgotten before the phase is handled, so
        // lifting the finger does nothing to it.
        if (const UIButton* b = remembered.Get();
            b != nullptr && (!b->GetObject().ActiveInHierarchy() || b->State() == UIButton::StateType::Disabled)) {
            remembered.Reset();
        }
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (UIButton* b = manager.GetButton(touch.position.x, touch.position.y);
                    b != nullptr && !ScrollerTakesTouch(touch.fingerId, *b)) {
                    // The finger and position are stored before SetState, so that code reacting to
                    // the press already finds them.
                    b->touchFingerId = touch.fingerId;
                    b->mouseOrTouchPosition = touch.position;
                    remembered = b->HandleAs<UIButton>();
                    b->SetState(UIButton::StateType::Pressed);
                }
                break;
            case engine::TouchPhase::Ended:
                if (UIButton* b = remembered.Get(); b != nullptr && b->State() != UIButton::StateType::Disabled) {
                    // A copy of the handle, so that the check after SetState does not depend on
                    // `remembered`, which handlers could cause to change.
                    const engine::Handle<UIButton> pressed = remembered;
                    b->mouseOrTouchPosition = touch.position;
                    const bool inside = b->Contains(manager.ScreenToWorld(touch.position));
                    // The state tells a release on the button (MouseOver) from one beside it
                    // (Normal). A touch leaves no pointer hovering, so MouseOver is turned back to
                    // Normal straight after.
                    b->SetState(inside ? UIButton::StateType::MouseOver : UIButton::StateType::Normal);
                    // A release handler may have disabled or destroyed the button.
                    if (UIButton* still = pressed.Get(); still != nullptr && still->State() != UIButton::StateType::Disabled) {
                        still->SetState(UIButton::StateType::Normal);
                    }
                }
                remembered.Reset();
                break;
            case engine::TouchPhase::Canceled:
                if (UIButton* b = remembered.Get(); b != nullptr && b->State() != UIButton::StateType::Disabled) {
                    b->mouseOrTouchPosition = touch.position;
                    b->SetState(UIButton::StateType::Normal);
                }
                remembered.Reset();
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                continue;  // only the release position decides; moves do not end the frame's first touch
        }
        // The first touch that begins, ends or is cancelled in a frame switches these shared flags
        // off for the touches after it. Later ones still change button states, but with the
        // signals disabled.
        UIButton::enablePressSignals = false;
        UIButton::enableReleaseSignals = false;
    }
    // Switched on again after the loop, since the flags are static and would otherwise stay off
    // for all buttons in the frames to come.
    UIButton::enablePressSignals = true;
    UIButton::enableReleaseSignals = true;
}
