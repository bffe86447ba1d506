#include "engine/Input.h"

namespace engine {

void Input::SetKey(KeyCode key, bool down) {
    const std::size_t i = Index(key);
    if (down && !raw[i]) {
        pressedSinceFrame[i] = true;
    }
    raw[i] = down;
}

void Input::BeginFrame() {
    for (std::size_t i = 0; i < kCount; ++i) {
        previous[i] = held[i];
        // A tap shorter than a frame is seen as held for one frame, so its down and up both register.
        held[i] = raw[i] || (pressedSinceFrame[i] && !previous[i]);
        if (held[i] || !raw[i]) {
            pressedSinceFrame[i] = false;
        }
    }
}

}  // namespace engine
