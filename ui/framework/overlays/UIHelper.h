#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "ui/framework/overlays/BitmapFontText.h"
#include "ui/framework/overlays/Button.h"
#include "ui/framework/overlays/Composition.h"
#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/UIRect.h"
#include "ui/framework/overlays/UIVector2.h"

#include "core/Manager.h"

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

// The overlay toolkit's factory, a scene singleton: quads from a batch's named sprites (sized by the
// device simulation's scaling), compositions and buttons from named templates (sized for the screen: its
// larger side over `standardScreenMaxSize`), and bitmap texts. Everything it makes is the caller's, except
// buttons, which it registers with the overlay manager.
class UIHelper final : public Manager<UIHelper> {
public:
    struct CompositionTemplate {
        std::string batch;
        std::string sprite;        // the image: a named sprite rectangle of the batch
        engine::Rect coreRect;     // the stretchable centre, in pixels of the sprite; empty: stretch it whole
        engine::Vector2 size;      // at the standard screen size
        bool stretch = true;       // edges and centre stretched, else tiled
    };
    struct ButtonTemplate {
        std::array<std::string, 4> states;  // composition templates per state (Normal, MouseOver, Pressed, Disabled)
        std::string font;
        engine::Vector2 size;  // at the standard screen size
        engine::Vector2 textPadding;
        XOL::UI::Button::Autoresize autoResize = XOL::UI::Button::Autoresize::Fixed;
        engine::Color textColor = engine::Color::White();
        engine::Color textDisabledColor = engine::Color::Gray();
    };

    UIHelper() = default;
    UIHelper(const UIHelper&) = default;

    // Scene settings.
    float standardDpi = 326.0f;
    float standardScreenMaxSize = 960.0f;
    std::map<std::string, CompositionTemplate> compTemplates;
    std::map<std::string, ButtonTemplate> btnTemplates;

    [[nodiscard]] static UIHelper* Instance() { return Get(); }

    // Each returns null (logged) when a batch, sprite, font or template it names is missing.
    /// At the screen's top left, the sprite's size.
    std::unique_ptr<XOL::UI::Overlay> CreateOverlay(const std::string& batch, const std::string& sprite) const;
    std::unique_ptr<XOL::UI::Overlay> CreateOverlay(const std::string& batch, const std::string& sprite,
                                                    const XOL::UI::UIRect& rect) const;
    std::unique_ptr<XOL::UI::Overlay> CreateOverlay(const std::string& batch, const std::string& sprite,
                                                    const XOL::UI::UIVector2& position) const;
    std::unique_ptr<XOL::UI::Composition> CreateComposition(const std::string& templateName,
                                                            const XOL::UI::UIVector2& position) const;
    std::unique_ptr<XOL::UI::BitmapFontText> CreateText(const std::string& font, const std::string& text) const;
    std::unique_ptr<XOL::UI::BitmapFontText> CreateText(const std::string& font, const std::string& text,
                                                        XOL::UI::BitmapFontText::TextAlign align) const;
    std::unique_ptr<XOL::UI::BitmapFontText> CreateText(const std::string& font, const std::string& text,
                                                        XOL::UI::BitmapFontText::TextAlign align,
                                                        const XOL::UI::UIRect& rect) const;
    std::unique_ptr<XOL::UI::BitmapFontText> CreateText(const std::string& font, const std::string& text,
                                                        XOL::UI::BitmapFontText::TextAlign align,
                                                        const XOL::UI::UIRect& rect, bool multiline) const;
    std::shared_ptr<XOL::UI::Button> CreateButton(const std::string& templateName, const std::string& text) const;
    std::shared_ptr<XOL::UI::Button> CreateButton(const std::string& templateName, const std::string& text,
                                                  const XOL::UI::UIVector2& position) const;

    /// The screen's larger side over the standard one.
    [[nodiscard]] float ScreenFactor() const;

private:
    std::unique_ptr<XOL::UI::Composition> MakeComposition(const std::string& templateName,
                                                          const engine::Rect& screenRect) const;
};
