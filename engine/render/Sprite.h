#pragma once

#include <memory>
#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"

// A rectangle of a texture shown as a flat picture: its area in texture pixels (from the lower-left
// corner), a pivot (the point that sits on the object's origin) and how many texture pixels make one
// world unit. A plain value that shares its texture.
namespace engine {

class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// No sprite: draws nothing.
    Sprite() = default;
    /// The rectangle is clamped into the texture, a pixels-per-unit of 0 or less becomes 100 (each logged).
    /// The pivot is normalised over the rectangle: (0, 0) lower left, (0.5, 0.5) the centre.
    Sprite(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit, std::string name = {});
    /// The whole texture.
    static Sprite FromTexture(std::shared_ptr<const Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                              float pixelsPerUnit = kDefaultPixelsPerUnit, std::string name = {});

    [[nodiscard]] bool IsValid() const { return texture != nullptr && rect.width > 0.0f && rect.height > 0.0f; }
    [[nodiscard]] const std::shared_ptr<const Texture>& GetTexture() const { return texture; }
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const Rect& TextureRect() const { return rect; }
    [[nodiscard]] Vector2 Pivot() const { return pivot; }
    /// The pivot in pixels from the rectangle's lower-left corner.
    [[nodiscard]] Vector2 PivotPixels() const { return {pivot.x * rect.width, pivot.y * rect.height}; }
    [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit; }
    /// The picture's box in the object's local units around the pivot (zero depth).
    [[nodiscard]] Bounds LocalBounds() const;
    /// Texture coordinates of the rectangle's lower-left and upper-right corners.
    [[nodiscard]] Vector2 UvMin() const;
    [[nodiscard]] Vector2 UvMax() const;

    bool operator==(const Sprite&) const = default;

private:
    std::shared_ptr<const Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    std::string name;
};

}  // namespace engine
