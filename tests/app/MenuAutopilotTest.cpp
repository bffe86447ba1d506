#include <gtest/gtest.h>

#include "tests/support/content/GameScenesFixture.h"

#include "app/MenuAutopilot.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIStartPage.h"

#include "engine/scene/World.h"

// The autopilot's presses of the screens' buttons in the game's own scenes: the start page's Play on the first
// frame it takes a press, once, and never through a popup or while the screen input is off.
namespace {

class MenuAutopilotTest : public GameScenesFixture {
protected:
    MenuAutopilotTest() : GameScenesFixture("korvane-menu-autopilot-", std::nullopt, Boot::Later) {
        tapPlay = false;
        StartGame();
        engine::Object& hand = world->CreateObject("AutoplayedRun");
        world->KeepAcrossLoads(hand);
        autopilot = &hand.AddComponent<app::MenuAutopilot>();
    }

    [[nodiscard]] const UIStartPage& StartPage() const {
        return *UIManager::Get()->GetPage("StartPage")->GetObject().GetComponent<UIStartPage>();
    }
    [[nodiscard]] bool Pressable() const {
        return app::MenuAutopilot::PressablePoint(*world, app::MenuAutopilot::kStartPagePlay).has_value();
    }

    app::MenuAutopilot* autopilot = nullptr;
};

TEST_F(MenuAutopilotTest, PlayIsPressedOnTheFirstFrameItTakesAPressAndOnce) {
    int frames = 0;
    while (!Pressable() && frames < 600) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Pressable()) << "the start page's Play never took a press";
    // Pressed in the frame it became pressable: down seen in the next frame, released in the one after, and
    // the run starts once the page change's fixed delay has passed.
    EXPECT_EQ(autopilot->Presses(), 1);
    Frames(1);
    EXPECT_EQ(StartPage().RunsStarted(), 0);
    int waited = 0;
    while (StartPage().RunsStarted() == 0 && waited < 120) {
        Frames(1);
        ++waited;
    }
    EXPECT_EQ(StartPage().RunsStarted(), 1);
    EXPECT_NEAR(waited, KorvaneUITransitionManager::changePageDelay * 60.0f, 3.0f);
    ASSERT_TRUE(UntilRacing());
    Frames(120);
    EXPECT_EQ(autopilot->Presses(), 1);
    EXPECT_EQ(StartPage().RunsStarted(), 1);
}

TEST_F(MenuAutopilotTest, NothingIsPressedThroughAPopupOrWhileTheScreenInputIsOff) {
    autopilot->SetEnabled(false);
    for (int i = 0; i < 600 && PlayTapper::PlayToPress(*world) == nullptr; ++i) {
        Frames(1);
    }
    UIManager& manager = *UIManager::Get();
    manager.disableInputs = true;
    EXPECT_FALSE(Pressable());
    manager.disableInputs = false;
    manager.PushPopup("PausePopup", false);
    ASSERT_NE(manager.FrontPopup(), nullptr);
    Frames(2);
    EXPECT_FALSE(Pressable()) << "the popup's backdrop lies over Play";
    autopilot->SetEnabled(true);
    Frames(60);
    EXPECT_EQ(autopilot->Presses(), 0);
    EXPECT_EQ(StartPage().RunsStarted(), 0);
    manager.PopPopup();
    for (int i = 0; i < 60 && StartPage().RunsStarted() == 0; ++i) {
        Frames(1);
    }
    EXPECT_EQ(autopilot->Presses(), 1);
    EXPECT_EQ(StartPage().RunsStarted(), 1);
}

}  // namespace
