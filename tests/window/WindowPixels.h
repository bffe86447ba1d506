#pragma once

#include "engine/Image.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>

// What the window tests read from a screenshot, and where they keep it.
namespace window_test {

struct Rgb {
    int r, g, b;
};

// Pixel rows counted from the bottom, as the screen positions are.
inline Rgb PixelAt(const engine::Image& image, int x, int yFromBottom) {
    const int row = image.Height() - 1 - yFromBottom;
    const auto p = image.Pixels();
    const std::size_t at =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)) * 4u;
    return {p[at], p[at + 1], p[at + 2]};
}

// CTest names the build's screenshots folder; a run by hand keeps them in the temp folder.
inline std::filesystem::path ScreenshotDir() {
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    std::filesystem::path path(dir != nullptr ? dir : std::filesystem::temp_directory_path().string());
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace window_test
