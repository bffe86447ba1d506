#pragma once

#include <array>
#include <cstddef>

// Keyboard state per frame: held, pressed this frame (down) and released this frame (up). Devices and
// tests set the raw state at any time; it is sampled once per frame, at the start of the frame.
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
    Count = 15,
};

class Input {
public:
    [[nodiscard]] bool GetKey(KeyCode key) const { return held[Index(key)]; }
    [[nodiscard]] bool GetKeyDown(KeyCode key) const { return held[Index(key)] && !previous[Index(key)]; }
    [[nodiscard]] bool GetKeyUp(KeyCode key) const { return !held[Index(key)] && previous[Index(key)]; }

    /// Raw device state, applied at the next frame start. A press and release within one frame still
    /// shows as down in one frame and up in the next.
    void SetKey(KeyCode key, bool down);
    void BeginFrame();

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(KeyCode::Count);
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key) % kCount; }

    std::array<bool, kCount> raw{};
    std::array<bool, kCount> pressedSinceFrame{};  // went down and maybe up again before the frame saw it
    std::array<bool, kCount> held{};
    std::array<bool, kCount> previous{};
};

}  // namespace engine
