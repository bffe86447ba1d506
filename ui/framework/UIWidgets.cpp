/*
 * Builds interface elements as small trees of objects, turning design pixels into world units on
 * the way. The builders start with Part, which makes the child object, and those with a
 * stretchable face pass it on to SliceOn. No pointers to finished elements are kept: SetBarFill
 * and FlyerText find their parts again by child name, so the names given at build time must match
 * the ones looked up later. SetAlpha is reached through the animation system, once AlphaProperty
 * has registered it under its name.
 */
#include "ui/framework/UIWidgets.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextEffects.h"
#include "ui/framework/UITextField.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <vector>

namespace {

// Icon divides the wanted size by this to get its scale. If the art had 200 pixels per unit this
// would be 64, and an icon asked for at 32 pixels would be scaled by 0.5.
constexpr float kArtIconPixels = 128.0f * 100.0f / UITheme::kArtPixelsPerUnit;  // an icon's design size

// The position is relative to the parent and already in units, so callers convert pixels with Px
// first.
engine::Object& Part(engine::World& world, engine::Object& parent, const std::string& name, engine::Vector3 local) {
    engine::Object& object = world.CreateObject(name, &parent);
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.GetTransform().SetLocalPosition(local);
    return object;
}

// The pivot is a distance in units, not a fraction of the size: a 200 by 80 pixel slice is 2.0 by
// 0.8 units with its pivot at (1.0, 0.4), which centres it on its object. Code that changes the
// width later must also decide what happens to the pivot.
UINineSlice& SliceOn(engine::Object& object, const UITheme::SliceArt& art, engine::Vector2 sizePx, int layer, int order) {
    UINineSlice& slice = object.AddComponent<UINineSlice>();
    slice.sprite = art.sprite;
    slice.coreRect = art.core;
    slice.width = sizePx.x * UIWidgets::kUnitsPerPixel;
    slice.height = sizePx.y * UIWidgets::kUnitsPerPixel;
    slice.pivot = {slice.width * 0.5f, slice.height * 0.5f};
    slice.sortingLayerID = layer;
    slice.sortingOrder = order;
    return slice;
}

}  // namespace

engine::Object& UIWidgets::Page(engine::World& world, engine::Object& parent, const std::string& name) {
    engine::Object& page = Part(world, parent, name, {0.0f, 0.0f, 0.5f});
    page.AddComponent<UIPage>();
    return page;
}

// Returns the popup's root, not its "content" child; screens look that child up to build into it.
// The name does more than label the object, since it also decides whether the popup pauses the
// game.
engine::Object& UIWidgets::Popup(engine::World& world, engine::Object& parent, const std::string& name) {
    engine::Object& popup = Part(world, parent, name, {0.0f, 0.0f, 0.4f});
    popup.AddComponent<UIPopup>().pausesGame = UIPopup::PausesGameByName(name);
    engine::Object& background = Part(world, popup, "background", {});
    engine::Object& dim = Part(world, background, "bg_black_gradient", {});
    // Wide enough for any window shape: the design height is 6.4 units, the backdrop 10 by 40.
    dim.GetTransform().SetLocalScale({40.0f, 10.0f, 1.0f});
    auto& image = dim.AddComponent<engine::SpriteRenderer>(UITheme::PopupBackdrop());
    image.SetSortingLayerID(UITheme::kPopupLayer);
    // Far below the orders from 0 up that the popup's panels and buttons use on the same sorting
    // layer, so the backdrop stays behind them.
    image.SetSortingOrder(-100);
    // It fades in whenever the popup opens through the transitions (which may have made it transparent).
    auto& fades = dim.AddComponent<UIEnterExitAnimations>();
    fades.objectsToMove = {dim.GetHandle()};
    using Fade = UIEnterExitAnimations::AnimationData;
    using Type = UIEnterExitAnimations::AnimationType;
    using Ease = XOL::Math::XOLEasing::EaseType;
    fades.animations = {Fade{Type::FadeInPopup, 0.0f, kBackdropFadeSeconds, "", 0.0f, Ease::EaseOutQuad},
                        Fade{Type::FadeOutPopup, 0.0f, kBackdropFadeSeconds, "", 0.0f, Ease::EaseInQuad}};
    // The backdrop takes every touch that misses the popup's own buttons, so nothing under it reacts.
    dim.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
    // The collider is one unit square and relies on the object's 40 by 10 scale to cover the whole
    // backdrop. Input layer 100 lies between the page's buttons at 0 and the popup's own at 110,
    // so the backdrop beats the first and loses to the second.
    dim.AddComponent<UIButton>().inputLayer = kBackdropInputLayer;
    // A popup is authored for the design width; on a narrower window it shrinks to fit, never grows.
    ShrinkToFit(Part(world, popup, "content", {}), UILayoutAndScaling::LayoutType::None);
    return popup;
}

// Only attaches and sets up the component that does the scaling. Each call adds another one, so
// call it once per object.
void UIWidgets::ShrinkToFit(engine::Object& object, UILayoutAndScaling::LayoutType xLayout) {
    auto& layout = object.AddComponent<UILayoutAndScaling>();
    layout.xLayout = xLayout;
    layout.scalingType = UILayoutAndScaling::ScalingType::KeepScreenSizeMin;
}

UINineSlice& UIWidgets::Panel(engine::World& world, engine::Object& parent, const std::string& name,
                              engine::Vector2 sizePx, engine::Vector2 atPx, int layer, int order,
                              const UITheme::SliceArt* art) {
    engine::Object& object = Part(world, parent, name, Px(atPx));
    // A null art means the theme's standard panel.
    return SliceOn(object, art != nullptr ? *art : UITheme::Panel(), sizePx, layer, order);
}

// The box is centred on the object, like a slice. With the default 0 by 0 box the width, height
// and pivot are all zero, which leaves the text anchored at the object's own position.
UITextField& UIWidgets::Label(engine::World& world, engine::Object& parent, const std::string& name,
                              const std::string& text, engine::Vector2 atPx, const LabelStyle& style) {
    engine::Object& object = Part(world, parent, name, Px(atPx));
    UITextField& field = object.AddComponent<UITextField>();
    field.font = UITheme::Font(world);
    field.text = text;
    field.size = style.size;
    field.style = style.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    field.color = style.color;
    field.alignment = style.anchor;
    field.width = style.box.x * kUnitsPerPixel;
    field.height = style.box.y * kUnitsPerPixel;
    field.pivot = {field.width * 0.5f, field.height * 0.5f};
    field.wordWrap = style.wrap;
    field.scaleToFit = style.fit;
    field.sortingLayerID = style.layer;
    field.sortingOrder = style.order;
    // The effects component is added only when one of the two is wanted, so a plain label goes
    // without it.
    if (style.shadow || style.outline) {
        UITextEffects& effects = object.AddComponent<UITextEffects>();
        effects.shadow = style.shadow;
        effects.outline = style.outline;
        effects.shadowColor = UITheme::kShadow;
        effects.outlineColor = UITheme::kOutline;
        // Bigger texts cast a longer shadow and take a thicker outline.
        effects.shadowOffset = std::max(2.0f, static_cast<float>(style.size) / 14.0f);
        // The minimums keep small text readable: size 28 gives a shadow offset of 2.0 and an
        // outline of 1.5 (28 / 22 is only 1.27), while size 56 gives 4.0 and about 2.5.
        effects.outlineWidth = std::max(1.5f, static_cast<float>(style.size) / 22.0f);
    }
    return field;
}

// The collider and the button component sit on the root, and the faces, icon and label are its
// children. Switching from one face to another therefore leaves the touch area, the icon and the
// text as they are.
UIButton& UIWidgets::Button(engine::World& world, engine::Object& parent, const std::string& name,
                            const std::string& text, UITheme::Tone tone, engine::Vector2 sizePx, engine::Vector2 atPx,
                            int layer, int inputLayer, UITheme::Icon icon, int textSize) {
    engine::Object& object = Part(world, parent, name, Px(atPx));
    object.AddComponent<engine::BoxCollider2D>(engine::Vector2{sizePx.x * kUnitsPerPixel, sizePx.y * kUnitsPerPixel});
    UIButton& button = object.AddComponent<UIButton>();
    button.inputLayer = inputLayer;
    engine::Object& normal = Part(world, object, "normal", {});
    SliceOn(normal, UITheme::Button(tone), sizePx, layer, 0);
    engine::Object& pressed = Part(world, object, "pressed", {});
    SliceOn(pressed, UITheme::Button(tone, true), sizePx, layer, 0);
    // The three faces lie on top of each other at the same order, so just the normal one starts
    // active.
    pressed.SetActive(false);
    engine::Object& disabled = Part(world, object, "disabled", {});
    SliceOn(disabled, UITheme::Button(UITheme::Tone::Grey), sizePx, layer, 0);
    disabled.SetActive(false);
    button.normal = normal.GetHandle();
    // Hovering shares the normal face, so it needs no object of its own.
    button.onHover = normal.GetHandle();
    button.onPressed = pressed.GetHandle();
    button.disabled = disabled.GetHandle();

    const bool hasIcon = icon != UITheme::Icon::Count;
    // The icon takes 62 percent of the height up to 56 pixels: a button 80 high gets 49.6, and the
    // cap applies from a height of about 91.
    const float iconSize = std::min(sizePx.y * 0.62f, 56.0f);
    float labelX = 0.0f;
    if (hasIcon) {
        // With a text, the icon's left edge lies 18 pixels inside the button; alone, it is
        // centred. On a 300 by 80 button its centre is at -150 + 24.8 + 18 = -107.2, so it covers
        // -132 to -82.4.
        const float iconX = text.empty() ? 0.0f : -sizePx.x * 0.5f + iconSize * 0.5f + 18.0f;
        Icon(world, object, "icon", icon, iconSize, {iconX, 3.0f}, layer, 11);
        labelX = text.empty() ? 0.0f : iconSize * 0.5f;
    }
    if (!text.empty()) {
        LabelStyle style;
        style.size = textSize;
        style.layer = layer;
        style.order = 10;
        // The 40 pixels go with the label's shift of half an icon. On the same 300 by 80 button
        // the box is 210.4 wide around 24.8, from -80.4 to 130: 2 pixels clear of the icon and 20
        // from the right edge. Change the icon's inset and these numbers must follow.
        style.box = {sizePx.x - (hasIcon ? iconSize + 40.0f : 28.0f), sizePx.y - 16.0f};
        // A text too long for the box is scaled down instead of running over the icon or the edge.
        style.fit = true;
        Label(world, object, "label", text, {labelX, 3.0f}, style);  // a little up: the face's lip is below
    }
    return button;
}

engine::SpriteRenderer& UIWidgets::Icon(engine::World& world, engine::Object& parent, const std::string& name,
                                        UITheme::Icon icon, float sizePx, engine::Vector2 atPx, int layer, int order) {
    engine::Object& object = Part(world, parent, name, Px(atPx));
    const float scale = sizePx / kArtIconPixels;
    object.GetTransform().SetLocalScale({scale, scale, 1.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(UITheme::IconSprite(icon));
    renderer.SetSortingLayerID(layer);
    renderer.SetSortingOrder(order);
    return renderer;
}

// The children must be called "track" and "fill", because SetBarFill looks for exactly those names
// and does nothing if either is missing.
engine::Object& UIWidgets::Bar(engine::World& world, engine::Object& parent, const std::string& name,
                               engine::Vector2 sizePx, engine::Vector2 atPx, UITheme::Tone tone, float fraction,
                               int layer) {
    engine::Object& bar = Part(world, parent, name, Px(atPx));
    engine::Object& track = Part(world, bar, "track", {});
    SliceOn(track, UITheme::BarTrack(), sizePx, layer, 1);
    // The fill grows from the track's left end, inside its rim.
    const engine::Vector2 inner{sizePx.x - 6.0f, sizePx.y - 6.0f};
    // The object sits at the left end of the inner area, 3 pixels in from the track's edge, and
    // stays there whatever the fraction.
    engine::Object& fill = Part(world, bar, "fill", Px({-inner.x * 0.5f, 0.0f}));
    UINineSlice& slice = SliceOn(fill, UITheme::BarFill(tone), inner, layer, 2);
    // Replaces the centred pivot from SliceOn: with zero in x, a change of width moves only the
    // right end. SetBarFill can then set the width alone.
    slice.pivot = {0.0f, slice.height * 0.5f};
    SetBarFill(bar, fraction);
    return bar;
}

void UIWidgets::SetBarFill(engine::Object& bar, float fraction) {
    engine::Object* track = bar.Find("track");
    engine::Object* fill = bar.Find("fill");
    UINineSlice* trackSlice = track != nullptr ? track->GetComponent<UINineSlice>() : nullptr;
    UINineSlice* fillSlice = fill != nullptr ? fill->GetComponent<UINineSlice>() : nullptr;
    if (trackSlice == nullptr || fillSlice == nullptr) {
        return;
    }
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // The same 6 pixels that Bar takes off for the rim; the two must change together.
    const float full = trackSlice->width - 6.0f * kUnitsPerPixel;
    // A rounded fill is never narrower than it is high, so a small amount still reads as a pill.
    fillSlice->width = std::max(full * f, fillSlice->height);
    // At zero the minimum width would still show a pill, so the fill is switched off instead.
    fill->SetActive(f > 0.0f);
}

// ---- Flyers -------------------------------------------------------------------------------------------

namespace {

// The alpha of every text, image and sprite under the object, each keeping its own colour.
// An animated fade runs this every frame: the lists live in buffers kept between calls (nothing it calls
// fades again, so one set of buffers serves).
void SetAlpha(engine::Object& target, float alpha) {
    // The alpha replaces the old one and is not multiplied in: a part designed half transparent
    // becomes fully opaque when a fade reaches 1.
    thread_local std::vector<UITextField*> fields;
    thread_local std::vector<UINineSlice*> slices;
    thread_local std::vector<engine::SpriteRenderer*> sprites;
    target.GetComponentsInChildren(fields, true);
    for (UITextField* field : fields) {
        field->color.a = alpha;
        // The field's colour is the setting and the mesh is what is drawn, so an existing mesh is
        // recoloured directly. Without one, the field just keeps the new alpha.
        if (engine::TextMesh* mesh = field->TextMesh()) {
            mesh->SetColor(field->color);
        }
    }
    target.GetComponentsInChildren(slices, true);
    for (UINineSlice* slice : slices) {
        slice->color.a = alpha;
        slice->ApplyParameters();
    }
    target.GetComponentsInChildren(sprites, true);
    for (engine::SpriteRenderer* sprite : sprites) {
        engine::Color c = sprite->GetColor();
        c.a = alpha;
        sprite->SetColor(c);
    }
}

}  // namespace

// An inactive root is left alone, because switching on a child under an inactive parent would not
// wake it.
void UIWidgets::WakeHidden(engine::Object& root, const engine::Object* keepAsleep) {
    if (&root == keepAsleep || !root.ActiveInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Object& child = root.Child(i);
        // Checked here as well as at the top of the call, since by then a hidden child would
        // already have been switched on.
        if (&child == keepAsleep) {
            continue;
        }
        if (child.ActiveSelf()) {
            WakeHidden(child, keepAsleep);
        } else {
            child.SetActive(true);
            // The child stays on while its own children are visited, otherwise hidden parts inside
            // hidden parts would never become active in the hierarchy. For a hidden A holding a
            // hidden B the order is A on, B on, B off, A off.
            WakeHidden(child, keepAsleep);
            child.SetActive(false);
        }
    }
}

const char* UIWidgets::AlphaProperty() {
    // The static makes the registration happen once, on the first call. Clips should take the name
    // from this function rather than spell it out, so that the property exists before they use it.
    static const bool registered = engine::Animation::RegisterProperty("UIWidgets.alpha", &SetAlpha);
    (void)registered;
    return "UIWidgets.alpha";
}

// The clip plays on the "anim" child and not on the flyer itself, so its moves are relative and
// the flyer's own position stays free for placing each copy.
UIFlyer& UIWidgets::TextFlyer(engine::World& world, engine::Object& parent, const std::string& name,
                              const LabelStyle& style, float seconds) {
    engine::Object& object = Part(world, parent, name, {});
    object.SetActive(false);  // a template: only its copies wake and play
    UIFlyer& flyer = object.AddComponent<UIFlyer>();
    engine::Object& body = Part(world, object, "anim", {});
    // Dynamic, so that the text follows the clip's moves and scales every frame.
    Label(world, body, "text", "", {}, style).dynamic = true;

    const float pop = 0.22f;
    // Keeps the key times in rising order: a request for 0.1 seconds would put the last key before
    // the end of the pop at 0.22, so the clip lasts at least 0.42 seconds.
    const float rise = std::max(seconds, pop + 0.2f);
    // Holding the last frame matters, because it has alpha 0: the text stays invisible after the
    // clip ends instead of jumping back.
    engine::AnimationClip clip("FlyerPop", engine::AnimationClip::WrapMode::ClampForever);
    const engine::AnimationCurve scale({{0.0f, 0.2f}, {pop * 0.7f, 1.18f}, {pop, 1.0f}, {rise, 1.0f}});
    clip.SetCurve("", "localScale.x", scale);
    clip.SetCurve("", "localScale.y", scale);
    // The text stays put during the pop, then climbs 0.6 units, or 60 design pixels. With the
    // default 1.4 seconds it is fully opaque from 0.11 to 0.84 and fades out over the rest.
    clip.SetCurve("", "localPosition.y", engine::AnimationCurve({{0.0f, 0.0f}, {pop, 0.0f}, {rise, 0.6f}}));
    clip.SetCurve("", AlphaProperty(),
                  engine::AnimationCurve({{0.0f, 0.0f}, {pop * 0.5f, 1.0f}, {rise * 0.6f, 1.0f}, {rise, 0.0f}}));
    engine::Animation& animation = body.AddComponent<engine::Animation>();
    animation.AddClip(std::move(clip));
    return flyer;
}

// Looks the text up by path, so it works on a copy as well as on the template. The path must match
// the names used in TextFlyer; otherwise the result is null.
UITextField* UIWidgets::FlyerText(UIFlyer& flyer) {
    engine::Object* text = flyer.GetObject().Find("anim/text");
    return text != nullptr ? text->GetComponent<UITextField>() : nullptr;
}
