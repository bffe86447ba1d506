#pragma once

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <string>

// The roadside billboards' pictures: generated placeholder posters (a bold field, a sun-like disc, a band and
// stripes in three colourways), one shared material each ("Board_A", "Board_B", "Board_C"), unlit so they read
// at a distance. The road blocks hang their posters with these materials; the billboard manager puts a sponsor
// picture on a material when one can be had, so every poster with that material shows it.
namespace content {

class BillboardPosters {
public:
    static constexpr int kCount = 3;
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    [[nodiscard]] static const std::array<std::shared_ptr<engine::Material>, kCount>& Materials();
    [[nodiscard]] static const std::array<std::shared_ptr<const engine::Texture>, kCount>& Posters();
    /// The picture file the billboard manager looks for, for poster i ("billboard_1.png" ...).
    [[nodiscard]] static std::string PictureFile(int index) { return "billboard_" + std::to_string(index + 1) + ".png"; }
};

}  // namespace content
