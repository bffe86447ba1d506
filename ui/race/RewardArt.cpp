/*
 * Paints the reward screens' pictures in code and hands them out as sprites. The helper makers
 * draw on a canvas whose y grows upwards, laying shapes from back to front so that later ones
 * cover earlier ones, and a public accessor keeps each finished sprite in a function-local static.
 * Icons, stamps, the glow and the menu pictures are painted on the accessor's first call, while
 * the wheel's parts get a sprite at once and their pixels only when first drawn. Three lookups
 * turn a prize kind into one of these pictures or a theme icon, and IconObject places a sprite in
 * the world at a size given in design pixels.
 */
#include "ui/race/RewardArt.h"

#include "ui/framework/UICanvas.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;
// Multiplying by this turns degrees into radians; the shape code mostly counts in degrees, and
// std::cos and std::sin take radians.
constexpr float kDeg = kPi / 180.0f;

// Scales the three colour channels and keeps alpha. A factor below 1 darkens; nothing clamps the
// result, so a factor above 1 can push a channel past 1.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Tint(Color c, float f) { return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a}; }

// Turns a finished canvas into a sprite at the theme's density, so a picture's size in the world
// follows from its canvas size. The backdrop and the border don't use it because they need
// densities of their own.
engine::Sprite Picture(const UICanvas& canvas, const char* name) {
    return engine::Sprite::FromTexture(canvas.ToTexture(name), {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name);
}

// A picture of `side` x `side` pixels painted by `make` when it is first drawn: the wheel's parts are large and
// only the wheel popup shows them, so the scene's build does not wait for them.
engine::Sprite PaintedOnFirstUse(int side, const char* name, engine::Sprite (*make)()) {
    // `make` is a plain function pointer, so only functions and lambdas without captures fit, and
    // the stored painter holds nothing that could go out of scope. `side` has to equal the canvas
    // side `make` uses, since the texture is declared with that size before any pixel exists.
    auto texture = std::make_shared<engine::Texture>(side, side, [make] { return make().GetTexture()->GetImage(); }, name);
    // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
    texture->SetWrap(engine::TextureWrapMode::Clamp);
    return engine::Sprite::FromTexture(std::move(texture), {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name);
}

// Outline of a pie slice for Polygon: the centre, then steps + 1 points along the arc with both
// ends included, so 8 steps give 10 points. The arc is a chain of straight chords, and `steps`
// must be above zero because it is a divisor.
std::vector<Vector2> Wedge(Vector2 centre, float radius, float fromDegrees, float toDegrees, int steps = 24) {
    std::vector<Vector2> points{centre};
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(steps)) * kDeg;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

// Ten points 36 degrees apart, switching between the outer and the inner radius. The first is an
// outer one at 90 degrees, which makes the five-pointed star stand with a tip straight up.
std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

// ---- Icons ---------------------------------------------------------------------------------------------------

engine::Sprite MakeSpin() {
    UICanvas c(128, 128);
    static constexpr std::array<Color, 4> kColours = {Color::FromBytes(255, 140, 26), Color::FromBytes(52, 132, 228),
                                                      Color::FromBytes(62, 196, 88), Color::FromBytes(232, 64, 58)};
    // The dark circle is 2 pixels larger and 2 lower than the gold one. Both tops meet at y = 118,
    // while the bottoms lie at 2 and 6, so the dark edge shows mainly below, like a thickness.
    c.Circle(64.0f, 60.0f, 58.0f, UICanvas::Solid(Color::FromBytes(120, 76, 8)));
    c.Circle(64.0f, 62.0f, 56.0f, UICanvas::Solid(Color::FromBytes(255, 204, 40)));
    for (int i = 0; i < 8; ++i) {
        // Four colours run twice round the eight slices, so neighbours differ and opposite slices
        // match.
        const Color slice = kColours[static_cast<std::size_t>(i % 4)];
        c.Polygon(Wedge({64.0f, 62.0f}, 47.0f, 45.0f * static_cast<float>(i), 45.0f * static_cast<float>(i + 1), 8),
                  UICanvas::Vertical(Tint(slice, 0.25f), Shade(slice, 0.8f), 110.0f, 14.0f));
    }
    c.Circle(64.0f, 62.0f, 12.0f, UICanvas::Solid(Color::FromBytes(255, 236, 150)));
    // The marker hangs from the top edge with its tip at y = 104. The slices reach up to 62 + 47 =
    // 109, so the tip overlaps them by 5 pixels.
    c.Polygon({{52, 128}, {76, 128}, {64, 104}}, UICanvas::Solid(Color::FromBytes(232, 64, 58)));
    return Picture(c, "icon_spin");
}

engine::Sprite MakeFreeze() {
    UICanvas c(128, 128);
    c.Circle(64.0f, 64.0f, 60.0f, UICanvas::Solid(Color::FromBytes(20, 80, 150)));
    c.Circle(64.0f, 64.0f, 56.0f, UICanvas::Vertical(Color::FromBytes(150, 226, 255), Color::FromBytes(40, 140, 230), 120.0f, 8.0f));
    const Color ice = Color::White();
    for (int i = 0; i < 6; ++i) {
        // Six arms 60 degrees apart, turned by a quarter circle so that the first points straight
        // up.
        const float a = static_cast<float>(i) * kPi / 3.0f + kPi / 2.0f;
        const Vector2 tip{64.0f + 40.0f * std::cos(a), 64.0f + 40.0f * std::sin(a)};
        c.Stroke({64.0f, 64.0f}, tip, 8.0f, UICanvas::Solid(ice));
        const Vector2 mid{64.0f + 24.0f * std::cos(a), 64.0f + 24.0f * std::sin(a)};
        for (float side : {-1.0f, 1.0f}) {
            // Two barbs leave the arm at 24 of its 40 pixels, each turned 0.7 radians (about 40
            // degrees) away from the arm's direction.
            const float b = a + side * 0.7f;
            c.Stroke(mid, {mid.x + 13.0f * std::cos(b), mid.y + 13.0f * std::sin(b)}, 6.0f, UICanvas::Solid(ice));
        }
    }
    c.Circle(64.0f, 64.0f, 8.0f, UICanvas::Solid(ice));
    return Picture(c, "icon_freeze");
}

engine::Sprite MakeCar() {
    UICanvas c(128, 128);
    const Color body = Color::FromBytes(232, 64, 58);
    // The body with its cabin, the windows, then the wheels.
    c.RoundRect(6.0f, 30.0f, 122.0f, 66.0f, 14.0f, UICanvas::Solid(Shade(body, 0.5f)));
    // The lit face is inset by 3 pixels on all sides, which leaves the darker shape beneath
    // visible as an outline.
    c.RoundRect(9.0f, 33.0f, 119.0f, 63.0f, 11.0f, UICanvas::Vertical(Tint(body, 0.3f), Shade(body, 0.8f), 63.0f, 33.0f));
    // The cabin's base at y = 60 lies below the body's top at 66, so the two shapes overlap and no
    // gap opens between them.
    c.Polygon({{30, 60}, {44, 92}, {88, 92}, {106, 60}}, UICanvas::Solid(Shade(body, 0.5f)));
    c.Polygon({{34, 60}, {46, 88}, {86, 88}, {101, 60}}, UICanvas::Vertical(Tint(body, 0.3f), body, 88.0f, 60.0f));
    c.Polygon({{42, 62}, {50, 82}, {64, 82}, {64, 62}}, UICanvas::Solid(Color::FromBytes(170, 220, 255)));
    c.Polygon({{68, 62}, {68, 82}, {82, 82}, {95, 62}}, UICanvas::Solid(Color::FromBytes(170, 220, 255)));
    // The wheels are centred on the body's lower edge and painted after it, so they cover its
    // outline and stick out 17 pixels below.
    for (float x : {34.0f, 94.0f}) {
        c.Circle(x, 30.0f, 17.0f, UICanvas::Solid(Color::FromBytes(20, 22, 30)));
        c.Circle(x, 30.0f, 8.0f, UICanvas::Solid(Color::FromBytes(190, 196, 210)));
    }
    c.RoundRect(112.0f, 44.0f, 120.0f, 52.0f, 3.0f, UICanvas::Solid(Color::FromBytes(255, 236, 150)));
    return Picture(c, "icon_car");
}

engine::Sprite MakeMystery() {
    UICanvas c(128, 128);
    const Color violet = Color::FromBytes(150, 70, 220);
    c.RoundRect(8.0f, 4.0f, 120.0f, 116.0f, 24.0f, UICanvas::Solid(Shade(violet, 0.45f)));
    // The face shares its top edge with the dark base but ends 6 pixels above the base's bottom
    // and 4 short at the sides, which gives the tile a thick lower edge.
    c.RoundRect(12.0f, 10.0f, 116.0f, 116.0f, 20.0f, UICanvas::Vertical(Tint(violet, 0.35f), Shade(violet, 0.8f), 116.0f, 10.0f));
    // The question mark: an arc, its stem and the dot.
    const Color mark = Color::White();
    for (int i = 0; i < 14; ++i) {
        // The arc starts at 200 degrees on the left and runs clockwise over the top in 16 degree
        // pieces. One piece ends where the next begins, so the strokes join into a curve: the
        // first goes from 200 to 184.
        const float a0 = (200.0f - 16.0f * static_cast<float>(i)) * kDeg;
        const float a1 = (200.0f - 16.0f * static_cast<float>(i + 1)) * kDeg;
        c.Stroke({64.0f + 24.0f * std::cos(a0), 78.0f + 22.0f * std::sin(a0)},
                 {64.0f + 24.0f * std::cos(a1), 78.0f + 22.0f * std::sin(a1)}, 13.0f, UICanvas::Solid(mark));
        if (a1 < -60.0f * kDeg) {
            break;
        }
    }
    c.Stroke({72.0f, 60.0f}, {64.0f, 48.0f}, 13.0f, UICanvas::Solid(mark));
    c.Circle(64.0f, 28.0f, 8.0f, UICanvas::Solid(mark));
    return Picture(c, "icon_mystery");
}

// Paints both mission stamps on the same disc, so they match in size and shading; only the tone,
// the mark and the name depend on `completed`.
engine::Sprite MakeStamp(bool completed) {
    UICanvas c(128, 128);
    const Color tone = completed ? UITheme::kGreen : UITheme::kRed;
    c.Circle(64.0f, 64.0f, 62.0f, UICanvas::Solid(Shade(tone, 0.45f)));
    c.Circle(64.0f, 64.0f, 57.0f, UICanvas::Vertical(Tint(tone, 0.25f), Shade(tone, 0.8f), 120.0f, 8.0f));
    c.Ring(64.0f, 64.0f, 50.0f, 46.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.5f}));
    const Color mark = Color::White();
    if (completed) {
        // The tick's two strokes share the point (56, 46), its lowest corner; move both ends
        // together or the mark breaks apart.
        c.Stroke({38.0f, 66.0f}, {56.0f, 46.0f}, 14.0f, UICanvas::Solid(mark));
        c.Stroke({56.0f, 46.0f}, {92.0f, 84.0f}, 14.0f, UICanvas::Solid(mark));
    } else {
        c.Stroke({44.0f, 44.0f}, {84.0f, 84.0f}, 14.0f, UICanvas::Solid(mark));
        c.Stroke({44.0f, 84.0f}, {84.0f, 44.0f}, 14.0f, UICanvas::Solid(mark));
    }
    return Picture(c, completed ? "icon_stamp_done" : "icon_stamp_failed");
}

engine::Sprite MakeGlow() {
    UICanvas c(256, 256);
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, one every 30 degrees and 12 wide, leave gaps of 18 degrees between them.
        const float a = 30.0f * static_cast<float>(i);
        c.Polygon(Wedge({128.0f, 128.0f}, 128.0f, a - 6.0f, a + 6.0f, 4), [](float x, float y) {
            // `d` runs from 0 at the centre to 1 at the ray's end. Alpha falls in a straight line
            // from 0.32 through 0.16 halfway to 0, so the rays show no hard edge at the picture's
            // border.
            const float d = std::hypot(x - 128.0f, y - 128.0f) / 128.0f;
            return Color{1.0f, 0.92f, 0.55f, 0.32f * (1.0f - d)};
        });
    }
    c.Circle(128.0f, 128.0f, 90.0f, [](float x, float y) {
        const float d = std::hypot(x - 128.0f, y - 128.0f) / 90.0f;
        // Squaring the falloff gathers the light in the middle: halfway out alpha is 0.45 * 0.25,
        // about 0.11, instead of the 0.225 a straight line would give.
        return Color{1.0f, 0.9f, 0.5f, 0.45f * (1.0f - d) * (1.0f - d)};
    });
    return Picture(c, "reward_glow");
}

engine::Sprite MakeBackdrop() {
    UICanvas c(256, 160);
    // The rectangle reaches one pixel past the canvas on every side, so its own edges fall outside
    // the picture.
    c.RoundRect(-1.0f, -1.0f, 257.0f, 161.0f, 0.0f,
                UICanvas::Vertical(Color::FromBytes(40, 96, 166), Color::FromBytes(8, 18, 46), 160.0f, 0.0f));
    // Light from above the middle, fading smoothly over the whole picture.
    c.RoundRect(-1.0f, -1.0f, 257.0f, 161.0f, 0.0f, [](float x, float y) {
        // The light's centre at y = 175 lies above the 160 pixel canvas. The limit of 1 matters
        // because the falloff below is squared: at the bottom middle the distance is 175 / 120,
        // about 1.46, and without the limit the light would grow again there.
        const float d = std::min(std::hypot((x - 128.0f) / 150.0f, (y - 175.0f) / 120.0f), 1.0f);
        return Color{0.55f, 0.8f, 1.0f, 0.3f * (1.0f - d) * (1.0f - d)};
    });
    // The stripes lean 80 pixels to the right on their way up, so the loop starts well left of the
    // canvas. The one for i = -3 begins at x = -66 and still enters the picture, reaching x = 14
    // at the top.
    for (int i = -6; i < 16; ++i) {
        const float x = static_cast<float>(i) * 22.0f;
        c.Stroke({x, 0.0f}, {x + 80.0f, 160.0f}, 5.0f, UICanvas::Solid(Color{1, 1, 1, 0.035f}));
    }
    // At 256 pixels per unit the picture is one unit wide and 160 / 256 = 0.625 units high, so
    // scale it with that ratio in mind.
    return engine::Sprite::FromTexture(c.ToTexture("menu_backdrop"), {0.5f, 0.5f}, 256.0f, "menu_backdrop");
}

engine::Sprite MakeBorder() {
    UICanvas c(8, 64);
    // Both ends of the gradient have the same colour and only alpha changes, from 235 at the top
    // to 0 at the bottom, so the band fades without shifting its tint.
    c.RoundRect(-1.0f, -1.0f, 9.0f, 65.0f, 0.0f,
                UICanvas::Vertical(Color::FromBytes(4, 10, 26, 235), Color::FromBytes(4, 10, 26, 0), 64.0f, 0.0f));
    // Eight pixels per unit make the strip one unit wide and 64 / 8 = 8 units high.
    return engine::Sprite::FromTexture(c.ToTexture("menu_border"), {0.5f, 0.5f}, 8.0f, "menu_border");
}

// ---- The wheel -------------------------------------------------------------------------------------------------

constexpr std::array<Color, 8> kSliceColours = {
    Color::FromBytes(255, 140, 26),  Color::FromBytes(52, 132, 228), Color::FromBytes(62, 196, 88),
    Color::FromBytes(150, 70, 220),  Color::FromBytes(232, 64, 58),  Color::FromBytes(30, 186, 190),
    Color::FromBytes(255, 196, 30),  Color::FromBytes(236, 84, 160)};

// Paints the turning disc. The colours in kSliceColours follow the slice index, so slice i must
// keep its angles here for prizes laid out by index to land on their colour.
engine::Sprite MakeDisc() {
    constexpr float s = static_cast<float>(RewardArt::kWheelTexture);
    constexpr Vector2 o{s * 0.5f, s * 0.5f};
    UICanvas c(RewardArt::kWheelTexture, RewardArt::kWheelTexture);
    // The gold rim the pins stand on, then the eight slices, lighter towards the rim.
    c.Circle(o.x, o.y, 352.0f, UICanvas::Solid(Color::FromBytes(132, 78, 6)));
    c.Circle(o.x, o.y, 348.0f, UICanvas::Vertical(Color::FromBytes(255, 228, 120), Color::FromBytes(214, 134, 14), s, 0.0f));
    c.Circle(o.x, o.y, 324.0f, UICanvas::Solid(Color::FromBytes(90, 52, 4)));
    for (int i = 0; i < 8; ++i) {
        // Slices follow each other clockwise: slice 0 covers 45 to 90 degrees, slice 1 covers 0 to
        // 45 and slice 2 covers -45 to 0. Their centres are therefore at 67.5 - 45 i.
        const float from = 45.0f - 45.0f * static_cast<float>(i);
        const Color base = kSliceColours[static_cast<std::size_t>(i)];
        c.Wedge(o.x, o.y, 320.0f, from, from + 45.0f, [o, base](float x, float y) {
            // Brightness rises from 0.62 of the base colour at the centre to the full colour at
            // radius 320; halfway it is 0.81.
            const float d = std::hypot(x - o.x, y - o.y) / 320.0f;
            return Color{base.r * (0.62f + 0.38f * d), base.g * (0.62f + 0.38f * d), base.b * (0.62f + 0.38f * d), 1.0f};
        });
        // A bright band along the slice's outer edge.
        c.Wedge(o.x, o.y, 318.0f, from + 1.0f, from + 44.0f, [o](float x, float y) {
            const float d = std::hypot(x - o.x, y - o.y);
            // The band is clear up to radius 290 and full at 318, where this wedge ends. At 304 it
            // is half, so alpha is 0.11.
            const float band = std::clamp((d - 290.0f) / 28.0f, 0.0f, 1.0f);
            return Color{1.0f, 1.0f, 1.0f, 0.22f * band};
        });
    }
    // White separators between the slices.
    for (int i = 0; i < 8; ++i) {
        const float a = (45.0f - 45.0f * static_cast<float>(i)) * kDeg;
        c.Stroke({o.x + 40.0f * std::cos(a), o.y + 40.0f * std::sin(a)}, {o.x + 320.0f * std::cos(a), o.y + 320.0f * std::sin(a)},
                 7.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.9f}));
    }
    // Painted last, so the ring lies over the outer ends of the separators.
    c.Ring(o.x, o.y, 322.0f, 316.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.5f}));
    return Picture(c, "wheel_disc");
}

// Paints the ring around the disc on a canvas of the same size and centre. Its inner radius of 350
// is just under the disc's outer 352, so at equal scale the two overlap by 2 pixels and leave no
// gap. The outer radius of 380 is exactly half the texture, with no room to grow.
engine::Sprite MakeFrame() {
    constexpr float s = static_cast<float>(RewardArt::kWheelTexture);
    constexpr Vector2 o{s * 0.5f, s * 0.5f};
    UICanvas c(RewardArt::kWheelTexture, RewardArt::kWheelTexture);
    c.Ring(o.x, o.y, 380.0f, 350.0f, UICanvas::Solid(Color::FromBytes(8, 16, 36)));
    // The lit ring is 4 pixels narrower at either edge than the dark one, which stays visible as
    // an outline.
    c.Ring(o.x, o.y, 376.0f, 354.0f, UICanvas::Vertical(UITheme::kPanelRim, Color::FromBytes(30, 46, 86), s, 0.0f));
    c.Ring(o.x, o.y, 366.0f, 362.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.25f}));
    return Picture(c, "wheel_frame");
}

engine::Sprite MakeHub() {
    UICanvas c(128, 128);
    c.Circle(64.0f, 62.0f, 60.0f, UICanvas::Solid(Color::FromBytes(110, 64, 6)));
    c.Circle(64.0f, 64.0f, 56.0f, UICanvas::Vertical(Color::FromBytes(255, 236, 150), Color::FromBytes(220, 140, 14), 120.0f, 8.0f));
    c.Circle(64.0f, 64.0f, 42.0f, UICanvas::Vertical(Color::FromBytes(40, 62, 110), Color::FromBytes(14, 24, 50), 106.0f, 22.0f));
    c.Polygon(StarPoints(64.0f, 64.0f, 30.0f, 13.0f), UICanvas::Solid(UITheme::kGold));
    return Picture(c, "wheel_hub");
}

// Paints a dark silhouette of a triangle and a round head, then a smaller lit copy on top. The
// head is centred at y = 94, 30 pixels above the picture's middle, so turning the sprite about its
// middle does not turn it about the head.
engine::Sprite MakePointer() {
    UICanvas c(128, 128);
    const Color red = Color::FromBytes(232, 40, 40);
    // A drop pointing down from its hinge at the top.
    const std::vector<Vector2> drop = {{22, 96}, {64, 4}, {106, 96}};
    c.Polygon(drop, UICanvas::Solid(Shade(red, 0.4f)));
    c.Circle(64.0f, 94.0f, 34.0f, UICanvas::Solid(Shade(red, 0.4f)));
    c.Polygon({{28, 94}, {64, 14}, {100, 94}}, UICanvas::Vertical(Tint(red, 0.3f), Shade(red, 0.75f), 100.0f, 14.0f));
    c.Circle(64.0f, 94.0f, 30.0f, UICanvas::Vertical(Tint(red, 0.35f), Shade(red, 0.8f), 124.0f, 64.0f));
    c.Circle(64.0f, 94.0f, 12.0f, UICanvas::Solid(Color::FromBytes(255, 236, 150)));
    c.Circle(54.0f, 106.0f, 6.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.6f}));
    return Picture(c, "wheel_pointer");
}

// The bulb itself has a radius of 14 at the same centre in both pictures, so swapping one for the
// other does not move or resize it; the lit one only adds a halo out to 31.
engine::Sprite MakeBulb(bool lit) {
    UICanvas c(64, 64);
    if (lit) {
        c.Circle(32.0f, 32.0f, 31.0f, [](float x, float y) {
            const float d = std::hypot(x - 32.0f, y - 32.0f) / 31.0f;
            return Color{1.0f, 0.95f, 0.6f, 0.7f * (1.0f - d)};
        });
        c.Circle(32.0f, 32.0f, 14.0f, UICanvas::Vertical(Color::White(), Color::FromBytes(255, 226, 120), 46.0f, 18.0f));
    } else {
        c.Circle(32.0f, 32.0f, 14.0f, UICanvas::Solid(Color::FromBytes(120, 70, 10)));
        c.Circle(32.0f, 33.0f, 11.0f, UICanvas::Vertical(Color::FromBytes(255, 240, 200), Color::FromBytes(200, 160, 110), 44.0f, 22.0f));
    }
    return Picture(c, lit ? "wheel_bulb_on" : "wheel_bulb_off");
}

engine::Sprite MakeSliceLight() {
    constexpr float s = static_cast<float>(RewardArt::kWheelTexture);
    constexpr Vector2 o{s * 0.5f, s * 0.5f};
    UICanvas c(RewardArt::kWheelTexture, RewardArt::kWheelTexture);
    c.Wedge(o.x, o.y, 320.0f, 67.5f, 112.5f, [o](float x, float y) {
        const float d = std::hypot(x - o.x, y - o.y) / 320.0f;
        // Alpha grows from 0.12 at the centre to 0.45 at the rim, so the slice's colour stays
        // visible through the light.
        return Color{1.0f, 1.0f, 0.85f, 0.12f + 0.33f * d};
    });
    return Picture(c, "wheel_slice_light");
}

}  // namespace

// The local static is built once, on the first call, and later calls return the same object, so
// the reference may be kept. The other accessors below work the same way.
const engine::Sprite& RewardArt::SpinIcon() {
    static const engine::Sprite sprite = MakeSpin();
    return sprite;
}
const engine::Sprite& RewardArt::FreezeIcon() {
    static const engine::Sprite sprite = MakeFreeze();
    return sprite;
}
const engine::Sprite& RewardArt::CarIcon() {
    static const engine::Sprite sprite = MakeCar();
    return sprite;
}
const engine::Sprite& RewardArt::MysteryIcon() {
    static const engine::Sprite sprite = MakeMystery();
    return sprite;
}
const engine::Sprite& RewardArt::CheckStamp() {
    static const engine::Sprite sprite = MakeStamp(true);
    return sprite;
}
const engine::Sprite& RewardArt::CrossStamp() {
    static const engine::Sprite sprite = MakeStamp(false);
    return sprite;
}
const engine::Sprite& RewardArt::Glow() {
    static const engine::Sprite sprite = MakeGlow();
    return sprite;
}
const engine::Sprite& RewardArt::MenuBackdrop() {
    static const engine::Sprite sprite = MakeBackdrop();
    return sprite;
}
const engine::Sprite& RewardArt::Border() {
    static const engine::Sprite sprite = MakeBorder();
    return sprite;
}
const engine::Sprite& RewardArt::WheelDisc() {
    // This call only sets up the sprite; MakeDisc runs when the texture is first needed. The side
    // passed here must stay the one MakeDisc gives its canvas.
    static const engine::Sprite sprite = PaintedOnFirstUse(RewardArt::kWheelTexture, "wheel_disc", MakeDisc);
    return sprite;
}
const engine::Sprite& RewardArt::WheelRim() {
    static const engine::Sprite sprite = PaintedOnFirstUse(RewardArt::kWheelTexture, "wheel_frame", MakeFrame);
    return sprite;
}
const engine::Sprite& RewardArt::WheelHub() {
    static const engine::Sprite sprite = PaintedOnFirstUse(128, "wheel_hub", MakeHub);
    return sprite;
}
const engine::Sprite& RewardArt::WheelPointer() {
    static const engine::Sprite sprite = PaintedOnFirstUse(128, "wheel_pointer", MakePointer);
    return sprite;
}
const engine::Sprite& RewardArt::Bulb(bool lit) {
    // Both sprites are set up on the first call, whichever state is asked for. The lambdas fix
    // MakeBulb's argument and capture nothing, which lets them pass as plain function pointers.
    static const engine::Sprite on = PaintedOnFirstUse(64, "wheel_bulb_on", [] { return MakeBulb(true); });
    static const engine::Sprite off = PaintedOnFirstUse(64, "wheel_bulb_off", [] { return MakeBulb(false); });
    return lit ? on : off;
}
const engine::Sprite& RewardArt::SliceLight() {
    static const engine::Sprite sprite = PaintedOnFirstUse(RewardArt::kWheelTexture, "wheel_slice_light", MakeSliceLight);
    return sprite;
}

// Picks a picture by bonus kind and returns it by value, since theme icons and this class's own
// sprites are mixed here. Several kinds share a picture, and kinds not listed get the star.
engine::Sprite RewardArt::ConsumableSprite(gamedata::ConsumableType type) {
    using T = gamedata::ConsumableType;
    switch (type) {
        case T::GemsPack:
        case T::OnlyDiamonds: return UITheme::IconSprite(UITheme::Icon::Diamond);
        case T::CoinsPack: return UITheme::IconSprite(UITheme::Icon::Coin);
        case T::FuelPack: return UITheme::IconSprite(UITheme::Icon::FuelCan);
        case T::FreeSpinsPack: return SpinIcon();
        case T::FuelFreeze: return FreezeIcon();
        case T::Car:
        case T::Other: return CarIcon();
        default: return UITheme::IconSprite(UITheme::Icon::Star);
    }
}

// The switch has no default, so a compiler can warn when a new prize kind is left out. A value
// that matches no case falls through to the star.
engine::Sprite RewardArt::WheelPrizeSprite(gamedata::WheelPrize prize) {
    using P = gamedata::WheelPrize;
    switch (prize) {
        case P::Car: return CarIcon();
        case P::Coin: return UITheme::IconSprite(UITheme::Icon::Coin);
        case P::Diamond: return UITheme::IconSprite(UITheme::Icon::Diamond);
        case P::Fuel: return UITheme::IconSprite(UITheme::Icon::FuelCan);
        case P::ExtraSpin: return SpinIcon();
        case P::FuelFreeze: return FreezeIcon();
    }
    return UITheme::IconSprite(UITheme::Icon::Star);
}

// Built like WheelPrizeSprite: one picture per daily bonus, and the star for a value outside the
// list.
engine::Sprite RewardArt::DailyBonusSprite(gamedata::DailyBonus bonus) {
    using B = gamedata::DailyBonus;
    switch (bonus) {
        case B::Coin: return UITheme::IconSprite(UITheme::Icon::Coin);
        case B::Diamond: return UITheme::IconSprite(UITheme::Icon::Diamond);
        case B::Fuel: return UITheme::IconSprite(UITheme::Icon::FuelCan);
        case B::ExtraSpin: return SpinIcon();
        case B::Boost: return UITheme::IconSprite(UITheme::Icon::Bolt);
        case B::SpecialCar: return CarIcon();
        case B::Mistery: return MysteryIcon();
    }
    return UITheme::IconSprite(UITheme::Icon::Star);
}

engine::SpriteRenderer& RewardArt::IconObject(engine::World& world, engine::Object& parent, const std::string& name,
                                              const engine::Sprite& sprite, float sizePx, engine::Vector2 atPx,
                                              int layer, int order) {
    engine::Object& object = world.CreateObject(name, &parent);
    // This is the object's own layer, while the `layer` parameter sets the renderer's sorting
    // layer further down; the two are separate settings.
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    const engine::Rect& rect = sprite.TextureRect();
    // The sprite's width at scale 1, with 100 design pixels to a unit: 128 texture pixels at 200
    // per unit give 64. An empty rectangle counts as 1, which keeps the division below from
    // dividing by zero.
    const float natural = rect.width > 0.0f ? rect.width * 100.0f / sprite.PixelsPerUnit() : 1.0f;  // design pixels
    const float scale = sizePx / natural;
    // The whole sprite's width becomes `sizePx`: with a natural width of 64, asking for 32 gives a
    // scale of 0.5. Height takes the same factor, so a picture that isn't square keeps its shape.
    // The scale is local, so a scaled parent changes the final size.
    object.GetTransform().SetLocalScale({scale, scale, 1.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite);
    renderer.SetSortingLayerID(layer);
    renderer.SetSortingOrder(order);
    return renderer;
}
