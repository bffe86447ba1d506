/*
 * Draws textured rectangles into an image in memory, pixel by pixel on the processor.
 * BeginRenderOn selects the active target, Blit and ReadPixels work on it, and EndRender puts back
 * the target that BeginRenderOn returned. For each covered pixel, Blit samples the source,
 * combines it with what the target holds and writes the result. Coordinates count rows from the
 * bottom, while the image stores its top row first; PixelIndex does the turning.
 */
#include "core/ImageUtils.h"

#include "engine/math/Color.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace XOL::Core {
namespace {

struct BlitShape {
    const char* name;
    const char* blend;
    const char* colorMask;
};

// Indexed by the value of BlitOpType, so the order must match the enum. Combine carries out the
// same blends and masks in code, so a change to one belongs in the other too.
constexpr std::array<BlitShape, 5> kShapes = {{
    {"Image-Copy", "Blend Off", "ColorMask RGBA"},
    {"Image-Blend", "Blend SrcAlpha OneMinusSrcAlpha", "ColorMask RGB"},
    {"Image-Multiply", "Blend Zero SrcColor", "ColorMask RGB"},
    {"Image-Add", "Blend One One", "ColorMask RGB"},
    {"Image-CopyAlpha", "Blend Off", "ColorMask A"},
}};

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, std::string_view key, std::string_view value) {
    const std::size_t at = text.find(key);
    if (at != std::string::npos) {
        text.replace(at, key.size(), value);
    }
    return text;
}

std::size_t PixelIndex(const engine::Image& image, int x, int yFromBottom) {
    // In an image 4 wide and 3 high, x = 1 and y = 0 from the bottom lie in stored row 2, at byte
    // (2 x 4 + 1) x 4 = 36. Nothing is checked here, so callers must clip first.
    const auto row = static_cast<std::size_t>(image.Height() - 1 - yFromBottom);
    return (row * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)) * 4u;
}

engine::Color ReadTarget(const engine::Image& image, int x, int y) {
    const auto p = image.Pixels();
    const std::size_t i = PixelIndex(image, x, y);
    return engine::Color::FromBytes(p[i], p[i + 1], p[i + 2], p[i + 3]);
}

// The clamp makes bright sums saturate: an Add of 0.8 and 0.5 gives 1.3 and is stored as 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void WriteTarget(engine::Image& image, int x, int y, engine::Color c) {
    const auto p = image.Pixels();
    const std::size_t i = PixelIndex(image, x, y);
    p[i] = ToByte(c.r);
    p[i + 1] = ToByte(c.g);
    p[i + 2] = ToByte(c.b);
    p[i + 3] = ToByte(c.a);
}

engine::Color Texel(const engine::Texture& t, int x, int y) {
    // Positions outside the texture take the nearest edge texel, which the bilinear filter relies
    // on when it asks for x0 + 1 or y0 + 1 at the border.
    return t.GetPixel(std::clamp(x, 0, t.Width() - 1), std::clamp(y, 0, t.Height() - 1));
}

// The source at a point in its pixels, filtered as the texture says and clamped at its edges.
engine::Color Sample(const engine::Texture& t, float x, float y) {
    if (t.Filter() == engine::FilterMode::Point) {
        return Texel(t, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
    // Texel centres lie at half pixels. At x = 2.5 this gives 2.0, so texel 2 alone counts; at x =
    // 3.0 it gives 2.5, an even mix of texels 2 and 3.
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const engine::Color bottom = engine::Color::Lerp(Texel(t, x0, y0), Texel(t, x0 + 1, y0), tx);
    const engine::Color top = engine::Color::Lerp(Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1), tx);
    return engine::Color::Lerp(bottom, top, ty);
}

// The material's blend and colour mask applied to one pixel. Blits draw with a half-grey vertex colour,
// which the shader's doubling turns back into the source's own colour.
engine::Color Combine(BlitOpType type, engine::Color src, engine::Color dst) {
    switch (type) {
        case BlitOpType::Copy: return src;
        case BlitOpType::Blend:
            // A source of 1.0 with alpha 0.25 over 0.2 gives 0.25 + 0.15 = 0.4. The target keeps
            // its own alpha, as the mask RGB demands.
            return {src.r * src.a + dst.r * (1.0f - src.a), src.g * src.a + dst.g * (1.0f - src.a),
                    src.b * src.a + dst.b * (1.0f - src.a), dst.a};
        case BlitOpType::Multiply: return {dst.r * src.r, dst.g * src.g, dst.b * src.b, dst.a};
        case BlitOpType::Add: return {dst.r + src.r, dst.g + src.g, dst.b + src.b, dst.a};
        case BlitOpType::CopyAlpha: return {dst.r, dst.g, dst.b, src.a};
        // Not a kind of blit; like an unknown value, it leaves the target pixel as it was.
        case BlitOpType::Count: break;
    }
    return dst;
}

}  // namespace

std::shared_ptr<const ImageEffects::EffectMaterial> ImageUtils::GetMaterial(BlitOpType type) {
    // A negative value turns into a huge index, so this one test catches values off either end.
    const auto index = static_cast<std::size_t>(type);
    if (index >= kShapes.size()) {
        return nullptr;
    }
    // Built on first use and then shared by all later calls for that type.
    if (materials[index] == nullptr) {
        const BlitShape& shape = kShapes[index];
        std::string source = Replace(std::string(kShaderTemplate), "<name>", shape.name);
        source = Replace(std::move(source), "<blend>", shape.blend);
        source = Replace(std::move(source), "<colormask>", shape.colorMask);
        auto shader = std::make_shared<ImageEffects::EffectShader>(
            ImageEffects::EffectShader{std::string("Hidden/") + shape.name, std::move(source), true});
        auto material = std::make_shared<ImageEffects::EffectMaterial>();
        material->shader = std::move(shader);
        material->dontSave = true;
        materials[index] = std::move(material);
    }
    return materials[index];
}

std::shared_ptr<engine::Image> ImageUtils::BeginRenderOn(std::shared_ptr<engine::Image> target) {
    // The caller must hand the returned target to EndRender; this is what lets renderings nest.
    return std::exchange(active, std::move(target));
}

void ImageUtils::EndRender(std::shared_ptr<engine::Image> previous) { active = std::move(previous); }

void ImageUtils::Blit(const BlitOp& op) {
    if (active == nullptr || active->IsEmpty()) {
        engine::Log::Warning("ImageUtils", "no render target to blit into");
        return;
    }
    // GetMaterial serves here as the test for a valid type; the drawing below goes through Combine
    // and does not use the material.
    if (op.source == nullptr || op.source->GetImage().IsEmpty() || GetMaterial(op.type) == nullptr) {
        engine::Log::Warning("ImageUtils", "blit without source texture or blit type; nothing drawn");
        return;
    }
    const engine::Rect& d = op.destRect;
    const engine::Rect& s = op.sourceRect;
    // Written as negated comparisons so that a NaN size is turned away as well.
    if (!(d.width > 0.0f) || !(d.height > 0.0f)) {
        return;  // no area to draw
    }
    engine::Image& target = *active;
    // Pixels whose centres lie inside the destination, clipped to the target.
    const int x0 = std::max(0, static_cast<int>(std::ceil(d.x - 0.5f)));
    // A destination from 2.3 with height 3 covers rows 2 to 4: ceil(1.8) = 2 is the first and
    // ceil(4.8) = 5 the end, which is excluded. Rectangles that share an edge therefore do not
    // draw a row twice.
    const int y0 = std::max(0, static_cast<int>(std::ceil(d.y - 0.5f)));
    const int x1 = std::min(target.Width(), static_cast<int>(std::ceil(d.XMax() - 0.5f)));
    const int y1 = std::min(target.Height(), static_cast<int>(std::ceil(d.YMax() - 0.5f)));
    for (int y = y0; y < y1; ++y) {
        // Measured from the unclipped rectangle at the pixel's centre, so a destination reaching
        // past the target is cropped, not squeezed. For a height of 4 the first row has v = 0.125.
        const float v = (static_cast<float>(y) + 0.5f - d.y) / d.height;
        for (int x = x0; x < x1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - d.x) / d.width;
            // A negative source width or height walks backwards through the texture and so mirrors
            // it.
            const engine::Color src = Sample(*op.source, s.x + u * s.width, s.y + v * s.height);
            // The target is read back for each pixel, so a later blit combines with the result of
            // the earlier ones.
            WriteTarget(target, x, y, Combine(op.type, src, ReadTarget(target, x, y)));
        }
    }
}

void ImageUtils::ReadPixels(engine::Texture& target, engine::Rect rect) {
    if (active == nullptr || active->IsEmpty()) {
        engine::Log::Warning("ImageUtils", "no render target to read from");
        return;
    }
    const int x0 = std::clamp(static_cast<int>(std::lround(rect.x)), 0, active->Width());
    const int y0 = std::clamp(static_cast<int>(std::lround(rect.y)), 0, active->Height());
    // The lower bound is x0, so the width cannot become negative when the rectangle lies outside
    // the target.
    const int x1 = std::clamp(static_cast<int>(std::lround(rect.XMax())), x0, active->Width());
    const int y1 = std::clamp(static_cast<int>(std::lround(rect.YMax())), y0, active->Height());
    // Sized to the clipped area, which may be smaller than `rect`.
    engine::Image out(x1 - x0, y1 - y0);
    if (out.IsEmpty()) {
        engine::Log::Warning("ImageUtils", "the area to read lies outside the render target");
        // The texture keeps the image it had.
        return;
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            WriteTarget(out, x - x0, y - y0, ReadTarget(*active, x, y));
        }
    }
    // Replaces the texture's whole image, so its size changes to that of the area read.
    target.SetImage(std::move(out));
}

}  // namespace XOL::Core
