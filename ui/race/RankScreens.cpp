/*
 * Assembles the sideways strip of levels and the popup that frames it. BuildRankStrip lays out the
 * backing, the scroller and the tap area, then builds four templates, switches them off and hands
 * them to the UIRankScroller on the strip. Each template builder makes its art first, then adds
 * its component and fills in the handles to the parts, so those components need no lookup by name.
 * BuildRankPopup puts such a strip into a panel and afterwards enlarges its tap area, which relies
 * on the object names given in BuildRankStrip.
 */
#include "ui/race/RankScreens.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UIRankBonus.h"
#include "ui/race/UIRankElement.h"
#include "ui/race/UIRankPlayer.h"
#include "ui/race/UIRankScroller.h"
#include "ui/race/UIRankUnlockable.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

using uirace::detail::Group;
using uirace::detail::Text;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;
// World units per design pixel. Group and the widgets take pixels, but colliders, scroll areas and
// positions set directly on a transform are in units and have to be multiplied by this.
constexpr float kPx = UIWidgets::kUnitsPerPixel;

// A flat rounded bar of `sizePx` whose pivot is at its left end (or centre), drawn at 100 texture pixels a unit.
engine::SpriteRenderer& BarSprite(engine::World& w, engine::Object& parent, const std::string& name, Vector2 sizePx,
                                  Vector2 atPx, engine::Color fill, engine::Color rim, bool leftPivot, int layer,
                                  int order) {
    engine::Object& object = Group(w, parent, name, atPx);
    // Textures have whole sizes, so a fraction of a pixel is cut off here.
    const int width = static_cast<int>(sizePx.x);
    const int height = static_cast<int>(sizePx.y);
    // Half the shorter side as the radius makes the ends full half circles: a 150 x 16 bar gets 8,
    // the 6 x 30 tick gets 3.
    const auto texture = engine::TextureGenerator::RoundedPanel(width, height, std::min(width, height) / 2, 2, fill, rim);
    // The fixed 100 texture pixels a unit match the layout only while kUnitsPerPixel is 0.01; with
    // another value a bar would no longer be as long as the distance it is meant to span.
    auto& sprite = object.AddComponent<engine::SpriteRenderer>(
        engine::Sprite::FromTexture(texture, leftPivot ? Vector2{0.0f, 0.5f} : Vector2{0.5f, 0.5f}, 100.0f, name));
    sprite.SetSortingLayerID(layer);
    sprite.SetSortingOrder(order);
    return sprite;
}

// One level's stretch. The bar runs right from the segment's origin, while the tick, the level
// number and the diamonds sit at its right end, so a segment placed at x 300 shows its level at
// 450.
engine::Object& Segment(engine::World& w, engine::Object& templates, int layer) {
    engine::Object& segment = Group(w, templates, "Segment", {0.0f, 0.0f});
    engine::Object& grid = Group(w, segment, "grid", {0.0f, 0.0f});
    BarSprite(w, grid, "horizontal_bar", {RankScreens::kSegmentPx, 16.0f}, {0.0f, 0.0f},
              engine::Color::FromBytes(44, 70, 128), UITheme::kPanelRim, true, layer, 2);
    // Centred on the joint, from 147 to 153, and one order above the bars, so the next segment's
    // bar does not cover its right half.
    BarSprite(w, grid, "tick", {6.0f, 30.0f}, {RankScreens::kSegmentPx, 0.0f}, UITheme::kPanelRim, UITheme::kPanelRim,
              false, layer, 3);
    engine::Object& label = Group(w, segment, "label", {RankScreens::kSegmentPx, 36.0f});
    UITextField& level = UIWidgets::Label(w, label, "tfLevel", "", {0.0f, 0.0f}, Text(26, layer, UITheme::kText, true));
    engine::SpriteRenderer& diamond =
        UIWidgets::Icon(w, segment, "diamondIcon", UITheme::Icon::Diamond, 30.0f, {RankScreens::kSegmentPx - 16.0f, -34.0f},
                        layer, 6);
    Style amount = Text(22, layer, UITheme::kTextDim);
    amount.anchor = engine::TextAnchor::MiddleLeft;
    // Under the icon's object, so that both hide together; the icon's scale is undone.
    UITextField& diamonds = UIWidgets::Label(w, diamond.GetObject(), "tfDiamonds", "", {0.0f, 0.0f}, amount);
    // The label inherits the icon's scale, so its own scale and offset are divided by it. With an
    // icon scale of 0.5 the label gets scale 2 and an offset of 36 pixels, which come out as 1 and
    // 18 on screen. Reading x alone assumes an evenly scaled icon, and the scale must not be zero.
    const float iconScale = diamond.GetTransform().LocalScale().x;
    diamonds.GetTransform().SetLocalScale({1.0f / iconScale, 1.0f / iconScale, 1.0f});
    // Replaces the zero position given to the label above. The number starts 18 pixels right of
    // the icon's centre, 3 past the edge of the 30 pixel icon.
    diamonds.GetTransform().SetLocalPosition({18.0f * kPx / iconScale, 0.0f, 0.0f});
    auto& element = segment.AddComponent<UIRankElement>();
    element.levelTextfield = level.HandleAs<UITextField>();
    element.diamondTextfield = diamonds.HandleAs<UITextField>();
    element.diamondIcon = diamond.GetObject().GetHandle();
    return segment;
}

// A marker for something unlocked at a level, centred on its x. The bar reaches from y -31 to 55,
// with the picture at its top, the star on it and the level below.
engine::Object& Unlockable(engine::World& w, engine::Object& templates, int layer) {
    engine::Object& marker = Group(w, templates, "Unlockable", {0.0f, 0.0f});
    engine::SpriteRenderer& bar =
        BarSprite(w, marker, "verticalBar", {8.0f, 86.0f}, {0.0f, 12.0f}, UITheme::kGold, UITheme::kGold, false, layer, 4);
    engine::Object& fireworks = Group(w, marker, "fireworks", {0.0f, 50.0f});
    RewardArt::IconObject(w, fireworks, "rays", RewardArt::Glow(), 150.0f, {0.0f, 0.0f}, layer, 3);
    // Off until the component, which gets the handle below, switches it on.
    fireworks.SetActive(false);
    engine::SpriteRenderer& icon = RewardArt::IconObject(w, marker, "icon", RewardArt::CarIcon(), 64.0f, {0.0f, 52.0f}, layer, 6);
    engine::SpriteRenderer& star = UIWidgets::Icon(w, marker, "star", UITheme::Icon::Star, 36.0f, {0.0f, -2.0f}, layer, 7);
    UITextField& level = UIWidgets::Label(w, marker, "tfLevel", "", {0.0f, -40.0f}, Text(24, layer, UITheme::kGold, true));
    auto& unlockable = marker.AddComponent<UIRankUnlockable>();
    unlockable.verticalBar = bar.GetObject().GetHandle();
    unlockable.levelTextfield = level.HandleAs<UITextField>();
    unlockable.star = star.GetObject().GetHandle();
    unlockable.icon = icon.HandleAs<engine::SpriteRenderer>();
    unlockable.fireworksGo = fireworks.GetHandle();
    return marker;
}

// Hangs down where the unlockable marker stands up: its picture is at y -50 against 52 there, so
// the two stay apart when they share a level.
engine::Object& Bonus(engine::World& w, engine::Object& templates, int layer) {
    engine::Object& marker = Group(w, templates, "Bonus", {0.0f, 0.0f});
    BarSprite(w, marker, "verticalBar", {6.0f, 70.0f}, {0.0f, -20.0f}, UITheme::kBlue, UITheme::kBlue, false, layer, 4);
    engine::SpriteRenderer& item =
        RewardArt::IconObject(w, marker, "itemSprite", RewardArt::SpinIcon(), 52.0f, {0.0f, -50.0f}, layer, 6);
    Style number = Text(20, layer, UITheme::kText, true, 8);
    UITextField& num = UIWidgets::Label(w, marker, "tfNum", "", {22.0f, -66.0f}, number);
    UITextField& level = UIWidgets::Label(w, marker, "tfLevel", "", {0.0f, -86.0f}, Text(18, layer, UITheme::kTextDim));
    level.GetObject().SetActive(false);  // the segment below names the level
    auto& bonus = marker.AddComponent<UIRankBonus>();
    bonus.itemSprite = item.HandleAs<engine::SpriteRenderer>();
    bonus.numTextfield = num.HandleAs<UITextField>();
    bonus.levelTextfield = level.HandleAs<UITextField>();
    return marker;
}

engine::Object& Player(engine::World& w, engine::Object& templates, int layer) {
    engine::Object& marker = Group(w, templates, "Player", {0.0f, 0.0f});
    // The fill behind the player, back to the strip's start: its local x scale is set from the marker's x.
    engine::Object& bar = Group(w, marker, "Bar", {0.0f, 0.0f});
    // The left pivot keeps one end at the marker while Bar is scaled. At 100 texture pixels a unit
    // the fill is 1 / kPopupBarFactor units long, so an x scale of kPopupBarFactor makes it one
    // unit, apart from the fraction cut off in BarSprite.
    BarSprite(w, bar, "fill", {100.0f / UIRankScroller::kPopupBarFactor, 14.0f}, {0.0f, 0.0f}, UITheme::kGreen,
              UITheme::kGreen, true, layer, 4);
    engine::Object& fx = Group(w, marker, "fx", {0.0f, 0.0f});
    engine::ParticleSystemSettings glow;
    glow.loop = true;
    glow.playOnAwake = false;
    glow.startLifetime = 0.5f;
    glow.startSpeed = 0.9f;
    glow.startSize = 0.08f;
    glow.startColor = UITheme::kGold;
    // 40 particles a second living 0.5 seconds make about 20 at a time, well under the limit of
    // 40. Nothing is emitted until the system is played through the fx handle.
    glow.emissionRate = 40.0f;
    glow.maxParticles = 40;
    glow.shape = engine::ParticleShape::Sphere;
    glow.shapeRadius = 0.15f;
    auto& particles = fx.AddComponent<engine::ParticleSystem>(glow);
    particles.SetSortingLayerID(layer);
    particles.SetSortingOrder(9);
    RewardArt::IconObject(w, marker, "halo", RewardArt::Glow(), 110.0f, {0.0f, 0.0f}, layer, 5)
        .SetColor({0.5f, 1.0f, 0.6f, 0.7f});
    engine::SpriteRenderer& icon =
        UIWidgets::Icon(w, marker, "icon", UITheme::Icon::GuestAvatar1, 50.0f, {0.0f, 0.0f}, layer, 8);
    engine::Object& tag = Group(w, marker, "tag", {0.0f, 52.0f});
    UIWidgets::Panel(w, tag, "bg", {86.0f, 30.0f}, {0.0f, 0.0f}, layer, 7, &UITheme::Button(UITheme::Tone::Green));
    UITextField& text = UIWidgets::Label(w, tag, "tfTag", "", {0.0f, 1.0f}, Text(18, layer, UITheme::kText, false, 9));
    auto& player = marker.AddComponent<UIRankPlayer>();
    player.rankTagTextfield = text.HandleAs<UITextField>();
    player.icon = icon.HandleAs<engine::SpriteRenderer>();
    player.fx = particles.HandleAs<engine::ParticleSystem>();
    return marker;
}

}  // namespace

engine::Object& RankScreens::BuildRankStrip(engine::World& w, engine::Object& parent, Vector2 leftPx, Vector2 sizePx,
                                            int layer, int inputLayer) {
    engine::Object& strip = Group(w, parent, "RankStrip", leftPx);
    engine::Object& scrollerGroup = Group(w, strip, "Scroller", {0.0f, 0.0f});
    // The strip's origin is its left end at mid height, but this sprite has its pivot in the
    // centre, so it moves right by half the width: 430 for a strip of 860.
    engine::Object& mask = Group(w, scrollerGroup, "Mask", {sizePx.x * 0.5f, 0.0f});
    const auto back = engine::TextureGenerator::RoundedPanel(static_cast<int>(sizePx.x), static_cast<int>(sizePx.y), 18, 2,
                                                             engine::Color::FromBytes(8, 16, 36, 200), UITheme::kPanelRim);
    auto& maskArt = mask.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(back, {0.5f, 0.5f}, 100.0f, "Mask"));
    maskArt.SetSortingLayerID(layer);
    maskArt.SetSortingOrder(1);

    engine::Object& scrollerObject = Group(w, scrollerGroup, "RankingScroller", {0.0f, 0.0f});
    scrollerObject.AddComponent<engine::BoxCollider2D>();
    auto& scroller = scrollerObject.AddComponent<UIScroller>();
    // The scroller and the tap button cover the same area, so they are kept on different input
    // layers, with the scroller above.
    scroller.inputLayer = inputLayer + 5;
    scroller.xDragSets = UIScroller::DragActions::Free;
    scroller.yDragSets = UIScroller::DragActions::Locked;
    // Left, bottom, width and height in units, measured from the strip's left end. A strip of 820
    // x 210 pixels gives x from 0 to 820 and y from -105 to 105, each times kPx.
    scroller.SetScrollArea({0.0f, -sizePx.y * 0.5f * kPx, sizePx.x * kPx, sizePx.y * kPx});

    // The whole strip is one button: a tap, or a tap outside in the popup, closes; a drag scrolls.
    engine::Object& tap = Group(w, strip, "TapArea", {sizePx.x * 0.5f, 0.0f});
    tap.AddComponent<engine::BoxCollider2D>(Vector2{sizePx.x * kPx, sizePx.y * kPx});
    auto& button = tap.AddComponent<UIButton>();
    button.inputLayer = inputLayer;

    engine::Object& templates = Group(w, strip, "Templates", {0.0f, 0.0f});
    engine::Object& segment = Segment(w, templates, layer);
    engine::Object& unlockable = Unlockable(w, templates, layer);
    engine::Object& bonus = Bonus(w, templates, layer);
    engine::Object& player = Player(w, templates, layer);
    // All four stand at the strip's origin and would show there on top of each other if left
    // active.
    for (engine::Object* t : {&segment, &unlockable, &bonus, &player}) {
        t->SetActive(false);
    }

    auto& rank = strip.AddComponent<UIRankScroller>();
    rank.scroller = scroller.HandleAs<UIScroller>();
    rank.baseElementRef = segment.GetHandle();
    rank.unlockableElementRef = unlockable.GetHandle();
    rank.bonusConsumableRef = bonus.GetHandle();
    rank.playerElementRef = player.GetHandle();
    // Friends share the player's template, so a change to Player() changes their markers too.
    rank.friendElementRef = player.GetHandle();
    rank.initXPosition = 0.6f;
    // The targets are named by text and sent to the strip object, which is why the UIRankScroller
    // sits there and not on the tap area.
    button.onPressedEvent.AddTarget(strip, "Signal_OnTapPress");
    button.onReleaseEvent.AddTarget(strip, "Signal_OnTapScrollBar");
    return strip;
}

engine::Object& RankScreens::BuildRankPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "RankBarPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {880.0f, 330.0f}, {0.0f, 0.0f}, layer, 0);
    UIWidgets::Label(w, content, "popupTitle", "", {0.0f, 124.0f}, Text(38, layer, UITheme::kGold, true));
    // Starting at -410 with a width of 820 centres the strip and leaves 30 pixels of the 880 wide
    // panel on each side. It ends at y 85, below the title at 124.
    BuildRankStrip(w, content, {-410.0f, -20.0f}, {820.0f, 210.0f}, layer, UIWidgets::kPopupInputLayer);
    // The popup's tap area is the whole screen: a tap beside the strip closes the popup too (unless it is still
    // sliding), and nothing under the popup takes it.
    if (engine::Object* tap = content.Find("RankStrip/TapArea")) {
        // In world units, not pixels. This changes just the button's collider; the scroll area
        // keeps the strip's size, so dragging still works on the strip alone. The path has to
        // follow the names set in BuildRankStrip.
        tap->GetComponent<engine::BoxCollider2D>()->SetSize({40.0f, 10.0f});
    }
    return popup;
}
