/*
 * Turns names into overlay elements: a batch and sprite become a quad, a composition template a
 * stretched or tiled picture, a font a text, and a button template a control with a picture per
 * state. The batch, sprite rectangle or font is asked of the overlay manager at the moment of the
 * call, so it must be registered there first. Shorter overloads fill in defaults and pass on to a
 * fuller one. Two scales are in use: quads placed by position follow the manager's device
 * simulation, while templates follow ScreenFactor().
 */
#include "ui/framework/overlays/UIHelper.h"

#include <algorithm>
#include <utility>

#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/UIManager_OLD.h"

#include "engine/platform/Log.h"

using XOL::UI::BitmapFontText;

namespace {

// Callers go on to their own null test and log there too, so a missing manager gives two warnings:
// this one and the one naming the sprite, template or font.
UIManager_OLD* ManagerOrLog(const std::string& what) {
    UIManager_OLD* manager = UIManager_OLD::Instance();
    if (manager == nullptr) {
        engine::Log::Warning("UIHelper", "no overlay manager to make " + what + " with");
    }
    return manager;
}

}  // namespace

// The screen sizes are static on the manager, so this works without an instance. A 1920 by 1080
// screen against a standard of 960 gives 2; a standard of zero or less gives 1 instead of a
// division by zero.
float UIHelper::ScreenFactor() const {
    const auto larger = static_cast<float>(std::max(UIManager_OLD::ScreenWidth(), UIManager_OLD::ScreenHeight()));
    return standardScreenMaxSize > 0.0f ? larger / standardScreenMaxSize : 1.0f;
}

std::unique_ptr<XOL::UI::Overlay> UIHelper::CreateOverlay(const std::string& batch, const std::string& sprite) const {
    return CreateOverlay(batch, sprite, XOL::UI::UIVector2{0.0f, 0.0f});
}

std::unique_ptr<XOL::UI::Overlay> UIHelper::CreateOverlay(const std::string& batch, const std::string& sprite,
                                                          const XOL::UI::UIRect& rect) const {
    UIManager_OLD* manager = ManagerOrLog("an overlay");
    OverlaysBatch* b = manager != nullptr ? manager->GetBatch(batch) : nullptr;
    // b is non-null only when the manager is, so testing it first also guards the manager call
    // after it.
    if (b == nullptr || !manager->HasOverlayRect(batch, sprite)) {
        engine::Log::Warning("UIHelper", "no sprite " + sprite + " in batch " + batch);
        return nullptr;
    }
    // The size on screen comes from the given rectangle, so the device simulation's scaling plays
    // no part here.
    return std::make_unique<XOL::UI::Overlay>(*b, rect.ToPixels(), manager->GetOverlayRect(batch, sprite));
}

std::unique_ptr<XOL::UI::Overlay> UIHelper::CreateOverlay(const std::string& batch, const std::string& sprite,
                                                          const XOL::UI::UIVector2& position) const {
    UIManager_OLD* manager = ManagerOrLog("an overlay");
    OverlaysBatch* b = manager != nullptr ? manager->GetBatch(batch) : nullptr;
    if (b == nullptr || !manager->HasOverlayRect(batch, sprite)) {
        engine::Log::Warning("UIHelper", "no sprite " + sprite + " in batch " + batch);
        return nullptr;
    }
    // The sprite's rectangle serves twice: as the part of the picture to show and, scaled, as the
    // size on screen. A 64 by 32 sprite at a scaling of 2 covers 128 by 64 pixels.
    const engine::Rect image = manager->GetOverlayRect(batch, sprite);
    const float s = manager->GetDeviceSimScaling();
    const engine::Vector2 p = position.ToPixels();
    return std::make_unique<XOL::UI::Overlay>(*b, engine::Rect{p.x, p.y, image.width * s, image.height * s}, image);
}

// Takes a finished pixel rectangle and applies no scale, so CreateButton() can give the pictures
// of all states the same one.
std::unique_ptr<XOL::UI::Composition> UIHelper::MakeComposition(const std::string& templateName,
                                                                const engine::Rect& screenRect) const {
    const auto it = compTemplates.find(templateName);
    UIManager_OLD* manager = ManagerOrLog("a composition");
    if (it == compTemplates.end() || manager == nullptr) {
        engine::Log::Warning("UIHelper", "no composition template " + templateName);
        return nullptr;
    }
    const CompositionTemplate& t = it->second;
    OverlaysBatch* b = manager->GetBatch(t.batch);
    if (b == nullptr || !manager->HasOverlayRect(t.batch, t.sprite)) {
        engine::Log::Warning("UIHelper", "template " + templateName + " names a missing batch or sprite");
        return nullptr;
    }
    return std::make_unique<XOL::UI::Composition>(*b, manager->GetOverlayRect(t.batch, t.sprite), t.coreRect,
                                                  screenRect, t.stretch);
}

std::unique_ptr<XOL::UI::Composition> UIHelper::CreateComposition(const std::string& templateName,
                                                                  const XOL::UI::UIVector2& position) const {
    const auto it = compTemplates.find(templateName);
    if (it == compTemplates.end()) {
        engine::Log::Warning("UIHelper", "no composition template " + templateName);
        return nullptr;
    }
    const float k = ScreenFactor();
    const engine::Vector2 p = position.ToPixels();
    // Only the size takes the factor, since ToPixels() has already placed the position: 200 by 50
    // at a factor of 2 is made 400 by 100.
    return MakeComposition(templateName, {p.x, p.y, it->second.size.x * k, it->second.size.y * k});
}

std::unique_ptr<BitmapFontText> UIHelper::CreateText(const std::string& font, const std::string& text) const {
    return CreateText(font, text, BitmapFontText::TextAlign::UpLeft, XOL::UI::UIRect{}, false);
}

std::unique_ptr<BitmapFontText> UIHelper::CreateText(const std::string& font, const std::string& text,
                                                     BitmapFontText::TextAlign align) const {
    return CreateText(font, text, align, XOL::UI::UIRect{}, false);
}

std::unique_ptr<BitmapFontText> UIHelper::CreateText(const std::string& font, const std::string& text,
                                                     BitmapFontText::TextAlign align, const XOL::UI::UIRect& rect) const {
    return CreateText(font, text, align, rect, false);
}

std::unique_ptr<BitmapFontText> UIHelper::CreateText(const std::string& font, const std::string& text,
                                                     BitmapFontText::TextAlign align, const XOL::UI::UIRect& rect,
                                                     bool multiline) const {
    UIManager_OLD* manager = ManagerOrLog("a text");
    BitmapFont* f = manager != nullptr ? manager->GetFont(font) : nullptr;
    if (f == nullptr) {
        engine::Log::Warning("UIHelper", "no font " + font);
        return nullptr;
    }
    return std::make_unique<BitmapFontText>(*f, text, align, rect.ToPixels(), multiline);
}

std::shared_ptr<XOL::UI::Button> UIHelper::CreateButton(const std::string& templateName, const std::string& text) const {
    return CreateButton(templateName, text, XOL::UI::UIVector2{0.0f, 0.0f});
}

std::shared_ptr<XOL::UI::Button> UIHelper::CreateButton(const std::string& templateName, const std::string& text,
                                                        const XOL::UI::UIVector2& position) const {
    const auto it = btnTemplates.find(templateName);
    UIManager_OLD* manager = ManagerOrLog("a button");
    if (it == btnTemplates.end() || manager == nullptr) {
        engine::Log::Warning("UIHelper", "no button template " + templateName);
        return nullptr;
    }
    const ButtonTemplate& t = it->second;
    const float k = ScreenFactor();
    const engine::Vector2 p = position.ToPixels();
    const engine::Rect rect{p.x, p.y, t.size.x * k, t.size.y * k};
    XOL::UI::Button::Elements elements;
    std::map<std::string, std::shared_ptr<XOL::UI::UIElement>> made;  // one element per template, shared by states
    for (std::size_t s = 0; s < t.states.size(); ++s) {
        const std::string& name = t.states[s];
        if (name.empty()) {
            continue;
        }
        // A new name starts as null and is then built. States named a, a, b and an empty one make
        // two compositions, with slots 0 and 1 sharing the first. A failed one stays null, so the
        // next state naming it tries and logs again.
        std::shared_ptr<XOL::UI::UIElement>& element = made[name];
        if (element == nullptr) {
            element = MakeComposition(name, rect);
        }
        elements[s] = element;
    }
    auto button = std::make_shared<XOL::UI::Button>(std::move(elements), rect);
    button->SetTextPadding(t.textPadding * k);
    button->SetTextColor(t.textColor);
    button->SetTextDisabledColor(t.textDisabledColor);
    button->SetAutoResize(t.autoResize);
    // The text is used only if the template names a font that is found; otherwise the button is
    // still made, without it.
    if (!t.font.empty()) {
        if (BitmapFont* font = manager->GetFont(t.font)) {
            button->SetFont(*font);
            button->SetText(text);
        } else {
            engine::Log::Warning("UIHelper", "button template " + templateName + " names a missing font " + t.font);
        }
    }
    // The manager keeps its own share, so dropping the returned pointer leaves the button alive.
    // It goes on the input layer current now, and touches find it only while the manager's layer
    // equals the button's.
    manager->AddButton(button, manager->InputLayer());
    return button;
}
