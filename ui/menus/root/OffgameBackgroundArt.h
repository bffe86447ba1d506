#pragma once

#include "engine/render/Sprite.h"

#include <cstddef>

// The generated pictures behind the pages outside the race: per location a sky ("Up"), a skyline band
// ("Center") and a road ("Down") that meet edge to edge, and a soft glow for the start page. Indexed as the
// screen root's background arrays: Europe 0, NY 1, Asia 2, USA 3. Drawn once, on first use.
class OffgameBackgroundArt {
public:
    OffgameBackgroundArt() = delete;

    static constexpr std::size_t kLooks = 4;
    static constexpr float kPixelsPerUnit = 80.0f;  // 1024 texture pixels make the 12.8 units of a piece's width

    /// The skyline band, pivot at its centre.
    static const engine::Sprite& Center(std::size_t look);
    /// The sky, pivot at its bottom edge, so that it stands on the band's top.
    static const engine::Sprite& Up(std::size_t look);
    /// The road, pivot at its top edge, so that it hangs from the band's bottom.
    static const engine::Sprite& Down(std::size_t look);
    /// Light rays and a glow from the top centre, drawn over the backdrop on the start page.
    static const engine::Sprite& StartPageGlow();
};
