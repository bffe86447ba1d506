#include "content/MainSceneScreens.h"

#include "content/LevelUpPopupStandIn.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/PhysicsLayers.h"
#include "engine/World.h"

namespace content {
namespace {

using Style = UIWidgets::LabelStyle;

// The level-up popup: a star, the level reached, a caption and the collect button.
void BuildLevelUpPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "RankFeedbackPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {500.0f, 380.0f}, {0.0f, -10.0f}, layer, 0);
    UIWidgets::Icon(w, content, "icon", UITheme::Icon::Star, 150.0f, {0.0f, 168.0f}, layer, 5);
    Style title;
    title.size = 54;
    title.outline = true;
    title.layer = layer;
    title.color = UITheme::kGold;
    UIWidgets::Label(w, content, "greatText", "", {0.0f, 58.0f}, title);
    Style caption;
    caption.size = 28;
    caption.layer = layer;
    caption.color = UITheme::kTextDim;
    UIWidgets::Label(w, content, "youWinText", "", {0.0f, -12.0f}, caption);
    UIButton& collect = UIWidgets::Button(w, content, "CollectButton", "", UITheme::Tone::Green, {240.0f, 84.0f},
                                          {0.0f, -122.0f}, layer, UIWidgets::kPopupInputLayer);
    Style label;
    label.size = 34;
    label.layer = layer;
    label.box = {200.0f, 64.0f};
    label.fit = true;
    UIWidgets::Label(w, collect.GetObject(), "label", "", {0.0f, 3.0f}, label);
    popup.AddComponent<LevelUpPopupStandIn>();
    popup.GetComponent<UIPopup>()->onShow.AddTarget(popup, "Signal_OnShow");
    collect.onReleaseEvent.AddTarget(popup, "Signal_OnCollectRelease");
}

}  // namespace

void MainSceneScreens::Build(engine::World& w) {
    engine::Object& ui = w.CreateObject("UIManager");
    ui.SetLayer(engine::PhysicsLayers::kUI);
    UIManager& manager = ui.AddComponent<UIManager>();
    manager.pixelsPerUnit = 100.0f;
    manager.dontDestroyOnLoad = true;

    engine::Object& root = w.CreateObject("UIRoot", &ui);
    root.SetLayer(engine::PhysicsLayers::kUI);
    root.AddComponent<UIRoot>();
    root.AddComponent<KorvaneUITransitionManager>();

    // The level-up popup that the player's record opens when a level is reached.
    BuildLevelUpPopup(w, root);
}

}  // namespace content
