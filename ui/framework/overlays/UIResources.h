#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

class BitmapFont;

// The pictures and bitmap fonts the overlay manager can load by name (its resource lists). Nothing ships
// as a file, so each entry is made in code and registered here before the manager wakes: a texture with
// its named sprite rectangles, or a function that sets a bitmap font up. Process-wide.
class UIResources final {
public:
    struct TextureResource {
        std::shared_ptr<const engine::Texture> texture;
        std::map<std::string, engine::Rect> sprites;  // texture pixels from the top left
    };
    using FontSetUp = std::function<bool(BitmapFont&)>;

    UIResources() = delete;

    static void RegisterTexture(const std::string& name, TextureResource resource);
    static void RegisterFont(const std::string& name, FontSetUp setUp);
    /// Null when nothing of that name is registered.
    [[nodiscard]] static const TextureResource* FindTexture(const std::string& name);
    [[nodiscard]] static const FontSetUp* FindFont(const std::string& name);
    static void Clear();

private:
    static std::map<std::string, TextureResource>& Textures();
    static std::map<std::string, FontSetUp>& Fonts();
};
