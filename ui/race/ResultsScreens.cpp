/*
 * Lays out what the player sees after a run: the mission card, the results page, the two-step
 * popup for skipping a mission and the bar with the play and spin buttons. BuildRewardPage calls
 * BuildMissionsPanel and the rank strip's builder and gives the components of both to its
 * UIRewardPage, so those two must exist before the page's own component is filled in. The popup
 * and the bar are built on their own. Signals are sent by name to the popup, the page or, for the
 * bar, the root it is built under.
 */
#include "ui/race/ResultsScreens.h"

#include "ui/race/RankScreens.h"
#include "ui/race/RewardArt.h"
#include "ui/race/UINewMissionsPanel.h"
#include "ui/race/UIRankScroller.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/UISkipMissionPopup.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {

using uirace::detail::Group;
using uirace::detail::Text;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;

}  // namespace

// The returned object has to carry the UINewMissionsPanel itself, since BuildRewardPage fetches it
// from there without a null check.
engine::Object& ResultsScreens::BuildMissionsPanel(engine::World& w, engine::Object& parent, float yPx, int layer) {
    engine::Object& panel = Group(w, parent, "MissionRewardPanel", {0.0f, yPx});
    UIWidgets::Panel(w, panel, "card", {700.0f, 112.0f}, {0.0f, 0.0f}, layer, 0);
    UIWidgets::Icon(w, panel, "flag", UITheme::Icon::Flag, 58.0f, {-306.0f, 0.0f}, layer, 4);
    Style title = Text(24, layer, UITheme::kText, false, 6);
    title.anchor = engine::TextAnchor::MiddleLeft;
    // The flag ends at -306 + 29 = -277, so left-anchored text from -262 clears it by 15 pixels
    // whatever its length.
    UITextField& titleText = UIWidgets::Label(w, panel, "titleText", "", {-262.0f, 24.0f}, title);
    Style caption = Text(20, layer, UITheme::kGold, false, 6);
    caption.anchor = engine::TextAnchor::MiddleLeft;
    UITextField& description = UIWidgets::Label(w, panel, "descriptionText", "", {-262.0f, -18.0f}, caption);

    // The progress "[ 3 / 5 ]", centred under the reward.
    engine::Object& progress = Group(w, panel, "progress", {40.0f, -18.0f});
    // One style is reused for the three parts and altered between the calls, so the order of these
    // lines decides each label's anchor and colour. The prefix ends at 0, the goal starts at 2 and
    // the postfix at 40, which leaves the goal 38 pixels.
    Style part = Text(22, layer, UITheme::kTextDim, false, 6);
    part.anchor = engine::TextAnchor::MiddleRight;
    UITextField& prefix = UIWidgets::Label(w, progress, "prefix", "", {0.0f, 0.0f}, part);
    part.anchor = engine::TextAnchor::MiddleLeft;
    part.color = UITheme::kText;
    UITextField& goal = UIWidgets::Label(w, progress, "goal", "", {2.0f, 0.0f}, part);
    part.color = UITheme::kTextDim;
    UITextField& postfix = UIWidgets::Label(w, progress, "postfix", "", {40.0f, 0.0f}, part);

    Style reward = Text(20, layer, UITheme::kTextDim, false, 6);
    reward.anchor = engine::TextAnchor::MiddleRight;
    UITextField& rewardText = UIWidgets::Label(w, panel, "rewardText", "", {196.0f, 24.0f}, reward);
    Style value = Text(28, layer, UITheme::kGold, true, 6);
    // The caption ends at 196 and the value starts at 204, so both can change length without
    // touching.
    value.anchor = engine::TextAnchor::MiddleLeft;
    UITextField& rewardValue = UIWidgets::Label(w, panel, "rewardValue", "", {204.0f, 24.0f}, value);
    // The three reward icons share one place and draw order and all start active. The component
    // gets each one's object so that it can leave just the fitting one visible.
    engine::SpriteRenderer& coins = UIWidgets::Icon(w, panel, "coinsReward", UITheme::Icon::Coin, 44.0f, {300.0f, -20.0f}, layer, 6);
    engine::SpriteRenderer& exp = UIWidgets::Icon(w, panel, "expReward", UITheme::Icon::Star, 44.0f, {300.0f, -20.0f}, layer, 6);
    engine::SpriteRenderer& gems = UIWidgets::Icon(w, panel, "gemsReward", UITheme::Icon::Diamond, 44.0f, {300.0f, -20.0f}, layer, 6);
    engine::SpriteRenderer& stamp =
        RewardArt::IconObject(w, panel, "stamp", RewardArt::CheckStamp(), 96.0f, {270.0f, 0.0f}, layer, 8);
    // Hidden until the mission's outcome is shown. It covers the reward icon, from 222 to 318 at a
    // higher order, and starts with the check picture.
    stamp.GetObject().SetActive(false);
    // Sits on the card's top right corner: the gem reaches y 66, 10 above the card's edge at 56.
    // Glow, gem and tape are one group, so a single switch shows or hides them.
    engine::Object& diamond = Group(w, panel, "diamond", {318.0f, 40.0f});
    RewardArt::IconObject(w, diamond, "glow", RewardArt::Glow(), 110.0f, {0.0f, 0.0f}, layer, 7);
    UIWidgets::Icon(w, diamond, "gem", UITheme::Icon::Diamond, 52.0f, {0.0f, 0.0f}, layer, 9);
    engine::Object& tape = Group(w, diamond, "tape_new_mission", {0.0f, -36.0f});
    UITextField& special = UIWidgets::Label(w, tape, "special_text", "", {0.0f, 0.0f}, Text(16, layer, UITheme::kGold, true, 10));
    diamond.SetActive(false);

    auto& component = panel.AddComponent<UINewMissionsPanel>();
    component.titleText = titleText.HandleAs<UITextField>();
    component.descriptionText = description.HandleAs<UITextField>();
    component.rewardText = rewardText.HandleAs<UITextField>();
    component.rewardValue = rewardValue.HandleAs<UITextField>();
    component.coinsRewardItem = coins.GetObject().GetHandle();
    component.expRewardItem = exp.GetObject().GetHandle();
    component.gemsRewardItem = gems.GetObject().GetHandle();
    component.missionCompletedItem = stamp.GetObject().GetHandle();
    component.progressTextPrefix = prefix.HandleAs<UITextField>();
    component.progressTextGoal = goal.HandleAs<UITextField>();
    component.progressTextPostfix = postfix.HandleAs<UITextField>();
    component.progressGroup = progress.GetHandle();
    component.diamondIcon = diamond.GetHandle();
    component.specialText = special.HandleAs<UITextField>();
    // Both pictures are handed over because there is one stamp object for either outcome.
    component.missionCompletedSprite = RewardArt::CheckStamp();
    component.missionFailedSprite = RewardArt::CrossStamp();
    return panel;
}

engine::Object& ResultsScreens::BuildRewardPage(engine::World& w, engine::Object& parent) {
    engine::Object& page = UIWidgets::Page(w, parent, "RewardPage");
    const int layer = UITheme::kPageLayer;
    engine::Object& center = Group(w, page, "CenterScreenAnchor", {0.0f, 0.0f});
    engine::Object& anim = Group(w, center, "AnimAnchor", {0.0f, 70.0f});

    // The distance card: the run's metres counting up, the best distance and the new-record label.
    engine::Object& meters = Group(w, anim, "Meters", {-170.0f, 0.0f});
    UIWidgets::Panel(w, meters, "card", {420.0f, 220.0f}, {0.0f, 0.0f}, layer, 0);
    // The page wraps this label: a card-wide box keeps "Your metres" on one line above the number.
    Style metersLabel = Text(24, layer, UITheme::kTextDim);
    metersLabel.box = {380.0f, 36.0f};
    UIWidgets::Label(w, meters, "LabelTextField", "", {0.0f, 80.0f}, metersLabel);
    UIWidgets::Label(w, meters, "ValueTextField", "0", {0.0f, 20.0f}, Text(72, layer, UITheme::kText, true, 6));
    UIWidgets::Label(w, meters, "BestLabelTextField", "", {-50.0f, -60.0f}, Text(20, layer, UITheme::kTextDim));
    UIWidgets::Label(w, meters, "BestValueTextField", "", {80.0f, -60.0f}, Text(26, layer, UITheme::kGold, true));
    engine::Object& record = Group(w, meters, "NewRecord", {150.0f, 96.0f});
    UIWidgets::Panel(w, record, "ribbon", {170.0f, 44.0f}, {0.0f, 0.0f}, layer, 7, &UITheme::Button(UITheme::Tone::Red));
    UIWidgets::Label(w, record, "text", "", {0.0f, 2.0f}, Text(22, layer, UITheme::kText, false, 8));
    // Turning the group, not the ribbon, tilts the text along with it.
    record.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -12.0f});

    // The coins card.
    engine::Object& coins = Group(w, anim, "Coins", {220.0f, 0.0f});
    // The metres card spans -380 to 40 and this one 70 to 370, which leaves a gap of 30 between
    // them.
    UIWidgets::Panel(w, coins, "card", {300.0f, 220.0f}, {0.0f, 0.0f}, layer, 0);
    // Both cards use the names LabelTextField and ValueTextField, so a lookup has to go through
    // "Meters" or "Coins" first.
    UIWidgets::Label(w, coins, "LabelTextField", "", {0.0f, 78.0f}, Text(24, layer, UITheme::kTextDim));
    UIWidgets::Icon(w, coins, "coin", UITheme::Icon::Coin, 74.0f, {0.0f, 12.0f}, layer, 5);
    UIWidgets::Label(w, coins, "ValueTextField", "0", {0.0f, -58.0f}, Text(48, layer, UITheme::kGold, true, 6));

    engine::Object& web = Group(w, page, "CenterScreenAnchorWeb", {0.0f, 0.0f});
    web.SetActive(false);
    // Placed under the centre anchor and not under AnimAnchor, so moving AnimAnchor moves just the
    // two cards. Their lower edge is at 70 - 110 = -40 and this card's upper edge at -100 + 56 =
    // -44.
    engine::Object& missions = BuildMissionsPanel(w, center, -100.0f, layer);
    // The strip keeps its own tap area here, unlike in the rank popup, so a tap elsewhere on the
    // page does not reach it.
    engine::Object& strip = RankScreens::BuildRankStrip(w, page, {-430.0f, -228.0f}, {860.0f, 150.0f}, layer,
                                                        UIWidgets::kPageInputLayer);
    // The record's bursts over the metres card, the mission's over the missions panel.
    uirace::detail::FireworksSpots(w, page, "fireworks", UIRewardPage::kRecordFireworks, {-160.0f, 140.0f}, {400.0f, 150.0f});
    // Placed on the page and not on the panel, so its y has to be changed together with the -100
    // passed to BuildMissionsPanel.
    uirace::detail::FireworksSpots(w, page, "fireworks_mission", UINewMissionsPanel::kMissionFireworks, {0.0f, -100.0f},
                                   {600.0f, 90.0f});

    auto& results = page.AddComponent<UIRewardPage>();
    results.missionRewardPanel = missions.GetComponent<UINewMissionsPanel>()->HandleAs<UINewMissionsPanel>();
    results.rankPanel = strip.GetComponent<UIRankScroller>()->HandleAs<UIRankScroller>();
    UIPage& frame = *page.GetComponent<UIPage>();
    frame.onEnter.AddTarget(page, "Signal_OnEnter");
    frame.onExit.AddTarget(page, "Signal_OnExit");
    return page;
}

engine::Object& ResultsScreens::BuildSkipMissionPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "SkipMissionPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {560.0f, 380.0f}, {0.0f, -10.0f}, layer, 0);
    Style body = Text(22, layer, UITheme::kTextDim);
    body.wrap = true;
    // Wrapping at 480 leaves 40 pixels free on each side of the 560 wide panel.
    body.box = {480.0f, 90.0f};
    // Builds what both steps have in common. Both are left inactive, so the popup shows an empty
    // panel until one of them is switched on.
    for (int step : {1, 2}) {
        engine::Object& group = Group(w, content, "step" + std::to_string(step), {0.0f, 0.0f});
        UIWidgets::Label(w, group, "title", "", {0.0f, 132.0f}, Text(36, layer, UITheme::kGold, true));
        UIWidgets::Label(w, group, "description", "", {0.0f, 64.0f}, body);
        group.SetActive(false);
    }
    // Both groups are already inactive here, so this relies on Find returning inactive children as
    // well, and on the names made in the loop.
    engine::Object& step1 = *content.Find("step1");
    engine::Object& step2 = *content.Find("step2");
    RewardArt::IconObject(w, step1, "car", RewardArt::CarIcon(), 120.0f, {0.0f, -24.0f}, layer, 5);
    UIButton& ok = UIWidgets::Button(w, step1, "OkButton", "", UITheme::Tone::Green, {260.0f, 78.0f}, {0.0f, -134.0f},
                                     layer, UIWidgets::kPopupInputLayer);
    // The button's own caption stays empty and this child carries the text, as on the other two
    // buttons of the popup.
    UIWidgets::Label(w, ok.GetObject(), "tfTextField", "", {0.0f, 3.0f}, Text(28, layer, UITheme::kText, false, 12));
    RewardArt::IconObject(w, step2, "stamp", RewardArt::CheckStamp(), 110.0f, {0.0f, -20.0f}, layer, 5);
    UIButton& cancel = UIWidgets::Button(w, step2, "CancelButton", "", UITheme::Tone::Red, {210.0f, 78.0f},
                                         {-120.0f, -134.0f}, layer, UIWidgets::kPopupInputLayer);
    UIWidgets::Label(w, cancel.GetObject(), "tfTextField", "", {0.0f, 3.0f}, Text(28, layer, UITheme::kText, false, 12));
    UIButton& buy = UIWidgets::Button(w, step2, "BuyButton", "", UITheme::Tone::Blue, {210.0f, 78.0f}, {120.0f, -134.0f},
                                      layer, UIWidgets::kPopupInputLayer);
    UIWidgets::Icon(w, buy.GetObject(), "diamond", UITheme::Icon::Diamond, 44.0f, {-56.0f, 3.0f}, layer, 12);
    // Spelled with a small f, unlike the label of the other two buttons, so a lookup has to use
    // this exact name.
    UIWidgets::Label(w, buy.GetObject(), "tfTextfield", "", {18.0f, 3.0f}, Text(32, layer, UITheme::kText, false, 12));

    popup.AddComponent<UISkipMissionPopup>();
    ok.onReleaseEvent.AddTarget(popup, "Signal_OnOkRelease");
    buy.onReleaseEvent.AddTarget(popup, "Signal_OnSkipButtonRelease");
    cancel.onReleaseEvent.AddTarget(popup, "Signal_OnCancelRelease");
    return popup;
}

// The buttons report to the root and not to the bar, so the object passed in has to answer both
// signals.
engine::Object& ResultsScreens::BuildRewardBar(engine::World& w, engine::Object& root) {
    const int layer = UITheme::kPageLayer;
    // The name is part of the contract as it is spelled; code that finds the bar by name has to
    // use the same letters.
    engine::Object& bar = Group(w, root, "RewarBottomBar", {0.0f, -250.0f});
    engine::Object& center = Group(w, bar, "BottomCenterAnchor", {0.0f, 0.0f});
    UIWidgets::Label(w, center, "BestLabelTextField", "", {0.0f, 62.0f}, Text(20, layer, UITheme::kTextDim, false, 12));
    // The buttons reach from y -293 to -207, and the results page's rank strip from -303 to -153,
    // so they overlap if root and page share an origin. A layer of 20 above the page's puts them
    // over the strip's button and its scroller, which is 5 above.
    UIButton& play = UIWidgets::Button(w, bar, "PlayButton", "", UITheme::Tone::Orange, {260.0f, 86.0f}, {0.0f, 0.0f},
                                       layer, UIWidgets::kPageInputLayer + 20, UITheme::Icon::Play);
    // A group of its own around the spin button, so the wheel can be hidden without touching the
    // play button. It spans 182 to 278, clear of the play button's edge at 130.
    engine::Object& wheel = Group(w, bar, "RewardWheelItem", {230.0f, 0.0f});
    UIButton& spin = UIWidgets::Button(w, wheel, "SpinButton", "", UITheme::Tone::Blue, {96.0f, 86.0f}, {0.0f, 0.0f}, layer,
                                       UIWidgets::kPageInputLayer + 20);
    RewardArt::IconObject(w, spin.GetObject(), "icon", RewardArt::SpinIcon(), 64.0f, {0.0f, 3.0f}, layer, 14);
    play.onReleaseEvent.AddTarget(root, "Signal_OnRewardBarPlay");
    spin.onReleaseEvent.AddTarget(root, "Signal_OnRewardBarSpin");
    // Starts hidden; whoever shows the results has to switch it on.
    bar.SetActive(false);
    return bar;
}
