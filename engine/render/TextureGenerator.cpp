/*
 * Computes textures pixel by pixel on the CPU. Each generator checks the size before allocating,
 * fills an Image through Put, then moves it into a new shared Texture. Put handles the byte
 * conversion and the row flip, so the generators can count y from the bottom. Rounded panels get
 * their shape and frame from one signed distance per pixel.
 */
#include "engine/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Callers return null on false, before an image of a refused size is allocated.
bool SizeAllowed(int width, int height, const char* what) {
    if (width >= 1 && height >= 1 && width <= Image::kMaxSide && height <= Image::kMaxSide) {
        return true;
    }
    Log::Warning("TextureGenerator", std::string(what) + " texture of " + std::to_string(width) + " x " +
                                         std::to_string(height) + " pixels refused");
    return false;
}

// Clamping comes first because a value outside 0..1 would wrap when cast to a byte. Halves round
// up here: 0.5 gives 127.5, stored as 128.
std::uint8_t ToByte(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// y counts from the bottom row, as texture pixels do.
void Put(Image& image, int x, int y, Color c) {
    // There is no range check, so callers must keep x and y inside the image.
    const std::size_t row = static_cast<std::size_t>(image.Height() - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)) * 4u;
    auto p = image.Pixels();
    p[at] = ToByte(c.r);
    p[at + 1] = ToByte(c.g);
    p[at + 2] = ToByte(c.b);
    p[at + 3] = ToByte(c.a);
}

// Signed distance from a pixel centre to the outline of a rounded rectangle (negative inside).
float RoundedDistance(float px, float py, float width, float height, float radius) {
    // Measures from the centre, where symmetry lets one corner stand for all four. qx and qy are
    // the distances past the inner rectangle left after taking the radius off each side. For a 10
    // x 10 shape with radius 2, the centre gives -3 - 2 = -5, and the corner pixel at (0.5, 0.5)
    // gives hypot(1.5, 1.5) - 2, about 0.12.
    const float halfW = width * 0.5f;
    const float halfH = height * 0.5f;
    const float qx = std::fabs(px - halfW) - (halfW - radius);
    const float qy = std::fabs(py - halfH) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

std::shared_ptr<Texture> TextureGenerator::Solid(int width, int height, Color color, std::string name) {
    if (!SizeAllowed(width, height, "a solid")) {
        return nullptr;
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Put(image, x, y, color);
        }
    }
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> TextureGenerator::Gradient(int width, int height, Color from, Color to,
                                                    GradientDirection direction, std::string name) {
    if (!SizeAllowed(width, height, "a gradient")) {
        return nullptr;
    }
    Image image(width, height);
    // Dividing by one less than the pixel count lets the last row or column reach t = 1: with 5
    // rows, y = 2 gives 0.5 and y = 4 gives 1. A single row or column has 0 steps and takes the
    // from colour, avoiding a division by zero.
    const int steps = (direction == GradientDirection::Vertical ? height : width) - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int along = direction == GradientDirection::Vertical ? y : x;
            const float t = steps > 0 ? static_cast<float>(along) / static_cast<float>(steps) : 0.0f;
            Put(image, x, y, Color::Lerp(from, to, t));
        }
    }
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> TextureGenerator::RoundedPanel(int width, int height, int radius, int border, Color fill,
                                                        Color borderColor, std::string name) {
    if (!SizeAllowed(width, height, "a panel")) {
        return nullptr;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A 64 x 32 panel asked for radius 40 gets 16; a larger value would make the corner arcs
    // overlap.
    const float r = std::clamp(static_cast<float>(radius), 0.0f, std::min(w, h) * 0.5f);
    const float b = std::max(static_cast<float>(border), 0.0f);
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adding 0.5 samples the pixel's centre, which keeps opposite edges symmetric.
            const float d = RoundedDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, w, h, r);
            // Coverage of the whole shape, and how far inside the frame's inner edge the pixel lies.
            const float shape = std::clamp(0.5f - d, 0.0f, 1.0f);
            // With a border of 2, d = -1 gives 0 (frame), d = -2 gives 0.5 (an even mix) and d =
            // -5 gives 1 (fill). A border of 0 skips the formula, which would otherwise blend
            // borderColor into the outer edge.
            const float inner = b > 0.0f ? std::clamp(0.5f - (d + b), 0.0f, 1.0f) : 1.0f;
            Color c = Color::Lerp(borderColor, fill, inner);
            // Only alpha is scaled by coverage; the colour channels are not premultiplied, so
            // fully clear pixels still store a colour.
            c.a *= shape;
            Put(image, x, y, c);
        }
    }
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

}  // namespace engine
