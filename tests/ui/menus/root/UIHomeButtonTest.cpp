/*
 * Drives the home button through its release event and checks where the player ends up. The
 * fixture wires that event to the component on the same object, so a test presses the button by
 * invoking it. The result depends on the active page, the top of the popup stack and two page
 * names remembered by the root, which the main test varies in a table. Separate tests cover
 * presses while the transition flags are set and the back key's message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/menus/root/MenuChromeTestWorld.h"

#include "ui/menus/root/UIHomeButton.h"

// The home button's way back from each page and popup, on the root and transitions with stand-in pages.
namespace {

class UIHomeButtonTest : public menustest::MenuChromeTestWorld {
protected:
    UIHomeButtonTest() {
        engine::Object& topLeft = world.CreateObject("TopLeftObjects", rootObject);
        button = &MakeButton(topLeft, "btHome");
        home = &button->GetObject().AddComponent<UIHomeButton>();
        // Without this target, invoking the release event would not reach the home component, and
        // each test below would see no change.
        button->onReleaseEvent.AddTarget(button->GetObject(), "Signal_OnHomeRelease");
    }

    UIButton* button = nullptr;
    UIHomeButton* home = nullptr;
};

TEST_F(UIHomeButtonTest, GoesBackFromEachPageAndPopupToTheScreenBefore) {
    // The first six fields set the scene for one press and the last three say what must hold once
    // the change has ended.
    struct Case {
        std::string name;
        bool garage;                      // the scene has a garage page
        std::string page;                 // the active page
        std::vector<std::string> popups;  // pushed, bottom first
        // The two remembered names are separate: this one is the root's last page, the next the
        // page noted before a popup opened.
        std::string lastPageShown;
        std::string lastPageBeforePopup;
        std::string expectedPage;
        std::vector<std::string> expectedStack;
        std::string expectedLastPageShown;
    };
    // Two rows show why the remembered page matters. A garage that remembers itself would lead
    // nowhere, so the press goes to StartPage. Closing the wheel over the garage stays on the
    // garage but turns the remembered page from GaragePage into StartPage, so that the following
    // press leaves it.
    const std::vector<Case> cases = {
        {"a page goes to the page remembered", true, "RankingsPage", {}, "GaragePage", "GaragePage", "GaragePage", {},
         "StartPage"},
        {"the garage remembering itself goes to the start page", true, "GaragePage", {}, "GaragePage", "GaragePage",
         "StartPage", {}, "StartPage"},
        {"the booster shop goes to the garage", true, "InAppPage", {}, "StartPage", "GaragePage", "GaragePage", {},
         "StartPage"},
        {"without a garage the booster shop goes to the start page", false, "InAppPage", {}, "StartPage",
         "GaragePage", "StartPage", {}, "StartPage"},
        {"a page remembered that the scene lacks gives way to the start page", true, "RankingsPage", {},
         "TrucksPage", "GaragePage", "StartPage", {}, "StartPage"},
        {"the results enter again", true, "RewardPage", {}, "GaragePage", "GaragePage", "RewardPage", {}, "StartPage"},
        {"the wheel over the garage closes and the next press goes to the start page", true, "GaragePage",
         {"WheelPopup"}, "GaragePage", "GaragePage", "GaragePage", {}, "StartPage"},
        {"the friends popup over the garage closes", true, "GaragePage", {"FBFriendsPopup"}, "GaragePage",
         "GaragePage", "GaragePage", {}, "StartPage"},
        {"the options popup closes over its page", true, "StartPage", {"OptionsPopup"}, "GaragePage", "GaragePage",
         "StartPage", {}, "GaragePage"},
        {"the currency shop over the wheel goes back to the wheel, stacked once", true, "GaragePage",
         {"WheelPopup", "CurrencyPopup"}, "GaragePage", "GaragePage", "GaragePage", {"WheelPopup"}, "GaragePage"},
        {"the currency shop over a page closes", true, "GaragePage", {"CurrencyPopup"}, "StartPage", "GaragePage",
         "GaragePage", {}, "StartPage"},
        {"the currency shop over the continue offer goes back to it", true, "IngamePage",
         {"SaveMePopup", "CurrencyPopup"}, "StartPage", "GaragePage", "IngamePage", {"SaveMePopup"}, "StartPage"},
        {"the currency shop over the streak offer opens it again", true, "StartPage",
         {"DailyBonusSequencePopup", "CurrencyPopup"}, "StartPage", "GaragePage", "StartPage",
         {"DailyBonusSequencePopup"}, "StartPage"},
        {"the skip-mission offer stands again over the results, once", true, "RewardPage", {"SkipMissionPopup"},
         "GaragePage", "GaragePage", "RewardPage", {"SkipMissionPopup"}, "StartPage"},
    };
    // GaragePage is left out here because the loop makes or removes it as each row demands.
    MakePages({"StartPage", "RankingsPage", "InAppPage", "RewardPage", "IngamePage"});
    MakePopups({"WheelPopup", "FBFriendsPopup", "OptionsPopup", "CurrencyPopup", "SaveMePopup",
                "DailyBonusSequencePopup", "SkipMissionPopup"});
    // Null while the scene has no garage; the loop relies on this to make the page just once.
    UIPage* garage = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.garage && garage == nullptr) {
            garage = &MakePage("GaragePage");
        } else if (!c.garage && garage != nullptr) {
            // Destroyed immediately, because the press later in this same pass must already find
            // the garage gone.
            world.DestroyImmediate(garage->GetObject());
            garage = nullptr;
        }
        manager->ClearPopups();
        manager->GoToPage(c.page);
        for (const std::string& popup : c.popups) {
            // Pushed in the listed order, so the last name is on top: with WheelPopup and
            // CurrencyPopup, the press meets the currency popup first.
            manager->PushPopup(popup, true);
        }
        // Written after the page change and the pushes, so the press starts from the row's values
        // whatever those calls did to them.
        root->lastPageShown = c.lastPageShown;
        root->lastPageBeforePopup = c.lastPageBeforePopup;
        // The start page's entry hides the home button: each case presses it shown.
        root->ShowTopLeftObjects(true, true);

        button->onReleaseEvent.Invoke(button);
        // The change waits for the chrome's exit slides before it switches.
        for (int i = 0; i < 60 * 3 && (transitions->isInTransition || i < 2); ++i) {
            // At least two frames run, and at most 180, which is three seconds. A change that does
            // not end therefore fails the isInTransition check below instead of looping forever.
            Frames(1);
        }
        EXPECT_EQ(manager->ActivePageName(), c.expectedPage);
        // Comparing the whole stack also catches a popup that was put back twice, as in the rows
        // that reopen the one underneath.
        EXPECT_EQ(Stack(), c.expectedStack);
        EXPECT_EQ(root->lastPageShown, c.expectedLastPageShown);
        EXPECT_FALSE(transitions->isInTransition) << "the change ends";
        EXPECT_FALSE(manager->disableInputs);
    }
}

TEST_F(UIHomeButtonTest, DuringATransitionOnlyTheCurrencyShopLetsItWork) {
    MakePages({"StartPage", "GaragePage"});
    MakePopups({"CurrencyPopup", "OptionsPopup"});
    manager->GoToPage("GaragePage");
    root->lastPageShown = "StartPage";

    // Set by hand with no transition behind it, so it stays set until the test clears it.
    transitions->isInTransition = true;
    button->onReleaseEvent.Invoke(button);
    Frames(2);
    EXPECT_EQ(manager->ActivePageName(), "GaragePage") << "refused while a transition runs";

    transitions->isInTransition = false;
    // This flag stays set to the end of the test. The options popup has to stay open under it, and
    // the currency popup has to close in spite of it.
    transitions->popupOpened = true;  // a popup that blocks the buttons is open
    manager->PushPopup("OptionsPopup", true);
    button->onReleaseEvent.Invoke(button);
    Frames(2);
    EXPECT_EQ(Stack(), std::vector<std::string>{"OptionsPopup"});

    manager->ClearPopups();
    // The stack was emptied first, so the currency popup is alone on it and an empty stack
    // afterwards means that it closed.
    manager->PushPopup("CurrencyPopup", true);
    root->lastPageBeforePopup = "GaragePage";
    button->onReleaseEvent.Invoke(button);
    Frames(2);
    EXPECT_TRUE(Stack().empty()) << "the currency shop closes even so";
}

TEST_F(UIHomeButtonTest, TheBackKeyPressesItAsATouchWould) {
    MakePages({"StartPage", "RankingsPage"});
    manager->GoToPage("RankingsPage");
    root->lastPageShown = "StartPage";
    // The message goes to the button's own object; reaching StartPage shows that it leads to the
    // same way back as a release does.
    button->GetObject().SendMessage("OnBackButtonAction");
    Frames(2);
    EXPECT_EQ(manager->ActivePageName(), "StartPage");
}

}  // namespace
