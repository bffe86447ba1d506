#include "ui/race/RewardChrome.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UIExpAnimation.h"
#include "ui/race/UILevelBar.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {

using uirace::detail::Group;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;
constexpr int kLayer = RewardChrome::kLayer;

// A counter's icon that bumps when a reward lands on it: the icon sits under an object of scale 1 whose clip
// pops it, so the clip's absolute scales do not fight the icon's size.
engine::Object& BouncingIcon(engine::World& w, engine::Object& parent, const std::string& name, UITheme::Icon icon,
                             float sizePx, Vector2 atPx) {
    engine::Object& holder = Group(w, parent, name, atPx);
    UIWidgets::Icon(w, holder, "icon", icon, sizePx, {0.0f, 0.0f}, kLayer, 5);
    engine::AnimationClip clip("Bounce", engine::AnimationClip::WrapMode::Once);
    const engine::AnimationCurve pop({{0.0f, 1.0f}, {0.08f, 1.35f}, {0.22f, 0.95f}, {0.3f, 1.0f}});
    clip.SetCurve("", "localScale.x", pop);
    clip.SetCurve("", "localScale.y", pop);
    engine::Animation& animation = holder.AddComponent<engine::Animation>();
    animation.AddClip(std::move(clip));
    animation.SetDefaultClip("Bounce");
    animation.SetPlayAutomatically(false);
    animation.SetUseUnscaledTime(true);
    return holder;
}


// One item of the currency bar: a chip, the icon at its left under `iconPath`, the value at its right.
void CurrencyItem(engine::World& w, engine::Object& bar, const std::string& name, const std::string& iconPath,
                  UITheme::Icon icon, Vector2 atPx, float width, const std::string& value) {
    engine::Object& item = Group(w, bar, name, atPx);
    UIWidgets::Panel(w, item, "chip", {width, 46.0f}, {0.0f, 0.0f}, kLayer, 0, &UITheme::Chip());
    // The icon's holders down to its parent, then the bouncing icon itself.
    engine::Object* parent = &item;
    std::string rest = iconPath;
    for (std::size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        parent = &Group(w, *parent, rest.substr(0, slash), {0.0f, 0.0f});
        rest = rest.substr(slash + 1);
    }
    parent->GetTransform().SetLocalPosition(UIWidgets::Px({-width * 0.5f + 16.0f, 1.0f}));
    BouncingIcon(w, *parent, rest, icon, 50.0f, {0.0f, 0.0f});
    Style style;
    style.size = 24;
    style.anchor = engine::TextAnchor::MiddleRight;
    style.layer = kLayer;
    style.order = 10;
    UIWidgets::Label(w, item, "ValueTextField", value, {width * 0.5f - 16.0f, 1.0f}, style);
}

void BuildCurrencyBar(engine::World& w, engine::Object& root) {
    engine::Object& bar = Group(w, root, "CurrencyBar", {290.0f, 282.0f});
    UIWidgets::ShrinkToFit(bar, UILayoutAndScaling::LayoutType::Inner);  // the top row keeps together on narrow windows
    CurrencyItem(w, bar, "FuelItem", "FuelNormal/fuel", UITheme::Icon::FuelCan, {-262.0f, 0.0f}, 112.0f, "0");
    CurrencyItem(w, bar, "CoinsItem", "GreenButtonSquare/Normal/coin", UITheme::Icon::Coin, {-114.0f, 0.0f}, 166.0f, "0");
    CurrencyItem(w, bar, "DiamondsItem", "GreenButtonSquare/Normal/diamond", UITheme::Icon::Diamond, {40.0f, 0.0f},
                 124.0f, "0");
    bar.SetActive(false);
}

void BuildLevelBar(engine::World& w, engine::Object& root) {
    engine::Object& topLeft = Group(w, root, "TopLeftObjects", {-330.0f, 278.0f});
    UIWidgets::ShrinkToFit(topLeft, UILayoutAndScaling::LayoutType::Inner);
    engine::Object& levelBar = Group(w, topLeft, "LevelBar", {0.0f, 0.0f});
    UIWidgets::Panel(w, levelBar, "plate", {268.0f, 64.0f}, {6.0f, 0.0f}, kLayer, 0, &UITheme::Chip());
    auto& avatar = UIWidgets::Icon(w, levelBar, "fb_user", UITheme::Icon::GuestAvatar1, 56.0f, {-98.0f, 0.0f}, kLayer, 5);
    (void)avatar;
    // The star the fly-ins aim at carries the level number.
    engine::Object& star = BouncingIcon(w, levelBar, "star_fb_user", UITheme::Icon::Star, 58.0f, {-46.0f, 2.0f});
    (void)star;
    Style level;
    level.size = 20;
    level.layer = kLayer;
    level.order = 20;
    level.color = UITheme::kOutline;
    level.shadow = false;
    UIWidgets::Label(w, levelBar, "tfLevelValue", "1", {-46.0f, -1.0f}, level);

    Style caption;
    caption.size = 15;
    caption.layer = kLayer;
    caption.color = UITheme::kTextDim;
    caption.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, levelBar, "tfLevelCaption", "LEVEL", {-12.0f, 13.0f}, caption);

    engine::Object& barGroup = Group(w, levelBar, "Bar", {54.0f, -9.0f});
    const Vector2 size{150.0f, 20.0f};
    UIWidgets::Panel(w, barGroup, "bar_top_bg", size, {0.0f, 0.0f}, kLayer, 1, &UITheme::BarTrack());
    UINineSlice& green = UIWidgets::Panel(w, barGroup, "bar_green_bg", {size.x, size.y - 6.0f}, {-size.x * 0.5f, 0.0f},
                                          kLayer, 2, &UITheme::BarFill(UITheme::Tone::Green));
    green.pivot = {0.0f, green.height * 0.5f};
    Style fraction;
    fraction.size = 13;
    fraction.layer = kLayer;
    fraction.order = 20;
    UIWidgets::Label(w, levelBar, "tfCompleteLevel", "0/0", {54.0f, -9.0f}, fraction);

    // Sparks that burst from the star at each level-up.
    engine::Object& fx = Group(w, levelBar, "FxStars2D", {-46.0f, 2.0f});
    engine::ParticleSystemSettings sparks;
    sparks.duration = 0.25f;
    sparks.loop = false;
    sparks.playOnAwake = false;
    sparks.startLifetime = 0.7f;
    sparks.startSpeed = 1.4f;
    sparks.startSize = 0.07f;
    sparks.startColor = UITheme::kGold;
    sparks.emissionRate = 120.0f;
    sparks.maxParticles = 40;
    sparks.shape = engine::ParticleShape::Sphere;
    sparks.shapeRadius = 0.05f;
    fx.AddComponent<engine::ParticleSystem>(sparks).SetSortingLayerID(kLayer + 1);

    // The whole bar is the button that opens the rank popup.
    levelBar.AddComponent<engine::BoxCollider2D>(engine::Vector2{2.7f, 0.64f});
    UIButton& button = levelBar.AddComponent<UIButton>();
    button.inputLayer = UIWidgets::kPageInputLayer;
    button.onReleaseEvent.AddTarget(levelBar, "Signal_OnLevelBarClicked");
    levelBar.AddComponent<UILevelBar>();
    // The group stays active: the root shows and hides the home button and the level bar one by one.
    levelBar.SetActive(false);
}

// The sparkle played at the coin counter as each coin lands; a template, copied by the fly-ins.
engine::Object& BuildCoinEffect(engine::World& w, engine::Object& root) {
    engine::Object& effect = Group(w, root, "CoinEffect", {0.0f, 0.0f});
    engine::ParticleSystemSettings sparkle;
    sparkle.duration = 0.1f;
    sparkle.loop = false;
    sparkle.startLifetime = 0.35f;
    sparkle.startSpeed = 1.1f;
    sparkle.startSize = 0.05f;
    sparkle.startColor = engine::Color::FromBytes(255, 240, 160);
    sparkle.emissionRate = 120.0f;
    sparkle.maxParticles = 12;
    sparkle.shape = engine::ParticleShape::Sphere;
    sparkle.shapeRadius = 0.05f;
    effect.AddComponent<engine::ParticleSystem>(sparkle).SetSortingLayerID(UIExpAnimation::kFlyingIconLayer + 1);
    effect.SetActive(false);
    return effect;
}

}  // namespace

void RewardChrome::Build(engine::World& world, engine::Object& root) {
    BuildCurrencyBar(world, root);
    BuildLevelBar(world, root);
    engine::Object& coinEffect = BuildCoinEffect(world, root);
    root.AddComponent<UIExpAnimation>().CoinEffect = coinEffect.GetHandle();
}
