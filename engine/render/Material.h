#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"

// How a renderer colours its triangles: a colour, an optional texture with offset and tiling, whether it is
// alpha-blended (drawn after opaque geometry, sorted back to front) and whether the light shades it.
// Renderers share materials (std::shared_ptr); Renderer::GetMaterial gives one renderer a copy of its own.
// Sprites and texts take their pixels from the sprite's texture or the font's atlas, and use the material
// for its colour and blending only.
namespace engine {

struct Material {
    std::string name;
    Color color = Color::White();
    std::shared_ptr<const Texture> mainTexture;  // null: plain colour
    Vector2 textureOffset{0.0f, 0.0f};           // added to texture coordinates after scaling
    Vector2 textureScale{1.0f, 1.0f};            // tiling
    bool transparent = false;
    bool lit = true;  // false: drawn at full colour whatever the light

    /// Opaque, lit, white: what a mesh renderer starts with.
    static std::shared_ptr<Material> Default() { return std::make_shared<Material>(); }
    /// Blended and unlit: what sprites and texts start with.
    static std::shared_ptr<Material> DefaultTransparent() {
        auto m = std::make_shared<Material>();
        m->transparent = true;
        m->lit = false;
        return m;
    }
};

}  // namespace engine
