/*
 * Builds the object trees of three popups: the prize wheel, the prize won, and the offer of more
 * spins. Each builder starts from a UIWidgets popup, lays panels, labels, sprites and buttons
 * under its "content" child, adds the component that runs the screen, then ties button releases to
 * messages sent to the popup object. The wheel also gets colliders, bodies and hinges, so its
 * turning and the pointer's flicks come from physics. UIWheelPopup looks its parts up by path, so
 * object names and nesting matter as much as positions.
 */
#include "ui/race/WheelScreens.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UINoMoreSpinsPopup.h"
#include "ui/race/UIWheelActiveElement.h"
#include "ui/race/UIWheelArrow.h"
#include "ui/race/UIWheelFeedbackPopup.h"
#include "ui/race/UIWheelItem.h"
#include "ui/race/UIWheelPopup.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "core/FiniteStateMachine.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using uirace::detail::Group;
using uirace::detail::Text;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;
using Prize = gamedata::WheelPrize;
// Everything drawn here shares this one layer, so only the sorting orders decide what covers what.
constexpr int kLayer = UITheme::kPopupLayer;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// A solid shape of the wheel's own plane layer, on a child of its own so it is never drawn or pressed.
void Peg(engine::World& w, engine::Object& parent, const char* name, Vector2 atPx, float radiusPx) {
    engine::Object& peg = w.CreateObject(name, &parent);
    peg.SetLayer(WheelScreens::kPhysicsLayer);
    peg.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    // The radius needs the pixel-to-unit factor by hand, as the collider does not go through Px()
    // like the position above.
    peg.AddComponent<engine::CircleCollider2D>(radiusPx * UIWidgets::kUnitsPerPixel);
}

// Gives an object two child groups, "on" and "off", and starts it unlit by hiding "on". The glow
// is drawn one order above the bulb. The "off" group is made even when there is no unlit sprite,
// so slices and pins have the same structure for UIWheelActiveElement.
void Light(engine::World& w, engine::Object& light, const engine::Sprite& lit, float litPx, const engine::Sprite* unlit,
           float unlitPx, int order) {
    engine::Object& on = Group(w, light, "on", {0.0f, 0.0f});
    RewardArt::IconObject(w, on, "glow", lit, litPx, {0.0f, 0.0f}, kLayer, order + 1);
    on.SetActive(false);
    engine::Object& off = Group(w, light, "off", {0.0f, 0.0f});
    if (unlit != nullptr) {
        RewardArt::IconObject(w, off, "bulb", *unlit, unlitPx, {0.0f, 0.0f}, kLayer, order);
    }
    light.AddComponent<UIWheelActiveElement>();
}

// Fills the disc with its eight slices, numbered clockwise. Every slice object sits at the disc's
// centre and is only rotated, so its glow, icons and amount are placed along its own up axis and
// turn with the disc.
void Slices(engine::World& w, engine::Object& disc) {
    engine::Object& slices = Group(w, disc, "slices", {0.0f, 0.0f});
    for (int i = 0; i < UIWheelPopup::kSlices; ++i) {
        // Slice i is centred at 67.5 - 45 i degrees; its object turns so that its up points there.
        engine::Object& slice = Group(w, slices, "slice" + std::to_string(i), {0.0f, 0.0f});
        // Up is at 90 degrees, hence the -90: slice 0 gets -22.5 and points to 67.5, slice 1 gets
        // -67.5 and points to 22.5. With the disc at angle 0 the pointer at the top is on the
        // border of slices 7 and 0; a turn of 22.5 degrees counter-clockwise brings the middle of
        // slice 0 under it. UIWheelPopup::SliceAtAngle has to agree with this layout.
        slice.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 67.5f - 45.0f * static_cast<float>(i) - 90.0f});
        Light(w, slice, RewardArt::SliceLight(), 2.0f * 190.0f, nullptr, 0.0f, 3);
        engine::Object& icons = Group(w, slice, "icons", {0.0f, 92.0f});
        // The six icons of a slice lie on the same spot, 92 pixels out from the centre, so they
        // overlap if more than one is shown. Each carries its prize in a UIWheelItem.
        for (Prize prize : {Prize::Car, Prize::Coin, Prize::Diamond, Prize::Fuel, Prize::ExtraSpin, Prize::FuelFreeze}) {
            engine::SpriteRenderer& icon = RewardArt::IconObject(w, icons, std::string(gamedata::NameOf(prize)),
                                                                RewardArt::WheelPrizeSprite(prize), 58.0f, {0.0f, 0.0f},
                                                                kLayer, 6);
            icon.GetObject().AddComponent<UIWheelItem>(prize);
        }
        // The amount is written further out than the icon, 138 pixels against 92, and one order
        // above it.
        Style amount;
        amount.size = 20;
        amount.outline = true;
        amount.layer = kLayer;
        amount.order = 7;
        amount.box = {90.0f, 26.0f};
        amount.fit = true;
        UIWidgets::Label(w, slice, "text", "", {0.0f, 138.0f}, amount);
    }
}

// Sets the 24 pins around the disc, each with a light and a collider that can push the pointer
// aside.
void Pins(engine::World& w, engine::Object& disc) {
    engine::Object& dots = Group(w, disc, "dots", {0.0f, 0.0f});
    for (int n = 0; n < UIWheelPopup::kDots; ++n) {
        // Pins go clockwise in steps of 15 degrees, 24 of them closing the circle. Every third one
        // marks a slice border: pin 2 is at 45 degrees, between slices 0 and 1, and pin 23 at
        // -270, which is the top.
        const float a = (75.0f - 15.0f * static_cast<float>(n)) * kDeg;
        engine::Object& pin = Group(w, dots, WheelScreens::kPinPrefix + std::to_string(n),
                                    {WheelScreens::kPinRadius * std::cos(a), WheelScreens::kPinRadius * std::sin(a)});
        Light(w, pin, RewardArt::Bulb(true), 30.0f, &RewardArt::Bulb(false), 30.0f, 8);
        Peg(w, pin, "peg", {0.0f, 0.0f}, 5.0f);
    }
}

// Builds the wheel from a fixed base, a turning disc and a hinged pointer. What must not turn,
// such as the shadow, the anchors and the rim, hangs from "wheel"; what must turn hangs from
// "inner".
void Wheel(engine::World& w, engine::Object& content) {
    engine::Object& wheel = Group(w, content, "wheel", {-168.0f, -28.0f});
    // The scale applies to all children, so pixel sizes below are those before scaling.
    wheel.GetTransform().SetLocalScale({WheelScreens::kWheelScale, WheelScreens::kWheelScale, 1.0f});
    RewardArt::IconObject(w, wheel, "shadow", RewardArt::Glow(), 470.0f, {0.0f, 0.0f}, kLayer, 0)
        .SetColor({0.6f, 0.75f, 1.0f, 0.5f});
    Group(w, wheel, "bg_label", {190.0f, 0.0f});  // at the rim: the drag area's radius
    Group(w, wheel, "centerRef", {0.0f, 0.0f});
    Group(w, wheel, "wheelAnchor", {0.0f, 0.0f});
    // Same place as "red_arrow" below; move the two together.
    Group(w, wheel, "arrowAnchor", {0.0f, 202.0f});

    engine::Object& disc = Group(w, wheel, "inner", {0.0f, 0.0f});
    auto& art = disc.AddComponent<engine::SpriteRenderer>(RewardArt::WheelDisc());
    // Drawing order from back to front: shadow 0, disc 2, slice glow 4, icons 6, amounts 7, bulbs
    // 8, their glow 9, hub 10, rim 11, pointer 12.
    art.SetSortingLayerID(kLayer);
    art.SetSortingOrder(2);
    auto& body = disc.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetMass(1.0f);
    // Without drag the motor alone sets how the disc slows, apart from the pins' knocks on the
    // pointer; the even deceleration of a spin counts on that.
    body.SetAngularDrag(0.0f);
    auto& hinge = disc.AddComponent<engine::HingeJoint2D>();
    hinge.SetUseMotor(true);
    // The motor starts at speed 0 with its full torque, which holds the disc still until a spin
    // sets a speed.
    hinge.SetMotor({0.0f, UIWheelPopup::kMotorTorque});
    Slices(w, disc);
    Pins(w, disc);
    RewardArt::IconObject(w, disc, "hub", RewardArt::WheelHub(), 76.0f, {0.0f, 0.0f}, kLayer, 10);

    RewardArt::IconObject(w, wheel, "frame", RewardArt::WheelRim(), 380.0f, {0.0f, 0.0f}, kLayer, 11);

    // The pointer hangs from its hinge above the rim; its tip reaches in among the pins.
    engine::Object& arrow = Group(w, wheel, "red_arrow", {0.0f, 202.0f});
    RewardArt::IconObject(w, arrow, "art", RewardArt::WheelPointer(), 70.0f, {0.0f, -16.0f}, kLayer, 12);
    // The tip's centre is 202 - 26 = 176 pixels above the wheel's centre while the pointer hangs
    // straight.
    Peg(w, arrow, "tip", {0.0f, -26.0f}, 6.0f);  // just inside the pins: a pin flicks it about 30 degrees
    auto& pointer = arrow.AddComponent<engine::Rigidbody2D>();
    pointer.SetGravityScale(0.0f);
    pointer.SetMass(1.0f);
    arrow.AddComponent<engine::HingeJoint2D>();
    arrow.AddComponent<UIWheelArrow>();
}

// Sets up the four states of the wheel, each with the messages for entering, running and leaving
// it. The names are plain strings, so a handler renamed in UIWheelPopup::kMessages must be renamed
// here too; the compiler does not link the two.
FiniteStateMachine& States(engine::Object& popup) {
    auto& machine = popup.AddComponent<FiniteStateMachine>();
    machine.states = {{0, "OnRotateDotsEnter", "OnRotateDotsExec", "OnRotateDotsExit"},
                      {1, "OnSpinEnter", "OnSpinExec", "OnSpinExit"},
                      {2, "OnEndSpinEnter", "OnEndSpinExec", "OnEndSpinExit"},
                      {3, "OnCollectRewardEnter", "OnCollectRewardExec", "OnCollectRewardExit"}};
    machine.startState = 0;
    return machine;
}

// A button with a diamond and the price written in its "tfTextfield".
UIButton& PriceButton(engine::World& w, engine::Object& parent, const char* name, Vector2 sizePx, Vector2 atPx) {
    UIButton& button = UIWidgets::Button(w, parent, name, "", UITheme::Tone::Blue, sizePx, atPx, kLayer,
                                         UIWidgets::kPopupInputLayer);
    // The diamond's centre is 40 pixels in from the left edge: on a button 200 wide, x is -60. The
    // price is shifted 16 to the right to make room.
    UIWidgets::Icon(w, button.GetObject(), "diamond", UITheme::Icon::Diamond, 44.0f, {-sizePx.x * 0.5f + 40.0f, 3.0f},
                    kLayer, 11);
    Style price = Text(32, kLayer);
    price.order = 10;
    UIWidgets::Label(w, button.GetObject(), "tfTextfield", "", {16.0f, 3.0f}, price);
    return button;
}

}  // namespace

// Builds the wheel popup: the wheel on the left, the card with the spin controls on the right,
// then the component, its state machine and the signals.
engine::Object& WheelScreens::BuildWheelPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "WheelPopup");
    engine::Object& content = *popup.Find("content");
    Wheel(w, content);

    // The side card: the title, the spins left, the spin button and the offer of more spins.
    UIWidgets::Panel(w, content, "card", {336.0f, 470.0f}, {262.0f, -20.0f}, kLayer, 0);
    // Children of this group count x from the card's middle, so the spin button uses 0, while the
    // buy and close buttons hang from "content" and need the full 262 and 412.
    engine::Object& texts = Group(w, content, "texts", {262.0f, 0.0f});
    UIWidgets::Label(w, texts, "tfTitle", "", {0.0f, 166.0f}, Text(38, kLayer, UITheme::kGold, true));
    UIWidgets::Label(w, texts, "tfStill", "", {0.0f, 112.0f}, Text(22, kLayer, UITheme::kTextDim));
    RewardArt::IconObject(w, texts, "spinIcon", RewardArt::SpinIcon(), 54.0f, {-40.0f, 64.0f}, kLayer, 5);
    Style remaining = Text(52, kLayer, UITheme::kText, true);
    // Anchored at its left so that a longer number grows away from the spin icon, whose right edge
    // is at -40 + 27 = -13.
    remaining.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, texts, "spinRemaining", "0", {-4.0f, 62.0f}, remaining);
    UIButton& spin = UIWidgets::Button(w, texts, "SpinButton", "Spin", UITheme::Tone::Green, {250.0f, 92.0f},
                                       {0.0f, -28.0f}, kLayer, UIWidgets::kPopupInputLayer, UITheme::Icon::Count, 44);
    UIWidgets::Label(w, texts, "tfExtraSpin", "", {0.0f, -112.0f}, Text(22, kLayer, UITheme::kTextDim));
    UIButton& buy = PriceButton(w, content, "ExtraSpinButton", {200.0f, 72.0f}, {262.0f, -186.0f});
    UIButton& close = UIWidgets::Button(w, content, "CloseButton", "", UITheme::Tone::Red, {64.0f, 64.0f},
                                        {412.0f, 226.0f}, kLayer, UIWidgets::kPopupInputLayer, UITheme::Icon::ArrowLeft);

    // Added once the wheel, texts and buttons exist, since the component looks for its parts when
    // it wakes.
    auto& wheel = popup.AddComponent<UIWheelPopup>();
    for (gamedata::CarId car : {gamedata::CarId::Car_4_europe, gamedata::CarId::Car_4_oriental,
                                gamedata::CarId::Car_4_muscle, gamedata::CarId::Car_4_american}) {
        wheel.carIcons.push_back({car, RewardArt::CarIcon()});
    }
    States(popup);
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    // The popup's own show and hide run the enter and exit of the wheel. Targets are message names
    // that UIWheelPopup::kMessages must list.
    frame.onShow.AddTarget(popup, "Signal_OnEnter");
    frame.onHide.AddTarget(popup, "Signal_OnExit");
    spin.onReleaseEvent.AddTarget(popup, "Signal_OnSpinWheelRelease");
    buy.onReleaseEvent.AddTarget(popup, "Signal_OnExtraSpinRelease");
    close.onReleaseEvent.AddTarget(popup, "Signal_OnCloseRelease");
    return popup;
}

// Builds the popup that shows the prize, with a button to collect it and one to share it.
engine::Object& WheelScreens::BuildFeedbackPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "WheelFeedbackPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {500.0f, 380.0f}, {0.0f, -10.0f}, kLayer, 0);
    UIWidgets::Label(w, content, "greatText", "", {0.0f, 128.0f}, Text(44, kLayer, UITheme::kGold, true));
    UIWidgets::Label(w, content, "youWinText", "", {0.0f, 78.0f}, Text(26, kLayer, UITheme::kTextDim));
    RewardArt::IconObject(w, content, "glow", RewardArt::Glow(), 240.0f, {0.0f, -8.0f}, kLayer, 2);
    Style amount = Text(60, kLayer, UITheme::kText, true);
    // Anchored at its right, so a longer amount grows to the left and never into the icon, whose
    // left edge is at 108 - 48 = 60.
    amount.anchor = engine::TextAnchor::MiddleRight;
    UIWidgets::Label(w, content, "numText", "", {-12.0f, -10.0f}, amount);
    RewardArt::IconObject(w, content, "icon", RewardArt::SpinIcon(), 96.0f, {108.0f, 0.0f}, kLayer, 6);
    UIButton& collect = UIWidgets::Button(w, content, "CollectButton", "Collect", UITheme::Tone::Green, {210.0f, 78.0f},
                                          {-114.0f, -136.0f}, kLayer, UIWidgets::kPopupInputLayer);
    UIButton& share = UIWidgets::Button(w, content, "ShareButton", "Share", UITheme::Tone::Blue, {210.0f, 78.0f},
                                        {114.0f, -136.0f}, kLayer, UIWidgets::kPopupInputLayer);
    UIWidgets::Icon(w, share.GetObject(), "FBIcon", UITheme::Icon::GuestAvatar2, 40.0f, {-74.0f, 3.0f}, kLayer, 12);
    // Same spot and order as "FBIcon", but greyed and 60% opaque, so the two overlap if both are
    // shown.
    UIWidgets::Icon(w, share.GetObject(), "FBIconGhost", UITheme::Icon::GuestAvatar4, 40.0f, {-74.0f, 3.0f}, kLayer, 12)
        .SetColor({0.6f, 0.6f, 0.6f, 0.6f});
    uirace::detail::FireworksSpots(w, content, "fireworks", UIWheelPopup::kPrizeFireworks, {0.0f, 60.0f}, {600.0f, 400.0f});
    popup.AddComponent<UIWheelFeedbackPopup>();
    collect.onReleaseEvent.AddTarget(popup, "Signal_OnOkRelease");
    share.onReleaseEvent.AddTarget(popup, "Signal_OnShareRelease");
    return popup;
}

// Builds the popup that offers another spin for diamonds, or lets the player skip it.
engine::Object& WheelScreens::BuildNoMoreSpinsPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "NoMoreSpinsPopup");
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {520.0f, 400.0f}, {0.0f, -10.0f}, kLayer, 0);
    UIWidgets::Label(w, content, "popupTitle", "", {0.0f, 142.0f}, Text(38, kLayer, UITheme::kGold, true));
    Style body = Text(24, kLayer, UITheme::kTextDim);
    // Wrapping in a box of 440 keeps a long text inside the panel, which is 520 wide.
    body.wrap = true;
    body.box = {440.0f, 70.0f};
    UIWidgets::Label(w, content, "popupTextField", "", {0.0f, 80.0f}, body);
    RewardArt::IconObject(w, content, "spinIcon", RewardArt::SpinIcon(), 84.0f, {-150.0f, -10.0f}, kLayer, 5);
    Style offer = Text(26, kLayer);
    offer.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, content, "tfExtraSpin", "", {-96.0f, -10.0f}, offer);
    UIButton& skip = UIWidgets::Button(w, content, "SkipButton", "", UITheme::Tone::Red, {200.0f, 76.0f},
                                       {-116.0f, -140.0f}, kLayer, UIWidgets::kPopupInputLayer);
    Style label = Text(30, kLayer);
    label.order = 10;
    // The button's own caption is left empty, and this child label, found by name, carries the
    // text, as in PriceButton.
    UIWidgets::Label(w, skip.GetObject(), "TextField", "", {0.0f, 3.0f}, label);
    // Shares its name with the wheel popup's buy button but sends another message, so a search by
    // name has to start from the right popup.
    UIButton& buy = PriceButton(w, content, "ExtraSpinButton", {200.0f, 76.0f}, {116.0f, -140.0f});
    popup.AddComponent<UINoMoreSpinsPopup>();
    skip.onReleaseEvent.AddTarget(popup, "Signal_OnCancelRelease");
    buy.onReleaseEvent.AddTarget(popup, "Signal_OnBuyExtraSpinRelease");
    return popup;
}
