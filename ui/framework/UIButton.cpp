/*
 * Runs the button's state machine: SetState picks the signal that fits the change, raises it, and
 * only then commits the state, the visible child and the collider. Awake and OnEnable change state
 * through it as well, while OnEnable and OnDisable also enter the button with the UI manager and
 * withdraw it. Handlers may call SetState again from inside a signal, and inStateChange lets the
 * outer call notice that.
 */
#include "ui/framework/UIButton.h"

#include "ui/framework/UIManager.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <array>

// The live state, the request counter and the last touch's position and finger are not copied, so
// copying a pressed button does not give a pressed one.
UIButton::UIButton(const UIButton& other)
    : IntrusiveListNode<UIButton>(other),
      normal(other.normal),
      onHover(other.onHover),
      onPressed(other.onPressed),
      disabled(other.disabled),
      resizeOffset(other.resizeOffset),
      minSize(other.minSize),
      inputLayer(other.inputLayer),
      shouldDisablePressSignal(other.shouldDisablePressSignal),
      shouldDisableReleaseSignal(other.shouldDisableReleaseSignal),
      onPressedEvent(other.onPressedEvent),
      onReleaseEvent(other.onReleaseEvent),
      onReleaseOutsideEvent(other.onReleaseOutsideEvent),
      onMouseOverEvent(other.onMouseOverEvent),
      onMouseOutEvent(other.onMouseOutEvent),
      onEnableEvent(other.onEnableEvent),
      onDisableEvent(other.onDisableEvent) {}

engine::Collider2D* UIButton::Collider() const { return GetObject().GetComponent<engine::Collider2D>(); }

engine::Object* UIButton::ChildOf(StateType s) const {
    switch (s) {
        case StateType::Normal: return normal.Get();
        case StateType::MouseOver: return onHover.Get();
        case StateType::Pressed: return onPressed.Get();
        case StateType::Disabled: return disabled.Get();
    }
    return nullptr;
}

void UIButton::SetState(StateType value) {
    // Counted even when nothing changes: a handler that puts the button back in the state it is leaving has
    // decided its state all the same, and the change being signalled must not override it.
    const std::int32_t request = ++inStateChange;
    if (value == state) {
        return;
    }
    const StateType old = state;
    const bool pressSignals = enablePressSignals || !shouldDisablePressSignal;
    const bool releaseSignals = enableReleaseSignals || !shouldDisableReleaseSignal;
    // A null signal mutes only the notification; the state, the child and the collider still
    // change below.
    XOL::Core::Signal* signal = nullptr;
    // The order of these tests settles the overlaps: leaving Disabled raises the enable signal
    // whatever the new state is, and Pressed to Disabled raises the disable signal, not a release.
    if (old == StateType::Disabled) {
        signal = &onEnableEvent;
    } else if (value == StateType::Disabled) {
        signal = &onDisableEvent;
    } else if (value == StateType::Pressed) {
        signal = pressSignals ? &onPressedEvent : nullptr;
    } else if (old == StateType::Pressed) {
        if (releaseSignals) {
            signal = value == StateType::MouseOver ? &onReleaseEvent : &onReleaseOutsideEvent;
        }
    } else {
        signal = value == StateType::MouseOver ? &onMouseOverEvent : &onMouseOutEvent;
    }
    // Taken before the handlers run, because one of them may destroy the button; after that no
    // member may be read until the handle has been tested.
    const engine::Handle<UIButton> self = HandleAs<UIButton>();
    if (signal != nullptr) {
        signal->Invoke(this);
    }
    // Example: request 5 raises the press signal, a handler calls SetState(Disabled) as request 6
    // and completes it, and this outer call then finds 6 instead of 5 and leaves the button
    // Disabled.
    if (self.Get() == nullptr || inStateChange != request) {
        return;  // destroyed by a handler, or a handler's own change stands
    }
    // Assigned after the signal, so a handler that asks State() still gets the old state.
    state = value;
    ShowChildOf(value);
    if (engine::Collider2D* collider = Collider()) {
        collider->SetEnabled(value != StateType::Disabled);
    }
}

// An object that serves both the old and the new state is never switched off in between. If the
// state has no child, the others are hidden and nothing is shown.
void UIButton::ShowChildOf(StateType s) {
    engine::Object* shown = ChildOf(s);
    for (const StateType other : {StateType::Normal, StateType::MouseOver, StateType::Pressed, StateType::Disabled}) {
        engine::Object* child = ChildOf(other);
        if (other != s && child != nullptr && child != shown) {
            child->SetActive(false);
        }
    }
    if (shown != nullptr) {
        shown->SetActive(true);
    }
}

bool UIButton::Contains(engine::Vector3 worldPoint) const {
    const engine::Collider2D* collider = Collider();
    return collider != nullptr && collider->OverlapPoint({worldPoint.x, worldPoint.y});
}

// Sets the layer instead of adding to it: a recorded 2 with a raise of 10 gives 12 however often
// this runs, and a raise of 0 brings back 2. A null button is skipped but still uses up its index.
void UIButton::ApplyRecordedInputLayers(std::span<UIButton* const> buttons, std::span<const std::int32_t> recorded,
                                        std::int32_t raise) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] != nullptr && i < recorded.size()) {
            buttons[i]->inputLayer = recorded[i] + raise;
        }
    }
}

void UIButton::Awake() { SetState(StateType::Normal); }

void UIButton::OnEnable() {
    // A button in Disabled stays there when its object is switched on again; any other state, such
    // as a press cut short by hiding the screen, falls back to Normal.
    if (state != StateType::Disabled) {
        SetState(StateType::Normal);
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->AddButton(*this);
    }
}

void UIButton::OnDisable() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemoveButton(*this);
    }
}
