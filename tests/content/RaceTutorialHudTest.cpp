#include <gtest/gtest.h>

#include "race/gameplay/InterpolatedTimeEffects.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPopup.h"
#include "ui/race/TutorialScreens.h"
#include "ui/race/UIIngamePage.h"

#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <memory>
#include <string>

// The in-race page and its pause popup in a tutorial run of the game's own scenes, headless: the taps on
// the page's buttons reach the tutorial as the player made them, the page shows what a tutorial run shows,
// and leaving the run from the pause popup takes the tutorial's popup and slow motion along.
namespace {

using Type = KorvaneTutorialManager::TutorialType;
using Action = KorvaneTutorialManager::TutorialActions;

class RaceTutorialHudTest : public GameScenesFixture {
protected:
    RaceTutorialHudTest() : GameScenesFixture("korvane-race-tutorial-hud-") {}

    /// Until the tutorial run drives freely. The tutorial's manager and popup are added when the scenes
    /// carry none, before the run starts.
    KorvaneTutorialManager& FreeDrive() {
        for (int i = 0; i < 600 && KorvaneGameplay::Instance() == nullptr; ++i) {
            Frames(1);
        }
        KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        EXPECT_NE(gameplay, nullptr);
        if (KorvaneTutorialManager::Instance() == nullptr) {
            gameplay->GetObject().AddComponent<KorvaneTutorialManager>();
        }
        engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject();
        EXPECT_NE(root, nullptr);
        if (root != nullptr && root->Find(KorvaneTutorialManager::kPopupName) == nullptr) {
            TutorialScreens::BuildTutorialPopup(*world, *root);
        }
        KorvaneTutorialManager& tutorial = *KorvaneTutorialManager::Instance();
        tutorial.SetTutorialActive(true);
        for (int i = 0; i < 60 * 12 && tutorial.CurrentTutorial() != Type::FreeDrive; ++i) {
            Frames(1);
        }
        EXPECT_EQ(tutorial.CurrentTutorial(), Type::FreeDrive);
        Frames(2);
        return tutorial;
    }
    /// The first popup, up and ready to be answered.
    KorvaneTutorialManager& FirstPopup() {
        KorvaneTutorialManager& tutorial = FreeDrive();
        for (int i = 0; i < 4; ++i) {
            TapAt(*Page().Find("ArrowLeftButton"));
            TapAt(*Page().Find("ArrowRightButton"));
        }
        EXPECT_TRUE(tutorial.IsTutorialOnScreen());
        for (int i = 0; i < 60 * 2 && !tutorial.CanBeSkipped(); ++i) {
            Frames(1);
        }
        EXPECT_TRUE(tutorial.CanBeSkipped());
        return tutorial;
    }
    [[nodiscard]] bool Shown(const char* path) const { return Page().Find(path)->ActiveSelf(); }
    void Pause() {
        TapAt(*Page().Find("ButtonsBar/PauseButton"));
        Frames(1);
        ASSERT_TRUE(UIManager::Get()->IsPopupInStack("PausePopup"));
    }
};

TEST_F(RaceTutorialHudTest, TheChevronsCountAsLeftAndRightTapsAndOneSideAloneNeverEndsTheFreeDrive) {
    KorvaneTutorialManager& tutorial = FreeDrive();
    ASSERT_TRUE(Shown("ArrowLeftButton"));
    ASSERT_TRUE(Shown("ArrowRightButton"));
    for (int i = 0; i < 6; ++i) {
        TapAt(*Page().Find("ArrowRightButton"));
    }
    EXPECT_EQ(tutorial.CurrentTutorial(), Type::FreeDrive) << "right taps alone";
    for (int i = 0; i < 3; ++i) {
        TapAt(*Page().Find("ArrowLeftButton"));
    }
    EXPECT_EQ(tutorial.CurrentTutorial(), Type::FreeDrive) << "three left taps";
    TapAt(*Page().Find("ArrowLeftButton"));
    EXPECT_EQ(tutorial.CurrentTutorial(), Type::AvoidFirstCar) << "the fourth left tap ends the free drive";
    EXPECT_TRUE(tutorial.IsTutorialOnScreen());
    EXPECT_EQ(tutorial.CurrentActionAllowed(), Action::TapEverywhere);
}

TEST_F(RaceTutorialHudTest, TheFullScreenButtonUnderThePopupAnswersItAsATapAnywhere) {
    KorvaneTutorialManager& tutorial = FirstPopup();
    Frames(1);  // the prompt comes up with the end of the second the popup cannot be dismissed
    ASSERT_TRUE(Shown("AllScreenButton"));
    EXPECT_TRUE(Shown("TapToContinueText"));
    TapAt(*Page().Find("AllScreenButton"));
    EXPECT_FALSE(tutorial.IsTutorialOnScreen()) << "the popup's backdrop lets the tap through to the page";
    EXPECT_EQ(tutorial.CurrentTutorialStep(), 1);
    EXPECT_EQ(tutorial.NextTutorial(), Type::SingleSlipstream);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack(KorvaneTutorialManager::kPopupName));
    EXPECT_FALSE(Shown("AllScreenButton"));
}

TEST_F(RaceTutorialHudTest, ATutorialRunShowsNeitherTheCheckpointBarNorTheMissionAndKeepsTheTimeBarFull) {
    FreeDrive();
    Frames(30);
    EXPECT_FALSE(Shown("ProgressBar"));
    EXPECT_FALSE(Shown("MissionStatus"));
    EXPECT_FALSE(Page().GetComponent<UIIngamePage>()->TimeBarRed());
    engine::Object* bar = Page().Find("Time/Bar/bar_orange_bg");
    ASSERT_NE(bar, nullptr);
    const engine::Object* fill = bar->Find("fill");
    const engine::Object* track = bar->Find("track");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(track, nullptr);
    Frames(60 * 3);
    EXPECT_NEAR(fill->GetComponent<UINineSlice>()->width, track->GetComponent<UINineSlice>()->width - 0.06f, 1e-4f)
        << "full";
}

TEST_F(RaceTutorialHudTest, ThePauseButtonStopsTheTutorialsMusicAndResumeStartsItAgain) {
    FreeDrive();
    const KorvaneSounds* sounds = KorvaneSounds::Instance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->IsInGameMusicPlaying());
    Pause();
    EXPECT_FALSE(sounds->IsInGameMusicPlaying());
    engine::Object* popup = world->Find("PausePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Find("content/Layout2")->ActiveSelf()) << "the tutorial's layout";
    EXPECT_FALSE(popup->Find("content/Layout1")->ActiveSelf());
    for (const char* button : {"content/ResumeButton", "content/ReplayButton", "content/CloseButton"}) {
        EXPECT_FLOAT_EQ(popup->Find(button)->GetTransform().LocalPosition().y, 0.0f) << button;
    }
    TapAt(*popup->Find("content/ResumeButton"));
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));
    EXPECT_TRUE(sounds->IsInGameMusicPlaying());
}

// Restart and quit from the pause popup while a tutorial popup slows the race to a halt: the slow motion
// and the popup go, nothing keeps the clocks stopped, and the tutorial starts again from its first step.
TEST_F(RaceTutorialHudTest, RestartAndQuitFromThePauseStopTheTutorialsPopupAndSlowMotion) {
    for (const char* button : {"content/ReplayButton", "content/CloseButton"}) {
        SCOPED_TRACE(button);
        KorvaneTutorialManager& tutorial = FirstPopup();
        ASSERT_TRUE(tutorial.IsInRallenty());
        Pause();
        TapAt(*world->Find("PausePopup")->Find(button));
        EXPECT_FALSE(tutorial.IsInRallenty());
        EXPECT_FALSE(tutorial.IsTutorialOnScreen());
        EXPECT_EQ(tutorial.CurrentTutorialStep(), 0);
        EXPECT_FALSE(UIManager::Get()->IsPopupInStack(KorvaneTutorialManager::kPopupName));
        EXPECT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));
        Frames(60);
        EXPECT_FALSE(Master().IsPaused()) << "no pause is left behind";
        const InterpolatedTimeEffects* slow = InterpolatedTimeEffects::Instance();
        EXPECT_TRUE(slow == nullptr || (!slow->IsRallenty() && slow->PendingEffects() == 0))
            << "no time ramp is left running";
        EXPECT_TRUE(tutorial.TutorialActive()) << "the next run plays it again";
        if (std::string(button) == "content/CloseButton") {
            EXPECT_TRUE(tutorial.TutorialStopped());
            EXPECT_EQ(KorvaneGameplay::Instance()->GameState(), States::Offgame);
        } else {
            EXPECT_EQ(tutorial.CurrentTutorial(), Type::FreeDrive) << "a new tutorial run from its start";
        }
        // Back to a fresh start of the game for the next button.
        StartGame(std::nullopt, false);
    }
}

}  // namespace
