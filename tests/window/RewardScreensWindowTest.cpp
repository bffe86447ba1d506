#include <gtest/gtest.h>

#include <string>

#include "tests/window/GameSceneWindow.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/race/UIDailyBonusPopup.h"
#include "ui/race/UILevelBar.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/UIWheelPopup.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/IPlayerKinematics.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// The reward screens in the game itself, in a window at the design size: each is opened the way the game
// opens it, driven as a player would, and kept as a screenshot in the build's screenshots folder.
namespace {

using window_test::GameSceneWindow;

class RewardScreensWindowTest : public GameSceneWindow {
protected:
    RewardScreensWindowTest() : GameSceneWindow("korvane-rewards-window-") {}

    bool Open() {
        if (!OpenGame("Korvane rewards", 960, 640, true)) {
            return false;
        }
        Frames(10);
        return true;
    }

    std::string FrontName() const {
        const UIPopup* front = UIManager::Get()->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : std::string();
    }
};

TEST_F(RewardScreensWindowTest, TheWheelSpinsOntoItsPrizeAndGrantsIt) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetExtraSpin(2);
    KorvaneUITransitionManager::Instance()->OpenPopup("WheelPopup");
    ASSERT_EQ(FrontName(), "WheelPopup");
    Frames(30);
    const engine::Image idle = Shoot("wheel_960x640.png");
    ASSERT_FALSE(idle.IsEmpty());
    engine::RenderDevice& device = world->Service<engine::RenderDevice>();
    EXPECT_NE(device.FindDrawn("inner", "uiCamera_UIManager"), nullptr);  // the disc
    EXPECT_NE(device.FindDrawn("art", "uiCamera_UIManager"), nullptr);    // the pointer

    UIWheelPopup& wheel = *UIManager::Get()->FrontPopup()->GetObject().GetComponent<UIWheelPopup>();
    wheel.Signal_OnSpinWheelRelease(nullptr);
    EXPECT_TRUE(wheel.IsSpinning());
    EXPECT_EQ(record.ExtraSpin(), 1);
    Frames(40);
    Shoot("wheel_spinning_960x640.png");
    ASSERT_TRUE(FramesUntil([&] { return FrontName() == "WheelFeedbackPopup"; }, 1500));
    EXPECT_EQ(UIWheelPopup::SliceAtAngle(wheel.CurrentWheelAngle()), wheel.LastPrizeIndex());
    Frames(55);  // the prize's fireworks are bursting
    Shoot("wheel_prize_960x640.png");
}

// One window for the calendar, the rank popup and the results page, each shown the way the game shows it.
TEST_F(RewardScreensWindowTest, TheCalendarTheRankPopupAndTheResultsPage) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    EncryptedPlayerPrefs::SetInt("dark", 3);  // the third day in a row
    KorvaneUITransitionManager::Instance()->OpenPopup("DailyBonusPopup");
    ASSERT_EQ(FrontName(), "DailyBonusPopup");
    Frames(30);
    ASSERT_FALSE(Shoot("daily_bonus_960x640.png").IsEmpty());
    EXPECT_EQ(UIManager::Get()->FrontPopup()->GetObject().GetComponent<UIDailyBonusPopup>()->CurrentDayIdx(), 2);
    UIManager::Get()->PopPopup();

    PlayerPersistentData::Instance().SetExperience(2500);
    UILevelBar* bar = UIRoot::Get()->LevelBar();  // opened as a tap on the level bar opens it
    ASSERT_NE(bar, nullptr);
    bar->Signal_OnLevelBarClicked(nullptr);
    ASSERT_EQ(FrontName(), "RankBarPopup");
    Frames(20);
    ASSERT_FALSE(Shoot("rank_popup_960x640.png").IsEmpty());
    UIManager::Get()->PopPopup();

    UIRewardPage::RunResults run;
    run.interfaceDistance = 3250;
    run.coinsForSession = 186;
    UIRewardPage::runResults = [run] { return run; };
    PlayerPersistentData::Instance().SetBestMeters(2900);
    PlayerPersistentData::Instance().SetBestMeters(3250);
    UIRewardPage::skipMissionCounter = 3;
    UIManager::Get()->GoToPage("RewardPage");
    Frames(60);
    Shoot("results_counting_960x640.png");
    Frames(150);
    const engine::Image done = Shoot("results_960x640.png");
    UIRewardPage::runResults = nullptr;
    ASSERT_FALSE(done.IsEmpty());
}

// A real run that runs out of time: the continue offer declines by itself, the results page counts the run's
// numbers up, and its second step brings the reward bar.
TEST_F(RewardScreensWindowTest, ARealRunEndsOnTheResultsAndTheRewardBar) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    ASSERT_TRUE(FramesUntil([] {
        const KorvaneGameplay* race = KorvaneGameplay::Instance();
        return race != nullptr && race->GameState() == KorvaneGameplay::GameplayStates::Racing &&
               race->PlayerKinematics().Distance() > 150.0f;
    }, 1800));
    KorvaneGameplay& race = *KorvaneGameplay::Instance();
    race.SetCoinsCollected(race.CoinsCollected() + 64);
    race.SetGameplayTime(0.05f);
    ASSERT_TRUE(FramesUntil([] { return UIManager::Get()->ActivePageName() == "RewardPage"; }, 2400));
    Frames(45);
    ASSERT_FALSE(Shoot("run_results_counting_960x640.png").IsEmpty());
    const engine::Object* bar = UIRoot::Get()->GetObject().Find("RewarBottomBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return bar->ActiveInHierarchy(); }, 900));
    Frames(40);
    ASSERT_FALSE(Shoot("run_results_reward_bar_960x640.png").IsEmpty());
    // The bar's spin button opens the prize wheel over the results.
    UIRoot::Get()->Signal_OnRewardBarSpin(nullptr);
    ASSERT_EQ(FrontName(), "WheelPopup");
    Frames(40);
    ASSERT_FALSE(Shoot("run_results_wheel_960x640.png").IsEmpty());
}

}  // namespace
