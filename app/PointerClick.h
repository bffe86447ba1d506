#pragma once

#include "engine/math/Vector2.h"

#include <optional>

namespace engine {
class Input;
}

// A click of the left mouse button as a person's mouse makes it, through the input queue: pressed at a
// screen point in one frame and let go there in the next, so the screens see a press and then a release.
namespace app {

class PointerClick {
public:
    /// Presses at the point; a press still held from the frame before is let go first, so that this one is a
    /// press of its own.
    void Press(engine::Input& input, engine::Vector2 screenPoint);
    /// Lets go of the press of the frame before, if any; call once a frame, before any new press.
    void ReleaseDue(engine::Input& input);
    [[nodiscard]] bool Held() const { return pendingRelease.has_value(); }

private:
    std::optional<engine::Vector2> pendingRelease;
};

}  // namespace app
