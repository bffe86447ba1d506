#pragma once

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Timed input read from a text file, for checking a run from outside: one event a line, "FRAME VERB ARGS",
// with # comments and blank lines allowed. Verbs: "key NAME" (down at FRAME, up at FRAME + 1), "keydown
// NAME", "keyup NAME", "click PATH" (a press at FRAME and a release at FRAME + 1 on an object the game
// resolves), "tap X Y" (the same at fractions of the window, from its top left). Key names are the window
// system's (Escape, Return, Space, Left, A, F11). Frames never go back. Parsing needs no world; the player
// (InputScriptPlayer) resolves paths and window keys.
namespace app {

struct InputScriptResult;

class InputScript {
public:
    enum class Kind : std::uint8_t { KeyDown = 0, KeyUp = 1, Click = 2, Tap = 3, WindowKeyDown = 4 };

    struct Event {
        std::int64_t frame = 0;
        Kind kind = Kind::KeyDown;
        engine::KeyCode key = engine::KeyCode::None;  // KeyDown and KeyUp
        std::string name;             // the key's name, or the object path of a click
        engine::Vector2 fraction{};           // a tap's point: x from the left, y from the top, 0 to 1
        int line = 0;                 // where it was written
    };

    using Result = InputScriptResult;

    /// Parses a whole script; a line it cannot read refuses all of it.
    static Result Parse(std::string_view text);
    /// Reads and parses a file; a file that cannot be read is refused like a bad line, the error naming it.
    static Result Load(const std::filesystem::path& file);

    /// The events in the order they fall due (by frame; within a frame, as written).
    [[nodiscard]] const std::vector<Event>& Events() const { return events; }

    /// The key of a window system name, or None; F11 (the window's own key) is not a game key and gives None.
    [[nodiscard]] static engine::KeyCode KeyNamed(std::string_view name);
    /// Keys the window keeps to itself (F11: fullscreen).
    [[nodiscard]] static bool IsWindowKey(std::string_view name);

private:
    std::vector<Event> events;
};

struct InputScriptResult {
    std::optional<InputScript> script;  // none when the text was refused
    std::string error;                  // "line N: why" when refused
};

}  // namespace app
