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

// The popup is answered by a tap anywhere or, on a keyboard, by Space or Return.
class RaceTutorialAnswerTest : public RaceTutorialHudTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RaceTutorialAnswerTest, TheFullScreenButtonUnderThePopupAnswersItAsATapAnywhere) {
    KorvaneTutorialManager& tutorial = FirstPopup();
    Frames(1);  // the prompt comes up with the end of the second the popup cannot be dismissed
    ASSERT_TRUE(Shown("AllScreenButton"));
    EXPECT_TRUE(Shown("TapToContinueText"));
    const std::string answer = GetParam();
    if (answer == "tap") {
        TapAt(*Page().Find("AllScreenButton"));
    } else {
        const engine::KeyCode key = answer == "Space" ? engine::KeyCode::Space : engine::KeyCode::Return;
        world->GetInput().SetKey(key, true);
        Frames(1);
        world->GetInput().SetKey(key, false);
        Frames(1);
    }
    EXPECT_FALSE(tutorial.IsTutorialOnScreen()) << "the popup's backdrop lets the answer through to the page";
    EXPECT_EQ(tutorial.CurrentTutorialStep(), 1);
    EXPECT_EQ(tutorial.NextTutorial(), Type::SingleSlipstream);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack(KorvaneTutorialManager::kPopupName));
    EXPECT_FALSE(Shown("AllScreenButton"));
}

INSTANTIATE_TEST_SUITE_P(Answers, RaceTutorialAnswerTest, ::testing::Values("tap", "Space", "Return"));

// A key pressed while the popup cannot yet be dismissed answers nothing.
TEST_F(RaceTutorialHudTest, SpaceBeforeThePromptShowsAnswersNothing) {
    KorvaneTutorialManager& tutorial = FreeDrive();
    for (int i = 0; i < 4; ++i) {
        TapAt(*Page().Find("ArrowLeftButton"));
        TapAt(*Page().Find("ArrowRightButton"));
    }
    ASSERT_TRUE(tutorial.IsTutorialOnScreen());
    ASSERT_FALSE(Shown("AllScreenButton"));
    world->GetInput().SetKey(engine::KeyCode::Space, true);
    Frames(1);
    world->GetInput().SetKey(engine::KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(tutorial.IsTutorialOnScreen());
}

// The prompt is drawn over the popup's dimmed backdrop, not under it.
TEST_F(RaceTutorialHudTest, ThePromptIsDrawnOverThePopupsBackdrop) {
    FirstPopup();
    Frames(2);
    ASSERT_TRUE(Shown("TapToContinueText"));
    const engine::Object* popup = world->Find(KorvaneTutorialManager::kPopupName);
    ASSERT_NE(popup, nullptr);
    const engine::Object* backdrop = popup->Find("background/bg_black_gradient");
    const UITextField* prompt = Page().Find("TapToContinueText")->GetComponent<UITextField>();
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(prompt, nullptr);
    int backdropAt = -1;
    int promptAt = -1;
    for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
        if (camera.CameraName() != UICameraName()) {
            continue;
        }
        for (std::size_t i = 0; i < camera.items.size(); ++i) {
            const engine::Object* o = camera.items[i].object.Get();
            if (o == backdrop) {
                backdropAt = static_cast<int>(i);
            }
            for (; o != nullptr; o = o->Parent()) {
                if (o == prompt->TextObject()) {
                    promptAt = static_cast<int>(i);
                }
            }
        }
    }
    ASSERT_GE(backdropAt, 0);
    ASSERT_GE(promptAt, 0);
    EXPECT_GT(promptAt, backdropAt);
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
