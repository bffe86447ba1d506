#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"

// Keyboard, mouse and touch state per frame. Window backends and tests feed raw events at any time; the world
// samples them once, at the start of each frame, so a whole frame sees one consistent state and a press and
// release within one frame still shows in two consecutive frames. Screen positions are pixels with the origin
// at the bottom left of the window, x right, y up; the window spans [0, width] x [0, height].
namespace engine {

enum class KeyCode {
    None = 0,
    Escape = 1,  // the device back key
    Left = 2,
    Right = 3,
    Up = 4,
    Down = 5,
    A = 6,
    D = 7,
    W = 8,
    S = 9,
    Space = 10,
    Return = 11,
    P = 12,
    F1 = 13,
    F12 = 14,
    R = 15,
    Count = 16,
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2, Count = 3 };

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger's contact as one frame sees it.
struct Touch {
    int fingerId = -1;                      // -1: no such touch
    TouchPhase phase = TouchPhase::Canceled;
    Vector2 position{};                     // screen pixels, origin bottom left
    Vector2 deltaPosition{};                // since this finger's previous frame; zero at Began
};

class Input {
public:
    /// Finger ids run from 0 to kMaxFingers - 1; the backend maps its device's ids onto these.
    static constexpr int kMaxFingers = 10;

    // Keys.
    [[nodiscard]] bool GetKey(KeyCode key) const { return keys.Held(Index(key)); }
    [[nodiscard]] bool GetKeyDown(KeyCode key) const { return keys.Down(Index(key)); }
    [[nodiscard]] bool GetKeyUp(KeyCode key) const { return keys.Up(Index(key)); }
    /// -1 (left arrow or A held), 0 or +1 (right arrow or D held); opposite keys cancel. Immediate: it is not
    /// smoothed over frames.
    [[nodiscard]] float HorizontalAxis() const;

    // Mouse.
    /// The pointer's screen position as this frame sampled it.
    [[nodiscard]] Vector2 MousePosition() const { return mousePosition; }
    [[nodiscard]] bool GetMouseButton(MouseButton b) const { return mouseButtons.Held(Index(b)); }
    [[nodiscard]] bool GetMouseButtonDown(MouseButton b) const { return mouseButtons.Down(Index(b)); }
    [[nodiscard]] bool GetMouseButtonUp(MouseButton b) const { return mouseButtons.Up(Index(b)); }

    // Touches. The left mouse button is finger 0, so desktop and touch screens read the same way.
    [[nodiscard]] int TouchCount() const { return static_cast<int>(touches.size()); }
    /// This frame's touches, ordered by finger id. An index out of range gives an empty touch (finger id -1).
    [[nodiscard]] Touch GetTouch(int index) const;

    // Raw events, applied at the next frame start.
    /// A press and release within one frame still shows as down in one frame and up in the next.
    void SetKey(KeyCode key, bool down);
    /// Also moves finger 0 while the left button is down.
    void SetMousePosition(Vector2 screenPosition);
    /// The left button presses and lifts finger 0 at the pointer: set the position first.
    void SetMouseButton(MouseButton button, bool down);
    /// Finger ids outside 0..kMaxFingers-1 are rejected with a log line. A touch screen shares finger 0 with the
    /// left mouse button, so a backend must drop the mouse events its system synthesises from touches.
    void TouchDown(int fingerId, Vector2 screenPosition);
    void TouchMove(int fingerId, Vector2 screenPosition);
    void TouchUp(int fingerId, Vector2 screenPosition);
    /// The system took the touch away (it ends with Canceled rather than Ended).
    void TouchCancel(int fingerId);
    /// Window systems count y down from the top edge; this turns such a point into a screen position.
    [[nodiscard]] static Vector2 WindowToScreen(Vector2 windowPoint, float windowHeight) {
        return {windowPoint.x, windowHeight - windowPoint.y};
    }

    /// Samples the raw state for the coming frame (the world calls it first in every frame).
    void BeginFrame();

private:
    // Held, pressed this frame (down) and released this frame (up), sampled from raw up/down events.
    template <std::size_t N>
    struct Buttons {
        std::array<bool, N> raw{};
        std::array<bool, N> pressedSinceFrame{};  // went down and maybe up again before the frame saw it
        std::array<bool, N> held{};
        std::array<bool, N> previous{};

        void Set(std::size_t i, bool down);
        void Sample();
        [[nodiscard]] bool Held(std::size_t i) const { return held[i]; }
        [[nodiscard]] bool Down(std::size_t i) const { return held[i] && !previous[i]; }
        [[nodiscard]] bool Up(std::size_t i) const { return !held[i] && previous[i]; }
    };

    struct TouchEvent {
        enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
        Kind kind = Kind::Move;
        Vector2 position{};
    };

    struct Finger {
        std::vector<TouchEvent> pending;  // oldest first; consecutive moves are merged
        bool rawDown = false;             // as of the newest pending event
        bool touching = false;            // frames saw it begin and not yet end
        Vector2 position{};               // as the last frame saw it
    };

    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);
    static constexpr std::size_t kMouseButtonCount = static_cast<std::size_t>(MouseButton::Count);
    static constexpr std::size_t kMaxPendingTouchEvents = 32;  // per finger, between two frames

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key) % kKeyCount; }
    static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b) % kMouseButtonCount; }
    Finger* FingerFor(int fingerId);
    void Queue(Finger& finger, int fingerId, TouchEvent::Kind kind, Vector2 position);
    static bool SampleFinger(Finger& finger, int fingerId, Touch& out);

    Buttons<kKeyCount> keys;
    Buttons<kMouseButtonCount> mouseButtons;
    Vector2 rawMousePosition{};
    Vector2 mousePosition{};
    std::array<Finger, kMaxFingers> fingers{};
    std::vector<Touch> touches;  // this frame's, by finger id
};

}  // namespace engine
