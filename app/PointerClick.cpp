/*
 * Queues left presses and their releases; one optional point both marks a press as held and keeps
 * where to let go.
 */
#include "app/PointerClick.h"

#include "engine/input/Input.h"

namespace app {

void PointerClick::Press(engine::Input& input, engine::Vector2 screenPoint) {
    if (pendingRelease) {
        input.SetMouseButton(engine::MouseButton::Left, false);
    }
    input.SetMousePosition(screenPoint);
    input.SetMouseButton(engine::MouseButton::Left, true);
    pendingRelease = screenPoint;
}

void PointerClick::ReleaseDue(engine::Input& input) {
    if (pendingRelease) {
        // Moves back first, since the pointer may have moved after the press.
        input.SetMousePosition(*pendingRelease);
        input.SetMouseButton(engine::MouseButton::Left, false);
        pendingRelease.reset();
    }
}

}  // namespace app
