#include "content/MainSceneScreens.h"

#include "ui/race/DailyBonusScreens.h"
#include "ui/race/LevelUpScreens.h"
#include "ui/race/RankScreens.h"
#include "ui/race/ResultsScreens.h"
#include "ui/race/RewardChrome.h"
#include "ui/race/TutorialScreens.h"
#include "ui/race/WheelScreens.h"

#include "ui/framework/UIAlertPresenter.h"
#include "ui/framework/UIManager.h"
#include "ui/menus/root/GenericPopupScreens.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/MenuChrome.h"
#include "ui/menus/root/OffgameBackground.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/World.h"

namespace content {

void MainSceneScreens::Build(engine::World& w) {
    engine::Object& ui = w.CreateObject("UIManager");
    ui.SetLayer(engine::PhysicsLayers::kUI);
    UIManager& manager = ui.AddComponent<UIManager>();
    manager.pixelsPerUnit = 100.0f;
    manager.dontDestroyOnLoad = true;
    ui.AddComponent<UIAlertPresenter>();  // the host's alerts, over every screen

    engine::Object& root = w.CreateObject("UIRoot", &ui);
    root.SetLayer(engine::PhysicsLayers::kUI);
    // The chrome first: the root takes its level bar when it wakes.
    OffgameBackground::Build(w, root);
    RewardChrome::Build(w, root);
    ResultsScreens::BuildRewardBar(w, root);
    MenuChrome::Build(w, root);  // the home button beside the level bar, the buttons bar, arrows and page dots
    OffgameBackground::FillSprites(root.AddComponent<UIRoot>());
    root.AddComponent<KorvaneUITransitionManager>();

    // The level-up popup that the player's record opens when a level is reached; the prize wheel and its
    // popups; the daily bonus calendar and its lost-streak offer; the rank popup; the results page and its
    // skip-mission popup.
    LevelUpScreens::BuildLevelUpPopup(w, root);
    WheelScreens::BuildWheelPopup(w, root);
    WheelScreens::BuildFeedbackPopup(w, root);
    WheelScreens::BuildNoMoreSpinsPopup(w, root);
    DailyBonusScreens::BuildCalendarPopup(w, root);
    DailyBonusScreens::BuildSequencePopup(w, root);
    RankScreens::BuildRankPopup(w, root);
    ResultsScreens::BuildSkipMissionPopup(w, root);
    ResultsScreens::BuildRewardPage(w, ui);
    TutorialScreens::BuildTutorialPopup(w, root);  // the first run's step popups
    // The questions, notes, messages and the loading popup that the menus open by name.
    GenericPopupScreens::BuildAll(w, root);
}

}  // namespace content
