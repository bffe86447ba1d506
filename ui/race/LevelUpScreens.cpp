/*
 * Builds the level-up popup as a tree of named objects and connects it to the component that runs
 * it. The frame comes first, then the art and labels under its "content", then the component, and
 * last the signals of the frame and the two buttons. Two reward layouts share the middle of the
 * panel, and just the diamond one starts visible. The reward labels are created empty, so their
 * texts have to be set after the build.
 */
#include "ui/race/LevelUpScreens.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UIRankFeedbackPopup.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using uirace::detail::Group;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;

}  // namespace

engine::Object& LevelUpScreens::BuildLevelUpPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "RankFeedbackPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {540.0f, 400.0f}, {0.0f, -20.0f}, layer, 0);
    // The panel's top edge is at -20 + 400 / 2 = 180, so a badge centred at 176 sticks out over it
    // by about half. The glow is 260 wide against the star's 132, which leaves a 64 pixel halo on
    // each side.
    RewardArt::IconObject(w, content, "badgeGlow", RewardArt::Glow(), 260.0f, {0.0f, 176.0f}, layer, 3);
    UIWidgets::Icon(w, content, "badge", UITheme::Icon::Star, 132.0f, {0.0f, 176.0f}, layer, 5);

    Style title;
    title.size = 46;
    title.outline = true;
    title.layer = layer;
    title.color = UITheme::kGold;
    UIWidgets::Label(w, content, "greatText", "", {0.0f, 92.0f}, title);
    Style caption;
    caption.size = 26;
    caption.layer = layer;
    caption.color = UITheme::kTextDim;
    UIWidgets::Label(w, content, "youWinText", "", {0.0f, 46.0f}, caption);

    // The diamond layout: the level-up diamonds, flown from here to the counter.
    engine::Object& normal = Group(w, content, "normalItem", {0.0f, -34.0f});
    RewardArt::IconObject(w, normal, "glow", RewardArt::Glow(), 220.0f, {-34.0f, 0.0f}, layer, 3);
    UIWidgets::Icon(w, normal, "diamond", UITheme::Icon::Diamond, 92.0f, {-40.0f, 0.0f}, layer, 6);
    Style amount;
    amount.size = 60;
    amount.outline = true;
    amount.layer = layer;
    // Anchored at its left edge so that a longer number grows away from the diamond: the icon ends
    // at -40 + 46 = 6 and the text starts at 16.
    amount.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, normal, "numText", "", {16.0f, -2.0f}, amount);

    // The bonus layout: the level's consumable bonus and its caption.
    engine::Object& bonus = Group(w, content, "bonusItem", {0.0f, -30.0f});
    RewardArt::IconObject(w, bonus, "glow", RewardArt::Glow(), 220.0f, {0.0f, 6.0f}, layer, 3);
    RewardArt::IconObject(w, bonus, "bonusSprite", RewardArt::SpinIcon(), 100.0f, {0.0f, 6.0f}, layer, 6);
    Style bonusCaption;
    bonusCaption.size = 26;
    bonusCaption.layer = layer;
    bonusCaption.color = UITheme::kGold;
    UIWidgets::Label(w, bonus, "bonusRewardText", "", {0.0f, -62.0f}, bonusCaption);
    UIWidgets::Label(w, bonus, "bonusYouWinText", "", {0.0f, 70.0f}, caption);
    // Hidden because it lies over normalItem; showing this layout means hiding the other one.
    bonus.SetActive(false);

    UIButton& collect = UIWidgets::Button(w, content, "CollectButton", "Collect", UITheme::Tone::Green, {220.0f, 78.0f},
                                          {-120.0f, -160.0f}, layer, UIWidgets::kPopupInputLayer);
    UIButton& share = UIWidgets::Button(w, content, "ShareButton", "Share", UITheme::Tone::Blue, {220.0f, 78.0f},
                                        {120.0f, -160.0f}, layer, UIWidgets::kPopupInputLayer);
    UIWidgets::Icon(w, share.GetObject(), "FBIcon", UITheme::Icon::GuestAvatar2, 40.0f, {-80.0f, 3.0f}, layer, 12);
    UIWidgets::Icon(w, share.GetObject(), "FBIconGhost", UITheme::Icon::GuestAvatar4, 40.0f, {-80.0f, 3.0f}, layer, 12)
        .SetColor({0.6f, 0.6f, 0.6f, 0.6f});
    uirace::detail::FireworksSpots(w, popup, "fireworks", UIRankFeedbackPopup::kFireworks, {0.0f, 40.0f}, {760.0f, 480.0f});

    // Added once the whole tree stands. It is given no handles here, so renaming an object above
    // may break a lookup by name.
    auto& component = popup.AddComponent<UIRankFeedbackPopup>();
    (void)component;
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    frame.onShow.AddTarget(popup, "Signal_OnShow");
    frame.onHide.AddTarget(popup, "Signal_OnExit");
    collect.onReleaseEvent.AddTarget(popup, "Signal_OnCollectRelease");
    share.onReleaseEvent.AddTarget(popup, "Signal_OnShareRelease");
    return popup;
}
