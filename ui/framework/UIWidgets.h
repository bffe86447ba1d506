#pragma once

#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UITheme.h"

#include "engine/math/Color.h"
#include "engine/text/TextLayout.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Object;
class SpriteRenderer;
class World;
}  // namespace engine
class UIButton;
class UIFlyer;
class UINineSlice;
class UITextField;

// Builds the screens' parts in code with the theme's look: pages, popups with their dimmed backdrop,
// panels, labels (with a shadow, and an outline for big numbers), buttons with a face per state, icons and
// bars. Sizes and positions are design pixels (960 x 640, 100 per unit) relative to the parent; every part
// goes on the UI layer. Build under an inactive parent, or inside a scene build, so that settings are in
// place before the parts wake.
class UIWidgets {
public:
    static constexpr float kUnitsPerPixel = 0.01f;
    // Input layers: the page's buttons, a popup's backdrop (it takes the touches that miss the popup), and
    // the popup's own buttons; popups higher on the stack move theirs up (UIPopup::SetStackDepth).
    static constexpr int kPageInputLayer = 0;
    static constexpr int kBackdropInputLayer = 100;
    static constexpr int kPopupInputLayer = 110;
    static constexpr float kBackdropFadeSeconds = 0.2f;  // a popup's backdrop fading in or out

    struct LabelStyle {
        int size = 28;
        engine::Color color = UITheme::kText;
        engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter;
        engine::Vector2 box{0.0f, 0.0f};  // pixels; 0 x 0: the anchor point is the label's position
        bool bold = true;
        bool wrap = false;
        bool fit = false;
        bool shadow = true;
        bool outline = false;  // for big numbers
        int layer = UITheme::kPageLayer;
        int order = 10;
    };

    [[nodiscard]] static engine::Vector3 Px(engine::Vector2 pixels, float z = 0.0f) {
        return {pixels.x * kUnitsPerPixel, pixels.y * kUnitsPerPixel, z};
    }

    /// Shrinks the element on windows narrower than the design, never growing it, and lays it out across the
    /// width as asked (Inner: proportionally, so a row of parts keeps its arrangement on every window shape).
    static void ShrinkToFit(engine::Object& object, UILayoutAndScaling::LayoutType xLayout);

    /// A page object (hidden until shown) at the screen's centre plane.
    static engine::Object& Page(engine::World& world, engine::Object& parent, const std::string& name);
    /// A popup: the dimmed backdrop "background/bg_black_gradient" over the whole screen, which fades in as
    /// the popup opens (its FadeInPopup and FadeOutPopup), and the "content" object the screen builds into.
    /// Whether it pauses the game follows its name.
    static engine::Object& Popup(engine::World& world, engine::Object& parent, const std::string& name);
    static UINineSlice& Panel(engine::World& world, engine::Object& parent, const std::string& name,
                              engine::Vector2 sizePx, engine::Vector2 atPx, int layer, int order = 0,
                              const UITheme::SliceArt* art = nullptr);
    static UITextField& Label(engine::World& world, engine::Object& parent, const std::string& name,
                              const std::string& text, engine::Vector2 atPx, const LabelStyle& style);
    /// A button with a face per state (the disabled face is grey) and a centred label; a label of "" shows
    /// the icon alone, an icon of Count shows none.
    static UIButton& Button(engine::World& world, engine::Object& parent, const std::string& name,
                            const std::string& text, UITheme::Tone tone, engine::Vector2 sizePx, engine::Vector2 atPx,
                            int layer, int inputLayer, UITheme::Icon icon = UITheme::Icon::Count, int textSize = 30);
    static engine::SpriteRenderer& Icon(engine::World& world, engine::Object& parent, const std::string& name,
                                        UITheme::Icon icon, float sizePx, engine::Vector2 atPx, int layer, int order = 5);
    /// A track with a fill from its left end; SetBarFill sets the filled part.
    static engine::Object& Bar(engine::World& world, engine::Object& parent, const std::string& name,
                               engine::Vector2 sizePx, engine::Vector2 atPx, UITheme::Tone tone, float fraction,
                               int layer);
    static void SetBarFill(engine::Object& bar, float fraction);

    /// A text flyer template ("SimpleFlyer" and the like), built inactive so that only its copies play: its
    /// "text" pops in with a little bounce, rises and fades out in `seconds`. Register it with the UI
    /// manager, play it, then write its copy's text (`FlyerText`).
    static UIFlyer& TextFlyer(engine::World& world, engine::Object& parent, const std::string& name,
                              const LabelStyle& style, float seconds = 1.4f);
    /// The text field of a text flyer (or of a copy of one).
    static UITextField* FlyerText(UIFlyer& flyer);
    /// The animation property that fades everything under an object: "UIWidgets.alpha".
    static const char* AlphaProperty();
    /// Wakes what is laid out hidden under `root` (each part switched on and off again at once), so that a
    /// page that loads has its hidden parts' images and texts built, not the first time the game shows them.
    /// Nothing under `keepAsleep` (templates, whose copies wake on their own).
    static void WakeHidden(engine::Object& root, const engine::Object* keepAsleep = nullptr);
};
