/*
 * Paints the screens' pictures in code and hands them out as sprites, so no picture file is
 * loaded. A Make function lays shapes on a fresh UICanvas from back to front, and Art or IconOf
 * then turns the finished canvas into a sprite, with a stretchable centre added for nine-slices.
 * The accessors at the end keep the results in function-local statics: a family of pictures is
 * drawn whole on its first request, and the returned references stay good until the program ends.
 * Canvas coordinates are texture pixels with y growing upwards, so a larger y is nearer the top of
 * the picture.
 */
#include "ui/framework/UITheme.h"

#include "ui/framework/UICanvas.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;

// Multiplies the colour and keeps the alpha, so a translucent colour stays equally translucent. A
// channel of 0.8 shaded by 0.55 becomes 0.44; factors above 1 would push channels past white, as
// nothing clamps here.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Moves each channel the fraction f of its way to white, again leaving alpha alone. A channel of
// 0.4 tinted by 0.25 becomes 0.4 + 0.6 * 0.25 = 0.55, and with f from 0 to 1 the result cannot
// leave the range.
Color Tint(Color c, float f) { return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a}; }

// The sprite spans the whole canvas with its pivot in the middle. `core` is passed on untouched in
// canvas pixels, so it has to be changed together with the canvas size and corner radii of the
// function that calls this.
UITheme::SliceArt Art(const UICanvas& canvas, const char* name, engine::Rect core) {
    return {engine::Sprite(canvas.ToTexture(name), {0.0f, 0.0f, static_cast<float>(canvas.Width()),
                                                    static_cast<float>(canvas.Height())},
                           {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name),
            core};
}

// At 200 pixels per unit the 128-pixel icons come out 0.64 units wide before any scaling by the
// screen.
engine::Sprite IconOf(const UICanvas& canvas, const char* name) {
    return engine::Sprite::FromTexture(canvas.ToTexture(name), {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name);
}

// ---- Frames -------------------------------------------------------------------------------------------

UITheme::SliceArt MakePanel() {
    constexpr float s = 128.0f;
    UICanvas c(128, 128);
    c.RoundRect(0.0f, 0.0f, s, s, 36.0f, UICanvas::Vertical(Tint(UITheme::kPanelRim, 0.15f), Shade(UITheme::kPanelRim, 0.55f), s, 0.0f));
    // The face painted next is slightly transparent, so the rim colour under it must be cleared
    // first or it would shine through. The inner radius is 36 - 5 = 31, which keeps the rim 5
    // pixels wide around the corners too.
    c.EraseRoundRect(5.0f, 5.0f, s - 5.0f, s - 5.0f, 31.0f);
    const Color top = Color::FromBytes(36, 56, 96, 240);
    const Color bottom = Color::FromBytes(14, 24, 46, 235);
    c.RoundRect(5.0f, 5.0f, s - 5.0f, s - 5.0f, 31.0f, UICanvas::Vertical(top, bottom, s - 5.0f, 5.0f));
    // A faint light along the inside of the top edge.
    c.RoundRect(12.0f, s - 13.0f, s - 12.0f, s - 9.0f, 2.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.10f}));
    // The borders are 40 pixels on each side (40 + 48 + 40 = 128), enough to hold the 36-pixel
    // corners so that stretching never bends them.
    return Art(c, "ui_panel", {40.0f, 40.0f, 48.0f, 48.0f});
}

// Both states are drawn on the same canvas size, so swapping the sprites on a press does not
// change the button's box; only the shape inside moves.
UITheme::SliceArt MakeButton(Color base, bool pressed, const char* name) {
    constexpr float s = 128.0f;
    constexpr float lip = 10.0f;  // the darker edge under the face that makes it stand up
    UICanvas c(128, 128);
    const Color edge = Shade(base, 0.55f);
    // Pressing lowers the face by 6 pixels without changing its height: it runs from 10 to 125
    // when up and from 4 to 119 when down, 115 pixels in both cases.
    const float bodyBottom = pressed ? 4.0f : lip;
    const float bodyTop = pressed ? s - 6.0f : s;
    // Outline and lip.
    c.RoundRect(0.0f, 0.0f, s, bodyTop, 34.0f, UICanvas::Solid(Shade(base, 0.38f)));
    // Most of this is covered by the face. What stays visible at the bottom is the lip, from y 3
    // up to bodyBottom: 7 pixels when up, 1 pixel when pressed.
    c.RoundRect(3.0f, 3.0f, s - 3.0f, bodyTop - 3.0f, 31.0f, UICanvas::Solid(edge));
    // The face: lighter at the top.
    const Color light = pressed ? Shade(base, 0.86f) : Tint(base, 0.28f);
    // The pressed gradient is both darker and flatter (0.86 to 0.72 of the base), while the raised
    // one runs from a tint to 0.88, which makes it look lit from above.
    const Color dark = pressed ? Shade(base, 0.72f) : Shade(base, 0.88f);
    c.RoundRect(3.0f, bodyBottom, s - 3.0f, bodyTop - 3.0f, 31.0f,
                UICanvas::Vertical(light, dark, bodyTop - 3.0f, bodyBottom));
    if (!pressed) {
        // Gloss over the upper half of the face.
        c.RoundRect(12.0f, s * 0.55f, s - 12.0f, bodyTop - 9.0f, 24.0f,
                    UICanvas::Vertical(Color{1.0f, 1.0f, 1.0f, 0.30f}, Color{1.0f, 1.0f, 1.0f, 0.04f}, bodyTop - 9.0f,
                                       s * 0.55f));
    }
    // One centre serves both states. The rounded top corners begin at y 94 when up and y 88 when
    // pressed, both above the centre's upper edge at 84, so neither is stretched.
    return Art(c, name, {40.0f, 40.0f, 48.0f, 44.0f});
}

// The radius of 20 is half the height, so the ends are half circles. The side borders are 20
// pixels wide for the same reason, and only the 24 pixels between them stretch along the bar.
UITheme::SliceArt MakeBarTrack() {
    UICanvas c(64, 40);
    c.RoundRect(0.0f, 0.0f, 64.0f, 40.0f, 20.0f, UICanvas::Solid(Color::FromBytes(4, 10, 24, 230)));
    c.RoundRect(3.0f, 3.0f, 61.0f, 37.0f, 17.0f,
                UICanvas::Vertical(Color::FromBytes(10, 18, 36, 240), Color::FromBytes(26, 40, 70, 240), 37.0f, 3.0f));
    return Art(c, "ui_bar_track", {20.0f, 18.0f, 24.0f, 4.0f});
}

// Uses the track's canvas size, radius and centre, so a fill laid over a track of the same size
// has matching ends. Changing one of the two means changing the other.
UITheme::SliceArt MakeBarFill(Color base, const char* name) {
    UICanvas c(64, 40);
    c.RoundRect(0.0f, 0.0f, 64.0f, 40.0f, 20.0f, UICanvas::Vertical(Tint(base, 0.25f), Shade(base, 0.75f), 40.0f, 0.0f));
    c.RoundRect(8.0f, 22.0f, 56.0f, 34.0f, 6.0f,
                UICanvas::Vertical(Color{1.0f, 1.0f, 1.0f, 0.35f}, Color{1.0f, 1.0f, 1.0f, 0.05f}, 34.0f, 22.0f));
    return Art(c, name, {20.0f, 18.0f, 24.0f, 4.0f});
}

// The ends are half circles here too: radius 28 on a height of 56, with 28-pixel side borders (28
// + 40 + 28 = 96).
UITheme::SliceArt MakeChip() {
    UICanvas c(96, 56);
    c.RoundRect(0.0f, 0.0f, 96.0f, 56.0f, 28.0f, UICanvas::Solid(Color::FromBytes(4, 10, 26, 200)));
    c.RoundRect(3.0f, 3.0f, 93.0f, 53.0f, 25.0f,
                UICanvas::Vertical(Color::FromBytes(30, 48, 84, 215), Color::FromBytes(12, 22, 44, 215), 53.0f, 3.0f));
    return Art(c, "ui_chip", {28.0f, 24.0f, 40.0f, 8.0f});
}

// ---- Icons ----------------------------------------------------------------------------------------------

std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner, float turn = 0.0f) {
    // Ten corners, alternating between the outer and inner radius, starting at the top when `turn`
    // is 0.
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Steps of 36 degrees, counter-clockwise from straight up: i = 0 lies at 90 degrees on the
        // outer radius, i = 1 at 126 degrees on the inner one. `turn` is in radians.
        const float a = kPi * 0.5f + turn + static_cast<float>(i) * kPi / 5.0f;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

// Used to set a lighter shape inside its own dark outline. The gap grows with the distance from
// the centre: at a factor of 0.9, a corner 50 pixels away moves in by 5, so the rim is not equally
// wide everywhere.
std::vector<Vector2> Scaled(const std::vector<Vector2>& points, Vector2 centre, float factor) {
    std::vector<Vector2> out;
    for (const Vector2& p : points) {
        out.push_back(centre + (p - centre) * factor);
    }
    return out;
}

engine::Sprite MakeCoin() {
    UICanvas c(128, 128);
    // This disc spans y 0 to 120 and the next one y 8 to 124, so an 8-pixel crescent is left
    // showing below the face and gives the coin its thickness.
    c.Circle(64.0f, 60.0f, 60.0f, UICanvas::Solid(Color::FromBytes(150, 82, 6)));  // the rim's shadow side
    c.Circle(64.0f, 66.0f, 58.0f, UICanvas::Vertical(Color::FromBytes(255, 226, 110), Color::FromBytes(226, 140, 12), 124.0f, 8.0f));
    c.Ring(64.0f, 66.0f, 45.0f, 40.0f, UICanvas::Solid(Color::FromBytes(206, 120, 8, 230)));
    c.Circle(64.0f, 66.0f, 40.0f, UICanvas::Vertical(Color::FromBytes(255, 214, 72), Color::FromBytes(242, 164, 20), 106.0f, 26.0f));
    // The dark star lies 3 pixels below the light one drawn after it, so only its lower edges
    // remain visible, as relief.
    c.Polygon(StarPoints(64.0f, 64.0f, 25.0f, 11.0f), UICanvas::Solid(Color::FromBytes(196, 110, 6)));
    c.Polygon(StarPoints(64.0f, 67.0f, 25.0f, 11.0f), UICanvas::Solid(Color::FromBytes(255, 244, 170)));
    c.Circle(40.0f, 94.0f, 9.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.55f}));
    return IconOf(c, "icon_coin");
}

engine::Sprite MakeDiamond() {
    UICanvas c(128, 128);
    const std::vector<Vector2> outline = {{8, 82}, {34, 112}, {94, 112}, {120, 82}, {64, 10}};
    c.Polygon(outline, UICanvas::Solid(Color::FromBytes(10, 54, 120)));
    const std::vector<Vector2> gem = Scaled(outline, {64, 70}, 0.9f);
    // The gradient's ends follow the scaled gem: its top edge lies at 70 + 42 * 0.9 = 107.8 and
    // its tip at 70 - 60 * 0.9 = 16.
    c.Polygon(gem, UICanvas::Vertical(Color::FromBytes(140, 236, 255), Color::FromBytes(24, 132, 226), 108.0f, 16.0f));
    // The crown's facets, lighter, and the pavilion's, alternating.
    c.Polygon({{16, 82}, {37, 106}, {52, 82}}, UICanvas::Solid(Color::FromBytes(170, 244, 255)));
    c.Polygon({{52, 82}, {64, 106}, {76, 82}}, UICanvas::Solid(Color::FromBytes(210, 250, 255)));
    c.Polygon({{76, 82}, {91, 106}, {112, 82}}, UICanvas::Solid(Color::FromBytes(120, 220, 255)));
    // The three lower facets share the tip at (64, 18) and the crown's base line at y 82, so
    // neighbours meet without gaps. Moving one shared corner means moving it in each facet that
    // uses it.
    c.Polygon({{16, 82}, {52, 82}, {64, 18}}, UICanvas::Solid(Color::FromBytes(56, 176, 246)));
    c.Polygon({{76, 82}, {112, 82}, {64, 18}}, UICanvas::Solid(Color::FromBytes(30, 120, 214)));
    c.Polygon({{52, 82}, {76, 82}, {64, 18}}, UICanvas::Solid(Color::FromBytes(96, 206, 255)));
    c.Circle(44.0f, 96.0f, 6.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.8f}));
    return IconOf(c, "icon_diamond");
}

engine::Sprite MakeFuelCan() {
    UICanvas c(128, 128);
    const Color red = Color::FromBytes(226, 52, 44);
    const Color deep = Color::FromBytes(112, 18, 16);
    // The spout, then the can with its cut top corner and the handle's hole.
    c.Stroke({84, 104}, {100, 120}, 12.0f, UICanvas::Solid(Color::FromBytes(60, 64, 74)));
    c.Stroke({84, 104}, {100, 120}, 6.0f, UICanvas::Solid(Color::FromBytes(132, 138, 150)));
    const std::vector<Vector2> can = {{18, 14}, {18, 112}, {74, 112}, {110, 80}, {110, 14}};
    c.Polygon(can, UICanvas::Solid(deep));
    c.Polygon(Scaled(can, {64, 62}, 0.9f), UICanvas::Vertical(Tint(red, 0.3f), Shade(red, 0.72f), 106.0f, 18.0f));
    // Has to come after both can layers: it cuts through them, so that the handle's hole is
    // transparent and shows what lies behind the icon.
    c.EraseRoundRect(30.0f, 88.0f, 58.0f, 101.0f, 6.0f);
    // A drop on its side.
    const Color drop = Color::FromBytes(255, 236, 220);
    c.Circle(64.0f, 44.0f, 15.0f, UICanvas::Solid(drop));
    // The triangle's base at y 49 lies inside the circle, which is centred at y 44, so the two
    // join into one drop with its point at y 76.
    c.Polygon({{50, 49}, {64, 76}, {78, 49}}, UICanvas::Solid(drop));
    c.RoundRect(26.0f, 20.0f, 30.0f, 80.0f, 2.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.22f}));
    return IconOf(c, "icon_fuel");
}

engine::Sprite MakeClock() {
    UICanvas c(128, 128);
    c.Circle(64.0f, 64.0f, 60.0f, UICanvas::Solid(Color::FromBytes(200, 98, 8)));
    c.Circle(64.0f, 64.0f, 56.0f, UICanvas::Vertical(Color::FromBytes(255, 176, 64), Color::FromBytes(236, 116, 16), 120.0f, 8.0f));
    c.Circle(64.0f, 64.0f, 44.0f, UICanvas::Vertical(Color::FromBytes(255, 255, 255), Color::FromBytes(226, 232, 244), 108.0f, 20.0f));
    for (int i = 0; i < 12; ++i) {
        // One mark every 30 degrees. Each third one (i = 0, 3, 6, 9: the quarter hours) is longer
        // and thicker, from radius 30 instead of 35; all end at radius 40, inside the 44-pixel
        // dial.
        const float a = static_cast<float>(i) * kPi / 6.0f;
        const float inner = i % 3 == 0 ? 30.0f : 35.0f;
        c.Stroke({64.0f + inner * std::cos(a), 64.0f + inner * std::sin(a)},
                 {64.0f + 40.0f * std::cos(a), 64.0f + 40.0f * std::sin(a)}, i % 3 == 0 ? 5.0f : 3.0f,
                 UICanvas::Solid(Color::FromBytes(40, 56, 90)));
    }
    c.Stroke({64, 64}, {64, 96}, 7.0f, UICanvas::Solid(Color::FromBytes(24, 34, 60)));
    // The long hand points straight up and this shorter one about 29 degrees below the horizontal,
    // so the clock shows roughly four o'clock.
    c.Stroke({64, 64}, {86, 52}, 7.0f, UICanvas::Solid(Color::FromBytes(24, 34, 60)));
    c.Circle(64.0f, 64.0f, 6.0f, UICanvas::Solid(UITheme::kOrange));
    return IconOf(c, "icon_clock");
}

engine::Sprite MakeBolt() {
    UICanvas c(128, 128);
    // The outline is concave and its corners are listed in order around the shape; reordering them
    // would make the edges cross.
    const std::vector<Vector2> bolt = {{78, 124}, {24, 58}, {58, 58}, {44, 4}, {106, 76}, {70, 76}, {90, 124}};
    c.Polygon(bolt, UICanvas::Solid(Color::FromBytes(176, 92, 0)));
    c.Polygon(Scaled(bolt, {64, 64}, 0.84f),
              UICanvas::Vertical(Color::FromBytes(255, 246, 140), Color::FromBytes(255, 178, 16), 118.0f, 10.0f));
    return IconOf(c, "icon_bolt");
}

engine::Sprite MakeStar() {
    UICanvas c(128, 128);
    c.Polygon(StarPoints(64.0f, 60.0f, 64.0f, 28.0f), UICanvas::Solid(Color::FromBytes(176, 98, 0)));
    // The smaller star sits 2 pixels higher than the dark one, so the rim is 8 pixels at the top
    // point (124 against 116) and wider at the lower points.
    c.Polygon(StarPoints(64.0f, 62.0f, 54.0f, 23.0f),
              UICanvas::Vertical(Color::FromBytes(255, 240, 120), Color::FromBytes(255, 170, 14), 116.0f, 12.0f));
    c.Polygon({{64, 112}, {52, 78}, {76, 78}}, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.30f}));
    return IconOf(c, "icon_star");
}

engine::Sprite MakePause() {
    UICanvas c(128, 128);
    c.RoundRect(26.0f, 16.0f, 54.0f, 112.0f, 10.0f, UICanvas::Solid(Color::White()));
    c.RoundRect(74.0f, 16.0f, 102.0f, 112.0f, 10.0f, UICanvas::Solid(Color::White()));
    return IconOf(c, "icon_pause");
}

engine::Sprite MakePlay() {
    UICanvas c(128, 128);
    const std::vector<Vector2> triangle = {{36, 24}, {36, 104}, {104, 64}};
    c.Polygon(triangle, UICanvas::Solid(Color::White()));
    for (std::size_t i = 0; i < triangle.size(); ++i) {
        // Strokes along the edges widen the triangle by 8 pixels on each side and soften its
        // corners. The remainder joins the last corner back to the first; without it one edge
        // would stay thin.
        c.Stroke(triangle[i], triangle[(i + 1) % triangle.size()], 16.0f, UICanvas::Solid(Color::White()));
    }
    return IconOf(c, "icon_play");
}

engine::Sprite MakeArrow(bool right) {
    UICanvas c(128, 128);
    // The left arrow mirrors the right one about x = 64: 92 becomes 128 - 92 = 36, and 44 becomes
    // 84.
    const float tip = right ? 92.0f : 36.0f;
    const float back = right ? 44.0f : 84.0f;
    c.Stroke({back, 20}, {tip, 64}, 22.0f, UICanvas::Solid(Color::White()));
    c.Stroke({tip, 64}, {back, 108}, 22.0f, UICanvas::Solid(Color::White()));
    return IconOf(c, right ? "icon_arrow_right" : "icon_arrow_left");
}

engine::Sprite MakeFlag() {
    UICanvas c(128, 128);
    c.Stroke({24, 8}, {24, 120}, 9.0f, UICanvas::Solid(Color::FromBytes(200, 206, 218)));
    c.Circle(24.0f, 120.0f, 7.0f, UICanvas::Solid(UITheme::kGold));
    constexpr float x0 = 30.0f;
    constexpr float y0 = 60.0f;
    constexpr float cell = 16.0f;
    // The dark backing reaches 2 pixels past the 5 by 3 squares on each side (x 28 to 112, y 58 to
    // 110), leaving a thin border around them.
    c.RoundRect(x0 - 2.0f, y0 - 2.0f, x0 + 5.0f * cell + 2.0f, y0 + 3.0f * cell + 2.0f, 4.0f,
                UICanvas::Solid(Color::FromBytes(20, 24, 36)));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            // An even sum of row and column is white, so the flag's four corners (sums 0, 4, 2 and
            // 6) are all white.
            const Color square = (row + col) % 2 == 0 ? Color::White() : Color::FromBytes(24, 28, 40);
            c.RoundRect(x0 + static_cast<float>(col) * cell, y0 + static_cast<float>(row) * cell,
                        x0 + static_cast<float>(col + 1) * cell, y0 + static_cast<float>(row + 1) * cell, 0.0f,
                        UICanvas::Solid(square));
        }
    }
    return IconOf(c, "icon_flag");
}

engine::Sprite MakeAvatar(Color background, const char* name) {
    UICanvas c(128, 128);
    c.Circle(64.0f, 64.0f, 62.0f, UICanvas::Solid(Color::White()));
    c.Circle(64.0f, 64.0f, 57.0f, UICanvas::Vertical(Tint(background, 0.2f), Shade(background, 0.7f), 121.0f, 7.0f));
    const Color figure = Color::FromBytes(236, 242, 252, 235);
    c.Circle(64.0f, 78.0f, 21.0f, UICanvas::Solid(figure));
    // The shoulders end at y 56 and the head starts at y 57, so the two translucent shapes do not
    // overlap and no denser patch appears between them.
    c.RoundRect(30.0f, 14.0f, 98.0f, 56.0f, 26.0f, UICanvas::Solid(figure));
    return IconOf(c, name);
}

}  // namespace

// Depth 0 gives layer 200 and depth 2 gives 280; negative depths count as 0. There is no upper
// limit: depth 14 gives 760, while depth 15 reaches 800, which is kFlyerLayer.
int UITheme::PopupLayer(int depth) { return kPopupLayer + kPopupLayerStep * (depth < 0 ? 0 : depth); }

engine::Color UITheme::ToneColor(Tone tone) {
    switch (tone) {
        case Tone::Orange: return kOrange;
        case Tone::Green: return kGreen;
        case Tone::Red: return kRed;
        case Tone::Grey: return kGrey;
        case Tone::Blue: return kBlue;
        case Tone::Navy: return Color::FromBytes(44, 70, 120);
    }
    // Reached only by a value outside the enum, which then gets the disabled colour.
    return kGrey;
}

const UITheme::SliceArt& UITheme::Panel() {
    static const SliceArt art = MakePanel();
    return art;
}

const UITheme::SliceArt& UITheme::Button(Tone tone, bool pressed) {
    // The first call draws all twelve faces, whichever was asked for. Slots 0 to 5 are the raised
    // faces in Tone order and 6 to 11 the pressed ones, so the names must keep that order: slot 7
    // is 7 % 6 = 1, green, pressed.
    static const std::array<SliceArt, 12> faces = [] {
        static const char* names[12] = {"ui_button_orange", "ui_button_green",  "ui_button_red",  "ui_button_grey",
                                        "ui_button_blue",   "ui_button_navy",   "ui_button_orange_down",
                                        "ui_button_green_down", "ui_button_red_down", "ui_button_grey_down",
                                        "ui_button_blue_down",  "ui_button_navy_down"};
        std::array<SliceArt, 12> out;
        for (int i = 0; i < 12; ++i) {
            out[static_cast<std::size_t>(i)] = MakeButton(ToneColor(static_cast<Tone>(i % 6)), i >= 6, names[i]);
        }
        return out;
    }();
    // The same layout read back: green pressed is 1 + 6 = 7. A tone added to the enum needs the
    // sizes and sixes here and in BarFill raised, or the remainder wraps it round to orange.
    return faces[static_cast<std::size_t>(static_cast<int>(tone) % 6 + (pressed ? 6 : 0))];
}

const UITheme::SliceArt& UITheme::BarTrack() {
    static const SliceArt art = MakeBarTrack();
    return art;
}

const UITheme::SliceArt& UITheme::BarFill(Tone tone) {
    static const std::array<SliceArt, 6> fills = [] {
        static const char* names[6] = {"ui_bar_orange", "ui_bar_green", "ui_bar_red", "ui_bar_grey", "ui_bar_blue",
                                       "ui_bar_navy"};
        std::array<SliceArt, 6> out;
        for (int i = 0; i < 6; ++i) {
            out[static_cast<std::size_t>(i)] = MakeBarFill(ToneColor(static_cast<Tone>(i)), names[i]);
        }
        return out;
    }();
    return fills[static_cast<std::size_t>(static_cast<int>(tone) % 6)];
}

const UITheme::SliceArt& UITheme::Chip() {
    static const SliceArt art = MakeChip();
    return art;
}

const engine::Sprite& UITheme::PopupBackdrop() {
    static const engine::Sprite sprite = [] {
        constexpr int kRows = 64;
        UICanvas c(kRows, kRows);
        const UICanvas::Paint shade = [](float /*x*/, float y) {
            // For y = 0 this is 1, for y = 32 it is 0. Squared below, it keeps the middle even:
            // the alpha is 0.68 at the centre, 0.73 a quarter of the way up and 0.88 at the edge,
            // replacing kDim's own alpha.
            const float fromMiddle = std::fabs(y / static_cast<float>(kRows) - 0.5f) * 2.0f;  // 0 middle, 1 edges
            engine::Color dim = kDim;
            dim.a = 0.68f + 0.2f * fromMiddle * fromMiddle;
            return dim;
        };
        // Drawn one pixel past the canvas on each side, so that any softened edge falls outside
        // and the border pixels are fully covered; otherwise a stretched backdrop could show a
        // lighter frame.
        c.RoundRect(-1.0f, -1.0f, static_cast<float>(kRows) + 1.0f, static_cast<float>(kRows) + 1.0f, 0.0f, shade);
        return engine::Sprite::FromTexture(c.ToTexture("bg_black_gradient"), {0.5f, 0.5f},
                                           static_cast<float>(kRows), "bg_black_gradient");
    }();
    return sprite;
}

const engine::Sprite& UITheme::White() {
    static const engine::Sprite sprite = [] {
        UICanvas c(8, 8);
        c.RoundRect(-1.0f, -1.0f, 9.0f, 9.0f, 0.0f, UICanvas::Solid(Color::White()));
        return engine::Sprite::FromTexture(c.ToTexture("ui_white"), {0.5f, 0.5f}, 8.0f, "ui_white");  // 1 x 1 unit
    }();
    return sprite;
}

const engine::Sprite& UITheme::IconSprite(Icon icon) {
    // The order has to match the Icon enum, because the enum value is the index: ArrowLeft is 8,
    // the ninth entry. All icons are drawn on the first request for any of them.
    static const std::array<engine::Sprite, static_cast<std::size_t>(Icon::Count)> icons = {
        MakeCoin(),
        MakeDiamond(),
        MakeFuelCan(),
        MakeClock(),
        MakeBolt(),
        MakeStar(),
        MakePause(),
        MakePlay(),
        MakeArrow(false),
        MakeArrow(true),
        MakeFlag(),
        MakeAvatar(Color::FromBytes(52, 132, 228), "icon_guest_1"),
        MakeAvatar(Color::FromBytes(62, 196, 88), "icon_guest_2"),
        MakeAvatar(Color::FromBytes(255, 140, 26), "icon_guest_3"),
        MakeAvatar(Color::FromBytes(168, 84, 220), "icon_guest_4"),
    };
    const auto index = static_cast<std::size_t>(icon);
    // Icon::Count and any other value out of range fall back to the coin rather than reading past
    // the array.
    return icons[index < icons.size() ? index : 0];
}

std::shared_ptr<engine::Font> UITheme::Font(engine::World& world) {
    // Asked of the world's render device on each call and not kept in a static, unlike the
    // pictures, so the font belongs to the world passed in.
    return world.Service<engine::RenderDevice>().DefaultFont();
}
