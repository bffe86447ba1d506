#pragma once

#include "engine/render/Image.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string_view>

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

// The pixel at a screen point (as a camera's WorldToScreenPoint gives it).
inline Rgb PixelAt(const engine::Image& image, engine::Vector3 screen) {
    return PixelAt(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// The mean brightness (0..255) of the pixels of a rectangle, sampled every `step` pixels.
inline float MeanBrightness(const engine::Image& image, int x0, int y0, int x1, int y1, int step = 8) {
    long sum = 0;
    long count = 0;
    for (int y = y0; y < y1; y += step) {
        for (int x = x0; x < x1; x += step) {
            const Rgb p = PixelAt(image, x, y);
            sum += (p.r + p.g + p.b) / 3;
            ++count;
        }
    }
    return count > 0 ? static_cast<float>(sum) / static_cast<float>(count) : 0.0f;
}

// CTest names the build's screenshots folder; a run by hand keeps them in the temp folder.
inline std::filesystem::path ScreenshotDir() {
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    std::filesystem::path path(dir != nullptr ? dir : std::filesystem::temp_directory_path().string());
    std::filesystem::create_directories(path);
    return path;
}

inline std::filesystem::path ScreenshotPath(std::string_view name) { return ScreenshotDir() / name; }

}  // namespace window_test
