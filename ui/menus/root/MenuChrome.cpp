/*
 * Builds the menu chrome that several pages share as objects under the given root: the home
 * button, the bottom bar of page buttons, the garage's two arrows and the page dots. Build runs
 * one builder for each of these parts; the builders draw their icons on a canvas, hang them as
 * pictures on buttons and wire the button events as message names sent to a target object. The
 * parts start inactive, so nothing built here shows until other code switches it on. Object names
 * are a contract: KorvaneUITransitionManager finds the home button and the sliding bar buttons by
 * path, so a renamed object simply stops moving. Icons live in function-local statics, so they are
 * drawn on the first build and reused by later ones.
 */
#include "ui/menus/root/MenuChrome.h"

#include "ui/menus/root/UIArrowButtons.h"
#include "ui/menus/root/UIButtonsBar.h"
#include "ui/menus/root/UIHomeButton.h"
#include "ui/menus/root/UIMark.h"
#include "ui/menus/root/UIPageMarks.h"

#include "ui/race/RewardChrome.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using Animation = UIEnterExitAnimations::AnimationType;
using Ease = XOL::Math::XOLEasing::EaseType;

constexpr float kPi = 3.14159265f;
constexpr int kBarLayer = UITheme::kChromeLayer;  // under the popups, like the pages it serves
constexpr int kHomeLayer = RewardChrome::kLayer;  // over the popups it closes
// The home button answers over the popups' backdrops (and their own buttons) at any depth of the stack.
constexpr int kHomeInputLayer = 700;

// Creates a child on the UI physics layer, placed relative to its parent. Positions are given in
// design pixels and converted by Px, so callers must not pass local units here, unlike the slide
// distances further down.
engine::Object& Group(engine::World& w, engine::Object& parent, const std::string& name, Vector2 atPx) {
    engine::Object& g = w.CreateObject(name, &parent);
    g.SetLayer(engine::PhysicsLayers::kUI);
    g.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    return g;
}

// ---- Icons, drawn once at the theme's density (128 texture pixels: 64 design pixels at scale 1) ---------

engine::Sprite IconOf(const UICanvas& canvas, const char* name) {
    // The pivot is the centre, so a picture's position is the middle of its icon and scaling it
    // does not shift it.
    return engine::Sprite::FromTexture(canvas.ToTexture(name), {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name);
}

// The gradient is tied to the canvas heights 120 and 8 instead of the edges of one shape, so the
// separate shapes of one icon shade as a single surface.
UICanvas::Paint Light(Color top, Color bottom) { return UICanvas::Vertical(top, bottom, 120.0f, 8.0f); }

const Color kInk = Color::FromBytes(10, 22, 48, 150);  // the glyphs' drop shadow
const Color kWhite = Color::White();
const Color kPale = Color::FromBytes(214, 228, 250);

// Draws the shapes twice: first in ink 5 pixels lower as the drop shadow, then in the light paint
// at the real place. The order of the two pairs matters, since the later pass covers the earlier
// one. Canvas y grows upwards, so a negative dy moves down.
engine::Sprite MakeHome() {
    UICanvas c(128, 128);
    for (const auto& [dy, paint] : {std::pair{-5.0f, UICanvas::Solid(kInk)}, std::pair{0.0f, Light(kWhite, kPale)}}) {
        c.Polygon({{14, 66 + dy}, {64, 112 + dy}, {114, 66 + dy}, {102, 66 + dy}, {64, 100 + dy}, {26, 66 + dy}}, paint);
        c.Polygon({{28, 64 + dy}, {64, 96 + dy}, {100, 64 + dy}, {100, 18 + dy}, {28, 18 + dy}}, paint);
        c.RoundRect(84, 84 + dy, 96, 108 + dy, 2, paint);  // the chimney
    }
    // Erased after both passes, so the hole goes through the shadow as well and the button's face
    // shows through it. Inside the loop, the second pass would paint over the first hole.
    c.EraseRoundRect(54, 18, 74, 50, 4);  // the door
    return IconOf(c, "icon_home");
}

engine::Sprite MakeGarage() {
    UICanvas c(128, 128);
    for (const auto& [dy, paint] : {std::pair{-5.0f, UICanvas::Solid(kInk)}, std::pair{0.0f, Light(kWhite, kPale)}}) {
        // The cabin reaches down to 62 and the body up to 66; the overlap of 4 pixels keeps a seam
        // from showing between them.
        c.Polygon({{22, 62 + dy}, {40, 90 + dy}, {86, 90 + dy}, {104, 62 + dy}}, paint);  // the cabin
        c.RoundRect(8, 36 + dy, 120, 66 + dy, 10, paint);                                 // the body
    }
    c.EraseRoundRect(42, 66, 60, 84, 3);  // the windows
    c.EraseRoundRect(66, 66, 84, 84, 3);
    // The wheels come after the loop, so they cast no shadow and cover the body's lower edge:
    // centre 34 and radius 15 span 19 to 49, while the body starts at 36.
    for (const float x : {34.0f, 94.0f}) {
        c.Circle(x, 34.0f, 15.0f, UICanvas::Solid(Color::FromBytes(28, 36, 56)));
        c.Circle(x, 34.0f, 7.0f, UICanvas::Solid(Color::FromBytes(176, 186, 204)));
    }
    return IconOf(c, "icon_garage");
}

engine::Sprite MakeTruck() {
    UICanvas c(128, 128);
    for (const auto& [dy, paint] : {std::pair{-5.0f, UICanvas::Solid(kInk)}, std::pair{0.0f, Light(kWhite, kPale)}}) {
        // The box ends at x 80 and the cab starts at 84, which leaves a thin gap that separates
        // the two parts even though they share one paint.
        c.RoundRect(6, 38 + dy, 80, 104 + dy, 6, paint);                                        // the box
        c.Polygon({{84, 38 + dy}, {84, 88 + dy}, {106, 88 + dy}, {122, 62 + dy}, {122, 38 + dy}}, paint);  // the cab
    }
    c.EraseRoundRect(90, 64, 106, 82, 3);
    c.RoundRect(14, 80, 72, 86, 3, UICanvas::Solid(UITheme::kOrange));  // a stripe along the box
    for (const float x : {28.0f, 62.0f, 102.0f}) {
        c.Circle(x, 34.0f, 13.0f, UICanvas::Solid(Color::FromBytes(28, 36, 56)));
        c.Circle(x, 34.0f, 6.0f, UICanvas::Solid(Color::FromBytes(176, 186, 204)));
    }
    return IconOf(c, "icon_truck");
}

engine::Sprite MakeWheel() {
    UICanvas c(128, 128);
    c.Circle(64.0f, 60.0f, 58.0f, UICanvas::Solid(kInk));
    c.Circle(64.0f, 64.0f, 58.0f, UICanvas::Solid(UITheme::kGold));
    const Color slices[] = {UITheme::kRed, UITheme::kBlue, UITheme::kGreen, UITheme::kOrange};
    // Four colours over eight slices of 45 degrees: opposite slices match and neighbours differ,
    // also where the circle closes, since slice 7 takes index 3 and slice 0 index 0. Another slice
    // count has to keep that true at the wrap.
    for (int i = 0; i < 8; ++i) {
        c.Wedge(64.0f, 64.0f, 50.0f, static_cast<float>(i) * 45.0f, static_cast<float>(i + 1) * 45.0f,
                UICanvas::Solid(slices[i % 4]));
    }
    // The white spokes lie on the slice borders and are drawn after the wedges to cover their
    // edges. For i = 1 the spoke ends near (99.4, 99.4). The hub drawn next hides the point where
    // they meet.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        c.Stroke({64, 64}, {64.0f + 50.0f * std::cos(a), 64.0f + 50.0f * std::sin(a)}, 3.0f, UICanvas::Solid(kWhite));
    }
    c.Circle(64.0f, 64.0f, 13.0f, UICanvas::Solid(kWhite));
    c.Circle(64.0f, 64.0f, 7.0f, UICanvas::Solid(UITheme::kGold));
    return IconOf(c, "icon_wheel");
}

engine::Sprite MakeTrophy() {
    UICanvas c(128, 128);
    const Color gold = UITheme::kGold;
    const Color deep = Color::FromBytes(196, 120, 10);
    // The handles are drawn first because the cup has to cover their inner halves, leaving only
    // the outer curves visible.
    c.Ring(30.0f, 88.0f, 20.0f, 12.0f, UICanvas::Solid(deep));  // the handles
    c.Ring(98.0f, 88.0f, 20.0f, 12.0f, UICanvas::Solid(deep));
    c.Polygon({{28, 114}, {100, 114}, {92, 70}, {74, 54}, {54, 54}, {36, 70}}, Light(Color::FromBytes(255, 236, 130), gold));
    c.RoundRect(56, 30, 72, 56, 2, UICanvas::Solid(deep));     // the stem
    c.RoundRect(34, 10, 94, 30, 5, Light(gold, deep));         // the base
    c.Polygon({{44, 106}, {54, 106}, {50, 72}, {44, 76}}, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.55f}));
    return IconOf(c, "icon_trophy");
}

engine::Sprite MakeGear() {
    UICanvas c(128, 128);
    for (const auto& [dy, paint] : {std::pair{-5.0f, UICanvas::Solid(kInk)}, std::pair{0.0f, Light(kWhite, kPale)}}) {
        c.Circle(64.0f, 64.0f + dy, 40.0f, paint);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4.0f;
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            // Turns a point given along and across a tooth into canvas coordinates, with the
            // pass's dy added after the rotation so that the shadow falls straight down for every
            // tooth. For i = 2 the angle is 90 degrees, and at(56, 9) gives (55, 120) in the pass
            // without shadow.
            const auto at = [&](float along, float across) {
                return Vector2{64.0f + along * ca - across * sa, 64.0f + dy + along * sa + across * ca};
            };
            // A tooth starts at 30, inside the disc of radius 40, so no gap opens at its root. It
            // ends at 56, which keeps the shadow of the lowest tooth on the canvas: 64 - 5 - 56 =
            // 3.
            c.Polygon({at(30, -12), at(56, -9), at(56, 9), at(30, 12)}, paint);
        }
    }
    c.EraseCircle(64.0f, 64.0f, 17.0f);
    return IconOf(c, "icon_gear");
}

engine::Sprite MakeFriends() {
    UICanvas c(128, 128);
    // The smaller figure comes first, so the larger one stands in front of it. Both bodies rest on
    // y 14 whatever the scale; the heads are centred at 78 * 0.8 + 14 = 76.4 and at 92.
    for (const auto& [x, scale] : {std::pair{40.0f, 0.8f}, std::pair{76.0f, 1.0f}}) {
        const UICanvas::Paint paint = Light(kWhite, kPale);
        c.Circle(x, 78.0f * scale + 14.0f, 20.0f * scale, paint);
        c.RoundRect(x - 34.0f * scale, 14.0f, x + 34.0f * scale, 14.0f + 44.0f * scale, 20.0f * scale, paint);
    }
    return IconOf(c, "icon_friends");
}

// One arrow of the garage's car selection: a chevron on a round plate.
engine::Sprite MakeArrow(bool left) {
    UICanvas c(128, 128);
    c.Circle(64.0f, 60.0f, 56.0f, UICanvas::Solid(kInk));
    c.Circle(64.0f, 64.0f, 56.0f, Light(Color::FromBytes(255, 178, 64), Color::FromBytes(226, 104, 8)));
    c.Ring(64.0f, 64.0f, 56.0f, 50.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.35f}));
    // The sign mirrors the chevron about the centre line x 64, so one outline serves both arrows:
    // the tip lies at 90 for the right one and at 38 for the left one.
    const float s = left ? -1.0f : 1.0f;
    const auto x = [s](float dx) { return 64.0f + s * dx; };
    c.Polygon({{x(-14), 102}, {x(26), 64}, {x(-14), 26}, {x(-28), 40}, {x(-4), 64}, {x(-28), 88}}, UICanvas::Solid(kWhite));
    return IconOf(c, left ? "icon_arrow_left" : "icon_arrow_right");
}

// A page dot: the dim dot every page has, the bright one of the current page and the glow around it.
engine::Sprite MakeDot(Color colour, float radius, const char* name) {
    // The canvas is half the size of the icons', and the radius is in its pixels, so it must stay
    // within 32. Picture sizes the whole texture and not the dot: radius 12 shown at size 32 gives
    // a dot 12 design pixels across.
    UICanvas c(64, 64);
    c.Circle(32.0f, 32.0f, radius, UICanvas::Solid(colour));
    return engine::Sprite::FromTexture(c.ToTexture(name), {0.5f, 0.5f}, UITheme::kArtPixelsPerUnit, name);
}

// Adds a child that shows the sprite sizePx design pixels wide. Returns the renderer so that the
// caller can tint it or reach its object to hide it.
engine::SpriteRenderer& Picture(engine::World& w, engine::Object& parent, const std::string& name,
                                const engine::Sprite& sprite, float sizePx, Vector2 atPx, int layer, int order) {
    engine::Object& object = Group(w, parent, name, atPx);
    // The divisor is the sprite's width in design pixels at scale 1. A 128 pixel icon is 64 wide
    // there, so a size of 40 gives 0.625. Only the width counts and both axes take the same scale,
    // so a sprite that is not square keeps its proportions.
    const float scale = sizePx / (sprite.TextureRect().width * 100.0f / UITheme::kArtPixelsPerUnit);
    object.GetTransform().SetLocalScale({scale, scale, 1.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite);
    renderer.SetSortingLayerID(layer);
    renderer.SetSortingOrder(order);
    return renderer;
}

// A vertical slide: out along y to `outY`, back to `restY` (local units), as the transitions ask.
void SlidesVertically(engine::Object& object, float restY, float outY, float delay) {
    UIEnterExitAnimations& slide = object.AddComponent<UIEnterExitAnimations>();
    // The component moves the object it sits on. The resting y passed in has to equal the y at
    // which the object was placed, or an entry would leave it somewhere else.
    slide.objectsToMove = {object.GetHandle()};
    UIEnterExitAnimations::AnimationData enter;
    enter.type = Animation::EnterNavBar;
    enter.endPoint = restY;
    enter.duration = 0.35f;
    enter.coordinateToMove = "y";
    enter.delay = delay;
    enter.easingType = Ease::EaseOutBack;
    // Starts as a copy, so the exit keeps the axis and also the delay of the entry; a staggered
    // entry therefore leaves staggered too. Type, end point, duration and easing are replaced
    // below.
    UIEnterExitAnimations::AnimationData exit = enter;
    exit.type = Animation::ExitNavBar;
    exit.endPoint = outY;
    exit.duration = 0.22f;
    exit.easingType = Ease::EaseInQuad;
    slide.animations = {enter, exit};
}

UIWidgets::LabelStyle Caption(int size, int layer) {
    UIWidgets::LabelStyle style;
    style.size = size;
    style.layer = layer;
    // Above the button icons, which are drawn at 11.
    style.order = 12;
    style.outline = true;
    return style;
}

// ---- The parts -----------------------------------------------------------------------------------------

void BuildHomeButton(engine::World& w, engine::Object& root) {
    // Reuses the corner group when the root already has one and keeps that group's position and
    // layout. Otherwise it creates the group here, anchored to the outer side. The level bar is
    // shifted only if it exists by now, so it has to be built before this runs.
    engine::Object* topLeft = root.Find("TopLeftObjects");
    if (topLeft == nullptr) {
        topLeft = &Group(w, root, "TopLeftObjects", {-330.0f, 278.0f});
        topLeft->AddComponent<UILayoutAndScaling>().xLayout = UILayoutAndScaling::LayoutType::Outer;
    }
    // The level bar moves aside: the home button takes the corner.
    if (engine::Object* levelBar = topLeft->Find("LevelBar")) {
        levelBar->GetTransform().SetLocalPosition(UIWidgets::Px({86.0f, 0.0f}));
    }
    UIButton& button = UIWidgets::Button(w, *topLeft, "btHome", "", UITheme::Tone::Blue, {66.0f, 62.0f},
                                         {-96.0f, 0.0f}, kHomeLayer, kHomeInputLayer);
    engine::Object& home = button.GetObject();
    static const engine::Sprite icon = MakeHome();
    Picture(w, home, "icon", icon, 40.0f, {0.0f, 4.0f}, kHomeLayer, 11);
    home.AddComponent<UIHomeButton>();
    // The message goes to the button's own object, which carries UIHomeButton; the bar and arrow
    // buttons report to their group instead.
    button.onReleaseEvent.AddTarget(home, "Signal_OnHomeRelease");
    // Leaves upwards by 1.3 local units; the resting y of 0 matches the button's place in the
    // group.
    SlidesVertically(home, 0.0f, 1.3f, 0.0f);
    home.SetActive(false);
}

// One row of the bar's table. It owns nothing: the texts are literals, and the icon points to a
// static sprite that outlives the table.
struct BarButton {
    const char* name;
    const char* label;        // the label's child ("" for none)
    const char* text;         // shown until the bar writes the translation
    const engine::Sprite* icon;
    UITheme::Tone tone;
    const char* onRelease;
    bool slides;              // one of the parts the transitions slide in and out with the bar
};

void BuildButtonsBar(engine::World& w, engine::Object& root) {
    engine::Object& bar = Group(w, root, "ButtonsBar", {0.0f, -262.0f});
    UIWidgets::ShrinkToFit(bar, UILayoutAndScaling::LayoutType::None);
    static const engine::Sprite tiers = UITheme::IconSprite(UITheme::Icon::Flag);
    static const engine::Sprite garage = MakeGarage();
    static const engine::Sprite truck = MakeTruck();
    static const engine::Sprite wheel = MakeWheel();
    static const engine::Sprite trophy = MakeTrophy();
    static const engine::Sprite friends = MakeFriends();
    static const engine::Sprite gear = MakeGear();
    // The order here is the order from left to right and also sets the slide delays. The rows
    // marked as sliding are the same five that kBottomNavBarPaths lists under ButtonsBar, so a
    // change to either list needs the other one changed too.
    const std::vector<BarButton> buttons = {
        {"btTiers", "tfLabel", "tiers", &tiers, UITheme::Tone::Navy, "Signal_OnChangePage", true},
        {"btGarage", "tfLabel", "garage", &garage, UITheme::Tone::Navy, "Signal_OnChangePage", false},
        {"btTrucks", "tfLabel", "special", &truck, UITheme::Tone::Navy, "Signal_OnChangePage", true},
        {"SpinWheelButton", "text", "spin", &wheel, UITheme::Tone::Orange, "Signal_OnChangePage", true},
        {"btRankings", "tfLabel", "ranking", &trophy, UITheme::Tone::Navy, "Signal_OnChangePage", true},
        {"btFBFriends", "tfOptionsLabel", "friends", &friends, UITheme::Tone::Navy, "Signal_OnChangePage", true},
        {"btOptions", "", "", &gear, UITheme::Tone::Navy, "Signal_OnOptionsPage", false},
    };
    constexpr float kWidth = 106.0f;
    constexpr float kGap = 10.0f;
    // Centre of the first button, chosen so that the row is centred on the bar: seven buttons at a
    // step of 116 give -348, and the last slot falls at +348.
    const float first = -(kWidth + kGap) * static_cast<float>(buttons.size() - 1) * 0.5f;
    UIButtonsBar& component = bar.AddComponent<UIButtonsBar>();
    // A bit mask, so the layer index is shifted into its bit.
    component.uiLayersGarage = 1u << engine::PhysicsLayers::kUI;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const BarButton& entry = buttons[i];
        // An empty label does double duty: it leaves out the caption and selects the smaller
        // square shape.
        const bool square = entry.label[0] == '\0';
        const Vector2 size = square ? Vector2{74.0f, 74.0f} : Vector2{kWidth, 86.0f};
        // The square button is 32 pixels narrower than its slot, so it moves 12 to the left to
        // close part of the gap: the last slot at 348 becomes 336, which leaves 14 pixels to its
        // neighbour instead of 26.
        const float x = first + (kWidth + kGap) * static_cast<float>(i) + (square ? -12.0f : 0.0f);
        // The drop of 6 lines up the lower edges: -6 - 37 and 0 - 43 both give -43.
        UIButton& button = UIWidgets::Button(w, bar, entry.name, "", entry.tone, size, {x, square ? -6.0f : 0.0f},
                                             kBarLayer, UIWidgets::kPageInputLayer);
        engine::Object& object = button.GetObject();
        // With a caption the icon is raised by 14 and spans -8 to 36, which leaves the lower part
        // of the button to the text.
        Picture(w, object, "icon", *entry.icon, square ? 46.0f : 44.0f, {0.0f, square ? 3.0f : 14.0f}, kBarLayer, 11);
        if (!square) {
            UIWidgets::LabelStyle style = Caption(17, kBarLayer);
            // Keeps 6 pixels free on either side of the button. The text set here is a
            // placeholder, so the length of the final translation is not known at this point.
            style.box = {kWidth - 12.0f, 22.0f};
            style.fit = true;
            UIWidgets::Label(w, object, entry.label, entry.text, {0.0f, -24.0f}, style);
        }
        // The events go to the bar, where UIButtonsBar sits. Six of the buttons send the same
        // message, so the message name alone does not tell which page was chosen.
        button.onReleaseEvent.AddTarget(bar, entry.onRelease);
        button.onMouseOverEvent.AddTarget(bar, "Signal_OnOver");
        button.onMouseOutEvent.AddTarget(bar, "Signal_OnOut");
        if (entry.slides) {
            // Each slot to the right starts 0.04 seconds later, counted by table index: btTiers at
            // 0, btTrucks at 0.08 and btFBFriends at 0.2. Slots that do not slide still use up
            // their step.
            SlidesVertically(object, 0.0f, -1.4f, 0.04f * static_cast<float>(i));
        }
        // Compared as a string because entry.name is a char pointer, and == on pointers would
        // compare addresses.
        if (std::string(entry.name) == "SpinWheelButton") {
            // The extra spins' counter: a red badge on the top right corner.
            engine::Object& remaining = Group(w, object, "Remaining", {kWidth * 0.5f - 12.0f, 36.0f});
            static const engine::Sprite badge = MakeDot(UITheme::kRed, 30.0f, "badge_red");
            Picture(w, remaining, "bg", badge, 30.0f, {0.0f, 0.0f}, kBarLayer, 13);
            UIWidgets::Label(w, remaining, "tfRemaining", "0", {0.0f, 0.0f}, Caption(16, kBarLayer));
            remaining.SetActive(false);
        }
    }
    // Has to follow the loop that creates the buttons. The results of Find are used without a null
    // check, so these three names must stay in the table.
    component.RankingItem = bar.Find("btRankings")->GetHandle();
    component.SpecialItem = bar.Find("btTrucks")->GetHandle();
    component.FBFriendsItem = bar.Find("btFBFriends")->GetHandle();
    // The web build's two buttons exist hidden: the bar keeps them so.
    for (const auto& [name, handler] : {std::pair{"btOptionsWeb", "Signal_OnOptionsPage"}, std::pair{"btHelpWeb", "Signal_OnHelpPage"}}) {
        UIButton& web = UIWidgets::Button(w, bar, name, "", UITheme::Tone::Navy, {64.0f, 64.0f}, {0.0f, 0.0f}, kBarLayer,
                                          UIWidgets::kPageInputLayer);
        web.onReleaseEvent.AddTarget(bar, handler);
        web.GetObject().SetActive(false);
    }
    bar.SetActive(false);
}

void BuildArrows(engine::World& w, engine::Object& root) {
    engine::Object& arrows = Group(w, root, "ArrowsButtons", {0.0f, 0.0f});
    static const engine::Sprite left = MakeArrow(true);
    static const engine::Sprite right = MakeArrow(false);
    for (const auto& [name, sprite, x, press, release] :
         {std::tuple{"ArrowLeftButton", &left, -420.0f, "Signal_OnMoveSelectedCarLeft", "Signal_OnLeftArrowReleased"},
          std::tuple{"ArrowRightButton", &right, 420.0f, "Signal_OnMoveSelectedCarRight", "Signal_OnRightArrowReleased"}}) {
        // The holder carries the layout towards the screen's outer side, and the button sits at
        // its origin, so the layout never has to touch the button itself.
        engine::Object& holder = Group(w, arrows, std::string(name) + "Anchor", {x, 10.0f});
        UIWidgets::ShrinkToFit(holder, UILayoutAndScaling::LayoutType::Outer);
        // Round buttons: faces of their own instead of the theme's framed ones.
        engine::Object& object = Group(w, holder, name, {0.0f, 0.0f});
        // In local units: 0.76 matches the 76 pixel picture. It is a square around the round
        // plate, so the corners outside the circle take presses too.
        object.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.76f, 0.76f});
        UIButton& button = object.AddComponent<UIButton>();
        button.inputLayer = UIWidgets::kPageInputLayer;
        // The three states are separate children showing the same sprite. They can share order 10
        // because only the normal one starts active. The pressed one is smaller, 3 pixels lower
        // and darker, so the plate seems to sink.
        engine::SpriteRenderer& normal = Picture(w, object, "normal", *sprite, 76.0f, {0.0f, 0.0f}, kBarLayer, 10);
        engine::SpriteRenderer& pressed = Picture(w, object, "pressed", *sprite, 70.0f, {0.0f, -3.0f}, kBarLayer, 10);
        pressed.SetColor(Color::FromBytes(210, 210, 210));
        pressed.GetObject().SetActive(false);
        engine::SpriteRenderer& disabled = Picture(w, object, "disabled", *sprite, 76.0f, {0.0f, 0.0f}, kBarLayer, 10);
        disabled.SetColor(Color{0.5f, 0.5f, 0.55f, 0.6f});
        disabled.GetObject().SetActive(false);
        button.normal = normal.GetObject().GetHandle();
        // Hover has no picture of its own and points at the normal one.
        button.onHover = normal.GetObject().GetHandle();
        button.onPressed = pressed.GetObject().GetHandle();
        button.disabled = disabled.GetObject().GetHandle();
        // Press and release are sent as separate messages to the group, so its component can tell
        // when an arrow is held and when it is let go. Targets are objects and not components,
        // which is why UIArrowButtons can be added after the loop.
        button.onPressedEvent.AddTarget(arrows, press);
        button.onReleaseEvent.AddTarget(arrows, release);
    }
    arrows.AddComponent<UIArrowButtons>();
    arrows.SetActive(false);
}

void BuildPageMarks(engine::World& w, engine::Object& root) {
    engine::Object& marks = Group(w, root, "PagesMarks", {0.0f, -196.0f});
    UIWidgets::ShrinkToFit(marks, UILayoutAndScaling::LayoutType::None);
    engine::Object& mark = Group(w, marks, "markTemplate", {0.0f, 0.0f});
    static const engine::Sprite dim = MakeDot(Color{1.0f, 1.0f, 1.0f, 0.45f}, 12.0f, "mark_dim");
    static const engine::Sprite bright = MakeDot(UITheme::kOrange, 15.0f, "mark_on");
    static const engine::Sprite glow = MakeDot(Color{1.0f, 0.75f, 0.3f, 0.3f}, 30.0f, "mark_glow");
    // The three pictures share a centre and stack by order: the dim dot at 10, the glow at 11 and
    // the bright dot at 12. The child named "inactive" holds the glow, not the dim dot.
    Picture(w, mark, "dot", dim, 32.0f, {0.0f, 0.0f}, kBarLayer, 10);
    Picture(w, mark, "active", bright, 32.0f, {0.0f, 0.0f}, kBarLayer, 12);
    Picture(w, mark, "inactive", glow, 32.0f, {0.0f, 0.0f}, kBarLayer, 11);
    mark.AddComponent<UIMark>();
    mark.SetActive(false);  // only its copies show
    UIPageMarks& component = marks.AddComponent<UIPageMarks>();
    // The marks component gets the hidden template by handle, so the template has to stay in the
    // scene for as long as copies may be made.
    component.markTemplate = mark.GetHandle();
    component.markWidth = 0.28f;
    marks.SetActive(false);
}

}  // namespace

// Meant to run once for a root: apart from the corner group, the builders create their objects
// without looking for existing ones, so a second call would add a second bar, second arrows and
// second marks under the same names.
void MenuChrome::Build(engine::World& world, engine::Object& root) {
    BuildHomeButton(world, root);
    BuildButtonsBar(world, root);
    BuildArrows(world, root);
    BuildPageMarks(world, root);
}
