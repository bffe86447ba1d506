#pragma once

#include "core/IntrusiveListNode.h"
#include "core/Signal.h"

#include "engine/scene/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>

namespace engine {
class Collider2D;
class Object;
}  // namespace engine

// A screen button: one child object per visual state, a 2D collider on its own object that the UI manager's
// touch pass finds, and seven signals raised with the button as the state changes (pressed, released
// inside or outside, pointer over and out, enabled, disabled). Screens subscribe to the signals by method
// name (Signal_OnPlayRelease and the like).
class UIButton final : public IntrusiveListNode<UIButton> {
public:
    enum class StateType { Normal = 0, MouseOver = 1, Pressed = 2, Disabled = 3 };

    // Pixels around a text that resizes the button (see UITextField).
    struct Margins {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    UIButton() = default;
    /// Copies the scene settings and the signals' targets; the copy starts Disabled, as a new button does.
    UIButton(const UIButton& other);

    // Outside the manager's touch pass both are true; within it, only the frame's first touch that begins or
    // ends leaves them on, so later touches change buttons silently.
    static inline bool enablePressSignals = true;
    static inline bool enableReleaseSignals = true;

    // Scene settings. Any child may be missing, and one object may serve several states.
    engine::Handle<engine::Object> normal;
    engine::Handle<engine::Object> onHover;
    engine::Handle<engine::Object> onPressed;
    engine::Handle<engine::Object> disabled;
    Margins resizeOffset;
    engine::Vector2 minSize{};    // pixels
    std::int32_t inputLayer = 0;  // among overlapping buttons the highest wins
    bool shouldDisablePressSignal = true;    // false: the press signal fires for every touch of a frame
    bool shouldDisableReleaseSignal = true;  // the same for release and release outside

    XOL::Core::Signal onPressedEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onReleaseEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onReleaseOutsideEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onMouseOverEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onMouseOutEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onEnableEvent = XOL::Core::Signal::Create<UIButton*>();
    XOL::Core::Signal onDisableEvent = XOL::Core::Signal::Create<UIButton*>();

    engine::Vector2 mouseOrTouchPosition{};  // screen position of the touch that last pressed or released it
    std::int32_t touchFingerId = -1;         // the finger that last pressed it

    [[nodiscard]] StateType State() const { return state; }
    /// Raises the signal of the change, then shows the new state's child, unless a handler of that signal
    /// changed the state itself (its change stands). The collider works in every state but Disabled.
    void SetState(StateType value);
    /// Whether the button's collider overlaps the world point (x and y).
    [[nodiscard]] bool Contains(engine::Vector3 worldPoint) const;

    /// Gives each button the layer recorded for it raised by `raise`; a button without a recorded layer
    /// keeps the layer it has. Lists that hold buttons (scrollers) restore their layers with it.
    static void ApplyRecordedInputLayers(std::span<UIButton* const> buttons, std::span<const std::int32_t> recorded,
                                         std::int32_t raise);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] engine::Collider2D* Collider() const;
    [[nodiscard]] engine::Object* ChildOf(StateType s) const;
    void ShowChildOf(StateType s);

    StateType state = StateType::Disabled;  // so the first change to Normal raises the enable signal
    std::int32_t inStateChange = 0;         // counts change requests, to see a handler's own change
};
