#pragma once

#include "engine/render/Image.h"

// The game's icon, drawn in code: a car seen from behind on a road running to a sunset, in a rounded square.
// The window shows it, and the build writes it in the icon theme's sizes for the desktop (app/tools/).
namespace content {

class GameIcon {
public:
    GameIcon() = delete;

    /// The icon at size x size pixels (RGBA, transparent outside the rounded square); empty for a size
    /// outside 1..1024.
    [[nodiscard]] static engine::Image Draw(int size);
    /// The sizes the build writes for the icon theme.
    static constexpr int kThemeSizes[] = {16, 32, 48, 64, 128, 256};
    /// The size the window is given.
    static constexpr int kWindowSize = 64;
};

}  // namespace content
