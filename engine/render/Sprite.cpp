/*
 * Turns a pixel rectangle of a texture into the local box and texture coordinates needed to draw
 * it. The constructor corrects the scale and rectangle first, so the later calculations divide by
 * a corrected scale and start from a clamped area. Without a texture the rectangle is kept as
 * given, and both texture coordinates come out as zero.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<const Texture> tex, Rect area, Vector2 spritePivot, float ppu, std::string spriteName)
    : texture(std::move(tex)), rect(area), pivot(spritePivot), pixelsPerUnit(ppu), name(std::move(spriteName)) {
    if (pixelsPerUnit <= 0.0f) {
        Log::Warning("Sprite", "pixels per unit must be positive; \"" + name + "\" uses 100");
        pixelsPerUnit = kDefaultPixelsPerUnit;
    }
    if (texture == nullptr) {
        return;
    }
    const auto w = static_cast<float>(texture->Width());
    const auto h = static_cast<float>(texture->Height());
    // The right and top edges are clamped no lower than the left and bottom ones, so the size
    // cannot turn negative. On a texture 64 wide, x = 50 with width 30 becomes width 14; x = 70
    // becomes width 0, which IsValid rejects.
    const float x0 = std::clamp(rect.x, 0.0f, w);
    const float y0 = std::clamp(rect.y, 0.0f, h);
    const float x1 = std::clamp(rect.XMax(), x0, w);
    const float y1 = std::clamp(rect.YMax(), y0, h);
    const Rect clamped = Rect::MinMax(x0, y0, x1, y1);
    if (!(clamped == rect)) {
        Log::Warning("Sprite", "the rectangle of \"" + name + "\" reaches outside its texture; clamped");
        rect = clamped;
    }
}

Sprite Sprite::FromTexture(std::shared_ptr<const Texture> tex, Vector2 spritePivot, float ppu, std::string spriteName) {
    // The size is read before tex is moved into the constructor below.
    const Rect whole = tex != nullptr ? Rect{0.0f, 0.0f, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())}
                                      : Rect{};
    return Sprite(std::move(tex), whole, spritePivot, ppu, std::move(spriteName));
}

Bounds Sprite::LocalBounds() const {
    // A 200 x 100 pixel area at 100 pixels per unit is 2 x 1 units; with pivot (0, 0) its centre
    // is (1, 0.5) and its half size (1, 0.5).
    const Vector2 size = rect.Size() / pixelsPerUnit;
    return {{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f}, {size.x * 0.5f, size.y * 0.5f, 0.0f}};
}

Vector2 Sprite::UvMin() const {
    if (texture == nullptr || texture->Width() == 0 || texture->Height() == 0) {
        return {};
    }
    return {rect.x / static_cast<float>(texture->Width()), rect.y / static_cast<float>(texture->Height())};
}

Vector2 Sprite::UvMax() const {
    if (texture == nullptr || texture->Width() == 0 || texture->Height() == 0) {
        return {};
    }
    return {rect.XMax() / static_cast<float>(texture->Width()), rect.YMax() / static_cast<float>(texture->Height())};
}

}  // namespace engine
