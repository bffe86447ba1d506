#pragma once

#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {
class World;
}

// The screens' one look, generated in code on first use (no picture files exist): the palette, the framed
// panels, buttons and bars cut into nine-slices, the icons, the font and the fixed sorting layers. Every
// screen reads it, so that all of them look alike. The pictures are drawn at twice the design density
// (200 texture pixels per unit against the screens' 100), so that they stay sharp on large windows.
class UITheme {
public:
    // Palette.
    static constexpr engine::Color kPanel = engine::Color::FromBytes(18, 30, 56, 235);  // dark navy, ~92%
    static constexpr engine::Color kPanelRim = engine::Color::FromBytes(96, 132, 196);
    static constexpr engine::Color kOrange = engine::Color::FromBytes(255, 140, 26);  // play, time
    static constexpr engine::Color kGreen = engine::Color::FromBytes(62, 196, 88);    // go, continue
    static constexpr engine::Color kRed = engine::Color::FromBytes(232, 64, 58);      // danger
    static constexpr engine::Color kGrey = engine::Color::FromBytes(124, 133, 148);   // disabled
    static constexpr engine::Color kBlue = engine::Color::FromBytes(52, 132, 228);
    static constexpr engine::Color kGold = engine::Color::FromBytes(255, 204, 40);
    static constexpr engine::Color kText = engine::Color::White();
    static constexpr engine::Color kTextDim = engine::Color::FromBytes(178, 196, 228);
    static constexpr engine::Color kShadow = engine::Color::FromBytes(6, 12, 30, 170);
    static constexpr engine::Color kOutline = engine::Color::FromBytes(10, 18, 40, 255);
    static constexpr engine::Color kDim = engine::Color::FromBytes(4, 8, 20, 170);  // behind the front popup

    // Sorting layers, back to front. Popups take one band each by their depth on the stack.
    static constexpr int kPageLayer = 0;
    static constexpr int kChromeLayer = 100;
    static constexpr int kPopupLayer = 200;
    static constexpr int kPopupLayerStep = 40;
    static constexpr int kFlyerLayer = 800;
    static constexpr int kEffectLayer = 900;
    /// The sorting layer of a popup at that depth of the stack (0 at the bottom).
    [[nodiscard]] static int PopupLayer(int depth);

    static constexpr float kArtPixelsPerUnit = 200.0f;

    enum class Tone { Orange = 0, Green = 1, Red = 2, Grey = 3, Blue = 4, Navy = 5 };
    enum class Icon {
        Coin = 0,
        Diamond = 1,
        FuelCan = 2,
        Clock = 3,
        Bolt = 4,
        Star = 5,
        Pause = 6,
        Play = 7,
        ArrowLeft = 8,
        ArrowRight = 9,
        Flag = 10,
        GuestAvatar1 = 11,
        GuestAvatar2 = 12,
        GuestAvatar3 = 13,
        GuestAvatar4 = 14,
        Count = 15
    };

    // A picture cut into a nine-slice: its sprite and the stretchable centre in texture pixels.
    struct SliceArt {
        engine::Sprite sprite;
        engine::Rect core;
    };

    /// The framed panel of popups and cards: dark navy with a lighter rim.
    static const SliceArt& Panel();
    /// A button's face in a tone; pressed, it sits lower and darker. Grey is the disabled face.
    static const SliceArt& Button(Tone tone, bool pressed = false);
    /// Bars: the dark track and a fill in a tone.
    static const SliceArt& BarTrack();
    static const SliceArt& BarFill(Tone tone);
    /// The rounded dark chip behind counters and labels.
    static const SliceArt& Chip();
    /// A plain white square to tint (lines, flat shapes).
    static const engine::Sprite& White();
    /// The dimmed backdrop behind a popup ("bg_black_gradient"): deep navy whose shade is in the picture
    /// itself, darker towards the top and bottom, so that a fade to full alpha dims the page by the same
    /// amount every time (1 x 1 unit; popups stretch it over the whole window).
    static const engine::Sprite& PopupBackdrop();
    static const engine::Sprite& IconSprite(Icon icon);
    [[nodiscard]] static engine::Color ToneColor(Tone tone);

    /// DejaVu Sans, drawn bold for titles and numbers; null when the font is not installed.
    static std::shared_ptr<engine::Font> Font(engine::World& world);
};
