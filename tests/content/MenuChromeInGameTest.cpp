/*
 * Drives the shared menu parts through UIRoot in a loaded game and inspects the resulting objects.
 * The first test finds the parts by path below the root's object, checks them in their hidden
 * state, then asks the root to show them, so its order of steps matters. The second goes through
 * real input instead: it sets a remembered page, shows the home button and presses Escape, then
 * reads the active page from UIManager.
 */
#include <gtest/gtest.h>

#include "tests/support/content/GameScenesFixture.h"

#include "ui/menus/root/UIArrowButtons.h"
#include "ui/menus/root/UIButtonsBar.h"
#include "ui/menus/root/UIHomeButton.h"
#include "ui/menus/root/UIPageMarks.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"

#include "engine/input/Input.h"
#include "engine/scene/Object.h"

#include <string>

// The menus' chrome in the running game: the parts the transitions move are there by the names they look
// for, each with its slide in and out, the page dots come from their template, and the back key reaches the
// home button once the root has handed it over.
namespace {

class MenuChromeInGameTest : public GameScenesFixture {
protected:
    // Frames run before the test body, so the UI has been stepped by the time a test looks up
    // UIRoot.
    MenuChromeInGameTest() : GameScenesFixture("korvane-chrome-game-") { Frames(10); }
};

TEST_F(MenuChromeInGameTest, ThePartsTheTransitionsMoveAreThereWithTheirSlides) {
    UIRoot* root = UIRoot::Get();
    ASSERT_NE(root, nullptr);
    engine::Object& ui = root->GetObject();
    for (const char* path : {"TopLeftObjects/btHome", "ButtonsBar/btRankings", "ButtonsBar/SpinWheelButton",
                             "ButtonsBar/btFBFriends", "ButtonsBar/btTrucks", "ButtonsBar/btTiers"}) {
        SCOPED_TRACE(path);
        engine::Object* part = ui.Find(path);
        ASSERT_NE(part, nullptr);
        // Find has to return inactive objects too, since the part was just found and must still be
        // hidden.
        EXPECT_FALSE(part->ActiveInHierarchy()) << "hidden until a page shows it";
        UIEnterExitAnimations* slide = part->GetComponent<UIEnterExitAnimations>();
        ASSERT_NE(slide, nullptr);
        // The flags gather over the whole animation list, so entry order and extra animations do
        // not matter, but one of each type is required.
        bool enters = false;
        bool exits = false;
        for (const auto& animation : slide->animations) {
            enters = enters || animation.type == UIEnterExitAnimations::AnimationType::EnterNavBar;
            exits = exits || animation.type == UIEnterExitAnimations::AnimationType::ExitNavBar;
        }
        EXPECT_TRUE(enters && exits);
    }
    EXPECT_NE(ui.Find("TopLeftObjects/btHome")->GetComponent<UIHomeButton>(), nullptr);
    // Compares pointers: the root must hold the very button found by path, not merely one like it.
    EXPECT_EQ(root->HomeButton(), ui.Find("TopLeftObjects/btHome")->GetComponent<UIButton>());
    EXPECT_NE(ui.Find("ButtonsBar")->GetComponent<UIButtonsBar>(), nullptr);
    EXPECT_NE(ui.Find("ArrowsButtons")->GetComponent<UIArrowButtons>(), nullptr);

    // All five flags are on, so whatever stays hidden below is held back by the bar itself, not by
    // the request.
    root->ShowCommonPageElements(true, true, true, true, true);
    UIButtonsBar& bar = *ui.Find("ButtonsBar")->GetComponent<UIButtonsBar>();
    EXPECT_LE(bar.ButtonCount(), UIButtonsBar::kMaxButtons);
    EXPECT_FALSE(ui.Find("ButtonsBar/btOptionsWeb")->ActiveSelf());
    EXPECT_FALSE(ui.Find("ButtonsBar/btHelpWeb")->ActiveSelf());
    // Checked in the hierarchy rather than on the object alone, so a hidden anchor above the arrow
    // would fail too.
    EXPECT_TRUE(ui.Find("ArrowsButtons/ArrowLeftButtonAnchor/ArrowLeftButton")->ActiveInHierarchy());

    // Three pages give three marks; the last argument, 2, does not affect that count.
    root->ShowPagesMarks(true, 3, 2);
    EXPECT_EQ(ui.Find("PagesMarks")->GetComponent<UIPageMarks>()->Marks().size(), 3u);
}

TEST_F(MenuChromeInGameTest, TheBackKeyReachesTheHomeButtonWhileItIsShown) {
    ASSERT_TRUE(UntilRacing());
    UIRoot& root = *UIRoot::Get();
    // Set by hand to give the home button a known destination, which the final check expects.
    root.lastPageShown = "StartPage";
    root.ShowTopLeftObjects(true, false);
    // The button gets a frame on screen before the key goes down.
    Frames(1);
    // The key is held for one frame and then released, which makes a single press. The two frames
    // after it let the page change happen before it is read.
    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Frames(2);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "StartPage") << "home went back to the page remembered";
}

}  // namespace
