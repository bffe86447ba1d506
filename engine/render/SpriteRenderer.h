#pragma once

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

// Draws a sprite as a flat picture in its object's x-y plane, tinted by a colour, optionally mirrored about
// the object's origin. Always blended and unlit, sorted by sorting layer, order in layer, then distance.
namespace engine {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();
    explicit SpriteRenderer(Sprite sprite);
    SpriteRenderer(const SpriteRenderer&) = default;

    [[nodiscard]] const Sprite& GetSprite() const { return sprite; }
    void SetSprite(Sprite value);
    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    [[nodiscard]] bool FlipX() const { return flipX; }
    void SetFlipX(bool value);
    [[nodiscard]] bool FlipY() const { return flipY; }
    void SetFlipY(bool value);

    [[nodiscard]] Bounds GetBounds() const override;

    [[nodiscard]] std::optional<BoundsKey> LocalBoundsKey() const override { return BoundsKey{&quad, quad.Revision()}; }
    [[nodiscard]] RendererKind Kind() const override { return RendererKind::Sprite; }
    [[nodiscard]] Color TintColor() const override { return color * Renderer::TintColor(); }

private:
    bool BuildDraw(render::DrawCommand& out, RenderDevice& device) override;
    [[nodiscard]] bool PreparesDraw() const override { return false; }
    [[nodiscard]] Bounds FlippedLocalBounds() const;
    void RebuildQuad();

    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    Mesh quad;  // the sprite's rectangle, rebuilt when the sprite or a flip changes
};

}  // namespace engine
