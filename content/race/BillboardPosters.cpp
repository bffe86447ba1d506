/*
 * Paints three posters pixel by pixel from a small colour table and wraps each in an unlit
 * material. Poster makes one texture for a colourway, Posters keeps the three, and Materials pairs
 * each with a named material. Both accessors build their array on first use and then return the
 * same shared objects, so a texture set on one material shows wherever that material hangs.
 */
#include "content/race/BillboardPosters.h"

#include "engine/math/Color.h"
#include "engine/render/Image.h"

#include <cmath>
#include <cstdint>

namespace content {
namespace {

using engine::Color;

struct Colourway {
    Color field, disc, band, stripe;
};

constexpr std::array<Colourway, BillboardPosters::kCount> kColourways = {{
    {Color::FromBytes(230, 40, 60), Color::FromBytes(255, 214, 60), Color::FromBytes(250, 250, 245),
     Color::FromBytes(150, 20, 40)},
    {Color::FromBytes(20, 110, 220), Color::FromBytes(250, 250, 245), Color::FromBytes(255, 190, 30),
     Color::FromBytes(10, 60, 140)},
    {Color::FromBytes(30, 170, 90), Color::FromBytes(250, 240, 120), Color::FromBytes(20, 30, 40),
     Color::FromBytes(15, 110, 60)},
}};

// Clamps to 0..1 before scaling, so the cast cannot wrap; 0.5 gives 127.5, which rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * 255.0f)); }

std::shared_ptr<const engine::Texture> Poster(int index) {
    const Colourway& c = kColourways[static_cast<std::size_t>(index)];
    engine::Image image(BillboardPosters::kWidth, BillboardPosters::kHeight);
    auto pixels = image.Pixels();
    const float w = BillboardPosters::kWidth;
    const float h = BillboardPosters::kHeight;
    for (int y = 0; y < BillboardPosters::kHeight; ++y) {
        for (int x = 0; x < BillboardPosters::kWidth; ++x) {
            // The half pixel samples each pixel at its centre. The shapes below are tested in
            // painting order, so a later one covers an earlier one and the frame covers them all.
            const float u = (static_cast<float>(x) + 0.5f) / w;
            const float v = (static_cast<float>(y) + 0.5f) / h;
            Color p = c.field;
            // Diagonal stripes in the field's darker shade on the left third.
            if (u < 0.34f && std::fmod((u * w + v * h) / 14.0f, 2.0f) < 1.0f) {
                p = c.stripe;
            }
            // A disc, offset to the left in each colourway by a little more.
            const float dx = (u - (0.3f + 0.05f * static_cast<float>(index))) * w;
            // Distances are in pixels, not fractions, which keeps the disc round on a 2:1 picture;
            // its radius is 0.32 * 128, about 41 pixels.
            const float dy = (v - 0.5f) * h;
            if (dx * dx + dy * dy < (0.32f * h) * (0.32f * h)) {
                p = c.disc;
            }
            // A band across the right half, where a slogan would sit, with two thin bars on it.
            if (u > 0.55f && u < 0.94f && v > 0.36f && v < 0.64f) {
                p = c.band;
                if ((v > 0.44f && v < 0.47f) || (v > 0.53f && v < 0.56f && u < 0.82f)) {
                    p = c.field;
                }
            }
            // A frame.
            if (u < 0.02f || u > 0.98f || v < 0.04f || v > 0.96f) {
                p = Color::FromBytes(245, 245, 240);
            }
            // Rows follow one another at four bytes a pixel, alpha last and fully opaque.
            const auto at = static_cast<std::size_t>((y * BillboardPosters::kWidth + x) * 4);
            pixels[at] = Byte(p.r);
            pixels[at + 1] = Byte(p.g);
            pixels[at + 2] = Byte(p.b);
            pixels[at + 3] = 255;
        }
    }
    return std::make_shared<const engine::Texture>(std::move(image), "BillboardPoster" + std::to_string(index + 1));
}

}  // namespace

const std::array<std::shared_ptr<const engine::Texture>, BillboardPosters::kCount>& BillboardPosters::Posters() {
    static const std::array<std::shared_ptr<const engine::Texture>, kCount> posters = {Poster(0), Poster(1), Poster(2)};
    return posters;
}

const std::array<std::shared_ptr<engine::Material>, BillboardPosters::kCount>& BillboardPosters::Materials() {
    static const std::array<std::shared_ptr<engine::Material>, kCount> materials = [] {
        std::array<std::shared_ptr<engine::Material>, kCount> made;
        for (int i = 0; i < kCount; ++i) {
            auto material = std::make_shared<engine::Material>();
            material->name = std::string("Board_") + static_cast<char>('A' + i);
            material->lit = false;
            // Calling Posters() here builds the textures first if nobody has asked for them yet.
            material->mainTexture = Posters()[static_cast<std::size_t>(i)];
            made[static_cast<std::size_t>(i)] = material;
        }
        return made;
    }();
    return materials;
}

}  // namespace content
