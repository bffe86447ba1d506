/*
 * Keeps two process-wide tables, one of textures and one of font set-ups, each built on first use
 * so that registration can happen during static initialisation.
 */
#include "ui/framework/overlays/UIResources.h"

#include <utility>

std::map<std::string, UIResources::TextureResource>& UIResources::Textures() {
    static std::map<std::string, TextureResource> textures;
    return textures;
}

std::map<std::string, UIResources::FontSetUp>& UIResources::Fonts() {
    static std::map<std::string, FontSetUp> fonts;
    return fonts;
}

void UIResources::RegisterTexture(const std::string& name, TextureResource resource) {
    // A name registered again replaces the earlier entry.
    Textures()[name] = std::move(resource);
}

void UIResources::RegisterFont(const std::string& name, FontSetUp setUp) { Fonts()[name] = std::move(setUp); }

const UIResources::TextureResource* UIResources::FindTexture(const std::string& name) {
    const auto it = Textures().find(name);
    // The pointer aims into the map: other registrations leave it valid, but Clear ends its life.
    return it != Textures().end() ? &it->second : nullptr;
}

const UIResources::FontSetUp* UIResources::FindFont(const std::string& name) {
    const auto it = Fonts().find(name);
    return it != Fonts().end() ? &it->second : nullptr;
}

void UIResources::Clear() {
    Textures().clear();
    Fonts().clear();
}
