/*
 * Keeps the window's size and fullscreen flag as three text settings. Loading is all or nothing:
 * one missing or unreadable value drops the whole state, and the caller gets none. A failed save
 * only logs a warning.
 */
#include "app/WindowStateFile.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsFile.h"

#include <charconv>
#include <string>

namespace app {
namespace {

constexpr const char* kLog = "WindowStateFile";

// The number must fill the whole text, so "800px" is refused because parsing stops at the p. Empty
// text or a number too large for an int leaves value at 0, which then has to pass the minimum like
// any other.
std::optional<int> Side(const engine::SettingsFile& file, const char* key, int minimum) {
    const std::string* text = file.Find(key);
    int value = 0;
    if (text == nullptr ||
        std::from_chars(text->data(), text->data() + text->size(), value).ptr != text->data() + text->size() ||
        value < minimum || value > engine::Image::kMaxSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::filesystem::path WindowStateFile::Path() { return engine::Paths::StateFolder(false) / "window.conf"; }

std::optional<engine::WindowState> WindowStateFile::Load() {
    const engine::SettingsFile file = engine::SettingsFile::Read(Path());
    const std::optional<int> width = Side(file, "width", engine::Window::kMinimumWidth);
    const std::optional<int> height = Side(file, "height", engine::Window::kMinimumHeight);
    const std::string* fullscreen = file.Find("fullscreen");
    if (!width || !height || fullscreen == nullptr || (*fullscreen != "true" && *fullscreen != "false")) {
        // Nothing read and no problems met stays silent; the log line is for a file that had
        // something in it.
        if (!file.Entries().empty() || !file.Problems().empty()) {
            engine::Log::Debug(kLog, Path().string() + " does not read; the window opens at its default size");
        }
        return std::nullopt;
    }
    return engine::WindowState{*width, *height, *fullscreen == "true"};
}

void WindowStateFile::Save(const engine::WindowState& state) {
    // A size without area would replace the last usable one, so the stored file is left as it was.
    if (state.width <= 0 || state.height <= 0) {
        return;
    }
    engine::Paths::StateFolder();  // made on first use
    const std::string problem = engine::SettingsFile::Write(
        Path(), "The game's window as it was when the last windowed run ended.",
        {{"width", std::to_string(state.width)},
         {"height", std::to_string(state.height)},
         {"fullscreen", state.fullscreen ? "true" : "false"}});
    // The write reports by text, and an empty one means success.
    if (!problem.empty()) {
        engine::Log::Warning(kLog, "the window's size is not remembered: " + problem);
    }
}

}  // namespace app
