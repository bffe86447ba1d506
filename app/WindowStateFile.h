#pragma once

#include "engine/platform/Window.h"

#include <filesystem>
#include <optional>

// The window's size and fullscreen state between runs: "window.conf" in the state folder, written when a
// windowed run ends and read when the next one opens its window.
namespace app {

class WindowStateFile {
public:
    WindowStateFile() = delete;

    [[nodiscard]] static std::filesystem::path Path();
    /// The state the last windowed run ended in; none when there is no file or it does not read.
    [[nodiscard]] static std::optional<engine::WindowState> Load();
    static void Save(const engine::WindowState& state);
};

}  // namespace app
