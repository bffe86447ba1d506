/*
 * Builds the shared menu popups in code: two questions, a single-button notice, a feedback popup,
 * a plain message and a loading ring. Each builder starts from GenericPopup, hangs the panel,
 * texts and buttons under the popup's content child, and adds the component that runs it to the
 * popup itself. Buttons bound here send their release to the popup object by message name. Child
 * and message names are plain strings, so renaming one means changing every place that looks it up
 * or answers it.
 */
#include "ui/menus/root/GenericPopupScreens.h"

#include "ui/menus/root/UILoadingPopup.h"
#include "ui/menus/root/UIMsgPopup.h"
#include "ui/menus/root/UISingleButtonPopup.h"

#include "ui/race/RewardArt.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "data/KorvaneDataLoader.h"

#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using engine::Vector2;
using Style = UIWidgets::LabelStyle;

constexpr int kLayer = UITheme::kPopupLayer;
constexpr Vector2 kButtonSize{230.0f, 82.0f};

// Without a data loader the key itself is shown, so a button still reads "cancel" or "ok". The
// builders call this once per button, so the caption keeps the language of the moment the popup
// was built.
std::string Translated(std::string_view key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
}

// Makes an object with nothing to draw, used as a parent or as a position marker. The position is
// in pixels relative to the parent.
engine::Object& Group(engine::World& w, engine::Object& parent, const std::string& name, Vector2 atPx) {
    engine::Object& group = w.CreateObject(name, &parent);
    group.SetLayer(engine::PhysicsLayers::kUI);
    group.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    return group;
}

// Popups opened through the transitions and the loading popup let the game run; the pause count stays the
// opener's.
engine::Object& GenericPopup(engine::World& w, engine::Object& parent, const std::string& name) {
    engine::Object& popup = UIWidgets::Popup(w, parent, name);
    popup.GetComponent<UIPopup>()->pausesGame = false;
    return popup;
}

// The message of a popup: wrapped inside its box and shrunk to fit it, so that a long translation stays
// inside the panel.
UITextField& Message(engine::World& w, engine::Object& content, const std::string& name, Vector2 atPx, Vector2 box,
                     int size = 30) {
    Style style;
    style.size = size;
    style.box = box;
    style.wrap = true;
    style.fit = true;
    style.layer = kLayer;
    style.order = 6;
    return UIWidgets::Label(w, content, name, "", atPx, style);
}

// Unlike Message, this asks for no wrapping, so a long title relies on fit to stay within the
// given width.
UITextField& Title(engine::World& w, engine::Object& content, const std::string& name, Vector2 atPx, float width) {
    Style style;
    style.size = 40;
    style.color = UITheme::kGold;
    style.outline = true;
    style.box = {width, 56.0f};
    style.fit = true;
    style.layer = kLayer;
    style.order = 6;
    return UIWidgets::Label(w, content, name, "", atPx, style);
}

// A button whose label is the child "TextField", as the openers address it.
UIButton& LabelledButton(engine::World& w, engine::Object& content, const std::string& name, const std::string& text,
                         UITheme::Tone tone, Vector2 atPx) {
    // The button's own caption is left empty because the text goes into the child made below,
    // where LabelOf finds it by name.
    UIButton& button = UIWidgets::Button(w, content, name, "", tone, kButtonSize, atPx, kLayer, UIWidgets::kPopupInputLayer);
    Style style;
    style.size = 30;
    // Leaves a margin inside the 230 by 82 button: the text gets 202 by 66 pixels, and fit shrinks
    // a longer translation to that.
    style.box = {kButtonSize.x - 28.0f, kButtonSize.y - 16.0f};
    style.fit = true;
    style.layer = kLayer;
    style.order = 10;
    UIWidgets::Label(w, button.GetObject(), "TextField", text, {0.0f, 3.0f}, style);  // above the face's lip
    return button;
}

// Null when the child or its text component is absent, so callers test the result before taking a
// handle from it.
UITextField* LabelOf(UIButton& button) {
    engine::Object* label = button.GetObject().Find("TextField");
    return label != nullptr ? label->GetComponent<UITextField>() : nullptr;
}

// Spots spread over the panel for the popup's fireworks.
void FireworksSpots(engine::World& w, engine::Object& popup, Vector2 sizePx) {
    engine::Object& spots = Group(w, popup, "fireworks", {0.0f, 20.0f});
    // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it from one spot to the
    // next keeps the spots from lining up in spokes.
    const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    const int count = UISingleButtonPopup::kFireworks;
    for (int i = 0; i < count; ++i) {
        // The square root spreads the spots evenly by area instead of crowding them at the centre.
        // The half step keeps r above 0 and below 1: with a count of 8, the first spot would get
        // sqrt(0.5 / 8) = 0.25 and the last sqrt(7.5 / 8), about 0.97.
        const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        const float a = golden * static_cast<float>(i);
        // Half the size on each axis stretches the unit disc into an ellipse: a size of 700 by 420
        // keeps spots within 350 pixels sideways and 210 up or down from the group.
        Group(w, spots, "spot" + std::to_string(i), {0.5f * sizePx.x * r * std::cos(a), 0.5f * sizePx.y * r * std::sin(a)});
    }
}

}  // namespace

void GenericPopupScreens::BuildAll(engine::World& w, engine::Object& parent) {
    BuildQuestionPopup(w, parent, "SinglePopup");
    BuildQuestionPopup(w, parent, "AreYouSurePopup");
    BuildSingleButtonPopup(w, parent);
    BuildFeedbackPopup(w, parent);
    BuildMessagePopup(w, parent);
    BuildLoadingPopup(w, parent);
}

engine::Object& GenericPopupScreens::BuildQuestionPopup(engine::World& w, engine::Object& parent, const char* name) {
    engine::Object& popup = GenericPopup(w, parent, name);
    // UIWidgets::Popup has to supply this child, since the result of Find is dereferenced at once.
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {620.0f, 360.0f}, {0.0f, 0.0f}, kLayer, 0);
    Message(w, content, "popupTextField", {0.0f, 52.0f}, {540.0f, 170.0f});
    // The button positions are 270 pixels apart and each button is 230 wide, which leaves a gap of
    // 40.
    UIButton& cancel = LabelledButton(w, content, "CancelButton", Translated("cancel"), UITheme::Tone::Red, {-135.0f, -112.0f});
    UIButton& ok = LabelledButton(w, content, "OkButton", Translated("ok"), UITheme::Tone::Green, {135.0f, -112.0f});

    auto& component = popup.AddComponent<UISingleButtonPopup>();
    // Only the OK label is handed to the component; the cancel label is not.
    if (UITextField* label = LabelOf(ok)) {
        component.tfOk = label->HandleAs<UITextField>();
    }
    // The opener binds OK; cancel closes here, and the opener only unhooks itself.
    ok.onReleaseEvent.AddTarget(popup, "Signal_OnOkRelease");
    cancel.onReleaseEvent.AddTarget(popup, "Signal_OnCancelRelease");
    return popup;
}

engine::Object& GenericPopupScreens::BuildSingleButtonPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = GenericPopup(w, parent, "SingleButtonPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {580.0f, 330.0f}, {0.0f, 0.0f}, kLayer, 0);
    Message(w, content, "popupTextField", {0.0f, 45.0f}, {500.0f, 160.0f});
    UIButton& ok = LabelledButton(w, content, "OkButton", Translated("ok"), UITheme::Tone::Green, {0.0f, -100.0f});
    // The spots hang from the popup rather than from content, and their area is larger than the
    // 580 by 330 panel.
    FireworksSpots(w, popup, {700.0f, 420.0f});

    auto& component = popup.AddComponent<UISingleButtonPopup>();
    if (UITextField* label = LabelOf(ok)) {
        component.tfOk = label->HandleAs<UITextField>();
    }
    // The component type is that of the question popups, but this button sends a different
    // message, so the two kinds of OK are handled apart.
    ok.onReleaseEvent.AddTarget(popup, "Signal_OnOkSingleButtonRelease");
    return popup;
}

engine::Object& GenericPopupScreens::BuildFeedbackPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = GenericPopup(w, parent, "SingleButtonFeedbackPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {620.0f, 400.0f}, {0.0f, 0.0f}, kLayer, 0);
    UIWidgets::Icon(w, content, "star", UITheme::Icon::Star, 84.0f, {0.0f, 200.0f}, kLayer, 5);
    Title(w, content, "titletText", {0.0f, 110.0f}, 540.0f);
    UITextField& description = Message(w, content, "descriptionTextField", {0.0f, 10.0f}, {540.0f, 130.0f}, 28);
    // Set afterwards because Message takes no colour.
    description.color = UITheme::kTextDim;
    UIButton& resume = LabelledButton(w, content, "ResumeButton", Translated("ok"), UITheme::Tone::Green, {0.0f, -128.0f});
    FireworksSpots(w, popup, {720.0f, 460.0f});

    // Its button is bound by the transitions when they open it; the back key presses that button.
    auto& component = popup.AddComponent<UIMsgPopup>();
    component.descriptionText = description.HandleAs<UITextField>();
    if (UITextField* label = LabelOf(resume)) {
        component.okButtonText = label->HandleAs<UITextField>();
    }
    return popup;
}

engine::Object& GenericPopupScreens::BuildMessagePopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = GenericPopup(w, parent, "MsgPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {580.0f, 330.0f}, {0.0f, 0.0f}, kLayer, 0);
    UITextField& description = Message(w, content, "descriptionText", {0.0f, 45.0f}, {500.0f, 160.0f});
    UIButton& resume = LabelledButton(w, content, "ResumeButton", Translated("ok"), UITheme::Tone::Green, {0.0f, -100.0f});

    auto& component = popup.AddComponent<UIMsgPopup>();
    component.descriptionText = description.HandleAs<UITextField>();
    if (UITextField* label = LabelOf(resume)) {
        component.okButtonText = label->HandleAs<UITextField>();
    }
    // Unlike the feedback popup, this one binds its button while it is built, so an opener need
    // not add a target for the release to reach the popup.
    resume.onReleaseEvent.AddTarget(popup, "Signal_OnResumeButtonRelease");
    return popup;
}

// Has no button, so nothing built here lets the player dismiss it; closing is left to code.
engine::Object& GenericPopupScreens::BuildLoadingPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = GenericPopup(w, parent, "LoadingPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {230.0f, 230.0f}, {0.0f, 0.0f}, kLayer, 0);
    // A ring of dots, brighter towards the head, that turns as a whole; the coin at its centre is the
    // purchase the request is for.
    engine::Object& icon = Group(w, content, "icon_purchase", {0.0f, 6.0f});
    constexpr int kDots = 12;
    constexpr float kRadiusPx = 66.0f;
    for (int i = 0; i < kDots; ++i) {
        // Twelve dots stand 30 degrees apart: dot 3 is at 90 degrees, which puts it at (0, 66)
        // pixels from the ring's centre.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(kDots);
        // Falls from 1 at dot 0 to 1/12 at dot 11 and does not reach 0. The size then runs from 40
        // down to about 25.3 pixels and the alpha from 1 down to about 0.27, so the tail stays
        // visible.
        const float fade = static_cast<float>(kDots - i) / static_cast<float>(kDots);  // the head leads clockwise
        const float size = 24.0f + 16.0f * fade;
        engine::SpriteRenderer& dot = RewardArt::IconObject(w, icon, "dot" + std::to_string(i), RewardArt::Bulb(true), size,
                                                            {kRadiusPx * std::cos(a), kRadiusPx * std::sin(a)}, kLayer, 4);
        dot.SetColor({1.0f, 1.0f, 1.0f, 0.2f + 0.8f * fade});
    }
    // A child of content, not of the ring, so the coin stays upright when the ring turns. It
    // repeats the ring's offset to stay centred, and its order 5 puts it above the dots at 4.
    UIWidgets::Icon(w, content, "coin", UITheme::Icon::Coin, 60.0f, {0.0f, 6.0f}, kLayer, 5);
    Message(w, content, "popupTextField", {0.0f, -94.0f}, {200.0f, 28.0f}, 20);
    popup.AddComponent<UILoadingPopup>();
    return popup;
}
