#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

// Textures made in code, since the game ships no image files: flat colours, gradients, and the rounded
// framed panels that screens cut into nine-slices. Sides outside 1..Image::kMaxSide give null (logged).
namespace engine {

enum class GradientDirection { Vertical = 0, Horizontal = 1 };

class TextureGenerator {
public:
    static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = {});
    /// Vertical: `from` at the bottom row, `to` at the top row; horizontal: left to right. Both end rows (or
    /// columns) hold the end colours exactly.
    static std::shared_ptr<Texture> Gradient(int width, int height, Color from, Color to,
                                             GradientDirection direction = GradientDirection::Vertical,
                                             std::string name = {});
    /// A rectangle with rounded corners of `radius` pixels, `fill` inside a `border` pixels wide frame of
    /// `borderColor`, clear outside; edges are anti-aliased over one pixel. The radius is limited to half the
    /// shorter side; a border of 0 draws no frame.
    static std::shared_ptr<Texture> RoundedPanel(int width, int height, int radius, int border, Color fill,
                                                 Color borderColor, std::string name = {});
};

}  // namespace engine
