/*
 * Builds a four-vertex quad from the sprite and hands it to the device as a blended, unlit draw
 * command. The setters rebuild the quad only on a real change, while the colour and transform are
 * read anew for each command. Bounds come from the sprite's local box with the same flips applied,
 * so the box and the drawn quad stay in agreement.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

SpriteRenderer::SpriteRenderer() : Renderer(Material::DefaultTransparent(), true) {}

SpriteRenderer::SpriteRenderer(Sprite s) : Renderer(Material::DefaultTransparent(), true), sprite(std::move(s)) {
    RebuildQuad();
}

void SpriteRenderer::SetSprite(Sprite value) {
    if (!(value == sprite)) {
        sprite = std::move(value);
        RebuildQuad();
    }
}

void SpriteRenderer::SetFlipX(bool value) {
    if (value != flipX) {
        flipX = value;
        RebuildQuad();
    }
}

void SpriteRenderer::SetFlipY(bool value) {
    if (value != flipY) {
        flipY = value;
        RebuildQuad();
    }
}

// Mirroring about the origin negates the centre and leaves the half size alone: a box from 0 to 2
// in x becomes -2 to 0.
Bounds SpriteRenderer::FlippedLocalBounds() const {
    Bounds b = sprite.LocalBounds();
    if (flipX) {
        b.center.x = -b.center.x;
    }
    if (flipY) {
        b.center.y = -b.center.y;
    }
    return b;
}

Bounds SpriteRenderer::GetBounds() const {
    const Transform& t = GetObject().GetTransform();
    // With nothing to draw, the box shrinks to a point at the object's position.
    if (!sprite.IsValid()) {
        return {t.Position(), {}};
    }
    return TransformBounds(FlippedLocalBounds(), t.LocalToWorld());
}

void SpriteRenderer::RebuildQuad() {
    if (!sprite.IsValid()) {
        quad.Clear();
        return;
    }
    const Bounds b = sprite.LocalBounds();
    const Vector2 uv0 = sprite.UvMin();
    const Vector2 uv1 = sprite.UvMax();
    // The flip changes the positions and not the texture coordinates, so an off-centre sprite also
    // moves to the other side of its pivot. With exactly one flip set, the triangles wind the
    // opposite way.
    const float sx = flipX ? -1.0f : 1.0f;
    const float sy = flipY ? -1.0f : 1.0f;
    const Vector3 lo = b.Min();
    const Vector3 hi = b.Max();
    const Vector3 normal{0.0f, 0.0f, -1.0f};
    // White vertices leave the tint to the draw command, which is why SetColor needs no rebuild.
    std::vector<Mesh::Vertex> v = {
        {{lo.x * sx, lo.y * sy, 0.0f}, normal, {uv0.x, uv0.y}, Color::White()},
        {{hi.x * sx, lo.y * sy, 0.0f}, normal, {uv1.x, uv0.y}, Color::White()},
        {{hi.x * sx, hi.y * sy, 0.0f}, normal, {uv1.x, uv1.y}, Color::White()},
        {{lo.x * sx, hi.y * sy, 0.0f}, normal, {uv0.x, uv1.y}, Color::White()},
    };
    quad.Set(std::move(v), {0, 1, 2, 0, 2, 3});
}

bool SpriteRenderer::BuildDraw(render::DrawCommand& out, RenderDevice& /*device*/) {
    if (!sprite.IsValid() || quad.IsEmpty()) {
        return false;
    }
    // The command borrows the quad and the texture by raw pointer, so this renderer and its sprite
    // must outlive its use.
    out.mesh = &quad;
    out.texture = sprite.GetTexture().get();
    out.model = GetObject().GetTransform().LocalToWorld();
    out.color = TintColor();
    out.blended = true;
    out.lit = false;
    return true;
}

}  // namespace engine
