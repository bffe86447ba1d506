#include "engine/input/Input.h"

#include <string>

#include "engine/platform/Log.h"

namespace engine {

template <std::size_t N>
void Input::Buttons<N>::Set(std::size_t i, bool down) {
    if (down && !raw[i]) {
        pressedSinceFrame[i] = true;
    }
    raw[i] = down;
}

template <std::size_t N>
void Input::Buttons<N>::Sample() {
    for (std::size_t i = 0; i < N; ++i) {
        previous[i] = held[i];
        // A tap shorter than a frame is seen as held for one frame, so its down and up both register.
        held[i] = raw[i] || (pressedSinceFrame[i] && !previous[i]);
        if (held[i] || !raw[i]) {
            pressedSinceFrame[i] = false;
        }
    }
}

float Input::HorizontalAxis() const {
    const bool right = GetKey(KeyCode::Right) || GetKey(KeyCode::D);
    const bool left = GetKey(KeyCode::Left) || GetKey(KeyCode::A);
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

void Input::SetKey(KeyCode key, bool down) { keys.Set(Index(key), down); }

void Input::SetMousePosition(Vector2 screenPosition) {
    rawMousePosition = screenPosition;
    if (mouseButtons.raw[Index(MouseButton::Left)]) {
        TouchMove(0, screenPosition);
    }
}

void Input::SetMouseButton(MouseButton button, bool down) {
    const std::size_t i = Index(button);
    const bool was = mouseButtons.raw[i];
    mouseButtons.Set(i, down);
    if (button == MouseButton::Left && down != was) {
        if (down) {
            TouchDown(0, rawMousePosition);
        } else {
            TouchUp(0, rawMousePosition);
        }
    }
}

void Input::TouchDown(int fingerId, Vector2 screenPosition) {
    if (Finger* f = FingerFor(fingerId)) {
        Queue(*f, fingerId, f->rawDown ? TouchEvent::Kind::Move : TouchEvent::Kind::Down, screenPosition);
    }
}

void Input::TouchMove(int fingerId, Vector2 screenPosition) {
    if (Finger* f = FingerFor(fingerId)) {
        Queue(*f, fingerId, TouchEvent::Kind::Move, screenPosition);
    }
}

void Input::TouchUp(int fingerId, Vector2 screenPosition) {
    if (Finger* f = FingerFor(fingerId)) {
        Queue(*f, fingerId, TouchEvent::Kind::Up, screenPosition);
    }
}

void Input::TouchCancel(int fingerId) {
    if (Finger* f = FingerFor(fingerId)) {
        const Vector2 last = f->pending.empty() ? f->position : f->pending.back().position;
        Queue(*f, fingerId, TouchEvent::Kind::Cancel, last);
    }
}

Input::Finger* Input::FingerFor(int fingerId) {
    if (fingerId < 0 || fingerId >= kMaxFingers) {
        Log::Warning("Input", "touch finger id " + std::to_string(fingerId) + " is out of range; event ignored");
        return nullptr;
    }
    return &fingers[static_cast<std::size_t>(fingerId)];
}

// Keeps the queue a valid alternation of down ... up, whatever order the device reports in, and bounded
// when frames stall: merging moves first, then dropping whole taps, never half of one.
void Input::Queue(Finger& finger, int fingerId, TouchEvent::Kind kind, Vector2 position) {
    using Kind = TouchEvent::Kind;
    auto& q = finger.pending;
    const bool full = q.size() >= kMaxPendingTouchEvents;
    switch (kind) {
    case Kind::Down:
        if (full) {
            Log::Warning("Input", "too many touch events for finger " + std::to_string(fingerId) +
                                      " before a frame; a press was dropped");
            return;
        }
        q.push_back({kind, position});
        finger.rawDown = true;
        return;
    case Kind::Move:
        if (!finger.rawDown) {
            return;  // a finger has no position while it is lifted
        }
        if (!q.empty() && q.back().kind == Kind::Move) {
            q.back().position = position;
        } else if (!full) {
            q.push_back({kind, position});
        }
        return;
    case Kind::Up:
    case Kind::Cancel:
        if (!finger.rawDown) {
            return;
        }
        finger.rawDown = false;
        if (!full) {
            q.push_back({kind, position});
        } else if (q.back().kind == Kind::Move) {
            q.back() = {kind, position};
        } else {
            q.pop_back();  // the newest event is the press this one ends: drop the whole tap
        }
        return;
    }
}

// One frame's phase for a finger: a begin, or all moves up to and including an end, so every press and
// release reaches the game in its own frame.
bool Input::SampleFinger(Finger& finger, int fingerId, Touch& out) {
    using Kind = TouchEvent::Kind;
    auto& q = finger.pending;
    std::size_t used = 0;
    if (!finger.touching) {
        while (used < q.size() && q[used].kind != Kind::Down) {
            ++used;  // unreachable by Queue's rules; skipped rather than trusted
        }
        if (used == q.size()) {
            q.clear();
            return false;
        }
        finger.touching = true;
        finger.position = q[used].position;
        q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(used + 1));
        out = {fingerId, TouchPhase::Began, finger.position, {}};
        return true;
    }
    Vector2 position = finger.position;
    TouchPhase phase = TouchPhase::Stationary;
    for (; used < q.size(); ++used) {
        const TouchEvent& e = q[used];
        if (e.kind == Kind::Down) {
            break;
        }
        position = e.position;
        if (e.kind == Kind::Up || e.kind == Kind::Cancel) {
            phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            finger.touching = false;
            ++used;
            break;
        }
    }
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(used));
    if (phase == TouchPhase::Stationary && !(position == finger.position)) {
        phase = TouchPhase::Moved;
    }
    out = {fingerId, phase, position, position - finger.position};
    finger.position = position;
    return true;
}

void Input::BeginFrame() {
    keys.Sample();
    mouseButtons.Sample();
    mousePosition = rawMousePosition;
    touches.clear();
    for (int id = 0; id < kMaxFingers; ++id) {
        Touch t;
        if (SampleFinger(fingers[static_cast<std::size_t>(id)], id, t)) {
            touches.push_back(t);
        }
    }
}

}  // namespace engine
