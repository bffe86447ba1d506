/*
 * Sends Escape through a world of stub pages and popups and checks who answers it. Listeners
 * append their object's name to one shared list, so a test reads from it which screens the
 * back-button manager reached and in what order. Where no screen answers on the start page, the
 * manager saves the player's record and opens the host's quit question, whose answer comes back a
 * frame later through the native dispatcher. Other tests cover presses that must do nothing: while
 * the screens' input is blocked, while an alert is open, or while a popup is closing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/support/ui/framework/UITestWorld.h"

#include "services/platform/KorvaneBackButtonManager.h"

#include "ui/framework/UIAlertPresenter.h"
#include "ui/framework/UIButton.h"
#include "ui/menus/root/GenericPopupScreens.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "core/AlertViewBindings.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Object.h"

namespace {

// Shared by all tests through file scope, so the fixture clears it on construction.
std::vector<std::string> heard;  // the objects that got "OnBackButtonAction", in order

class BackListener final : public engine::Component {
public:
    void OnBackButtonAction() { heard.push_back(GetObject().Name()); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnBackButtonAction", &BackListener::OnBackButtonAction>>{};
};

// A popup whose back action closes it the way a transition does: popped, with the screens' input blocked
// until its exit animation would end.
class ClosingPopup final : public engine::Component {
public:
    void OnBackButtonAction() {
        heard.push_back(GetObject().Name());
        UIManager::Get()->PopPopup();
        UIManager::Get()->disableInputs = true;
    }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnBackButtonAction", &ClosingPopup::OnBackButtonAction>>{};
};

// How the home button stands in a case: Unset means the manager is given no listener although the
// object is shown, while Hidden and Disabled keep the listener and change the object or its
// button.
enum class Home { Unset, Shown, Hidden, Disabled };

// The screens the routing chooses among, all made once: three pages, the popups, a home button; the player's
// record saves into a preference store on a temporary file.
class KorvaneBackButtonManagerTest : public uitest::UITestWorld {
protected:
    KorvaneBackButtonManagerTest()
        : dir(TestFolder("korvane-backkey-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        EncryptedPlayerPrefs::UseStore(store.get());
        // The record is reached through a static instance, so it is reset once the new store is in
        // place and cannot carry coins over from an earlier test.
        PlayerPersistentData::ResetInstance();
        engine::Application::Reset();
        heard.clear();
        for (const char* name : {"StartPage", "IngamePage", "RankingsPage"}) {
            MakePage(name).GetObject().AddComponent<BackListener>();
        }
        for (const char* name : {"PausePopup", "SaveMePopup", "FriendsPopup", "OptionsPopup", "CurrencyPopup",
                                 "LoadingPopup", "WheelPopup", "FBFriendsPopup", "TutorialPopup"}) {
            MakePopup(name, false).GetObject().AddComponent<BackListener>();
        }
        homeObject = &world.CreateObject("btHome");
        homeButton = &homeObject->AddComponent<UIButton>();
        homeListener = &homeObject->AddComponent<BackListener>();
        backKey = &world.CreateObject("KorvaneBackButtonManager").AddComponent<KorvaneBackButtonManager>();
        world.Step();
    }
    // The static store pointer must be cleared here, because the store member is destroyed right
    // after this body. The player's record is reset before that, while its store is still in
    // place.
    ~KorvaneBackButtonManagerTest() override {
        engine::Application::Reset();
        PlayerPersistentData::ResetInstance();
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    // The key is down for one frame and up for the next. Without the release a second call would
    // find the key still held instead of pressing it anew.
    void PressBack() {
        world.GetInput().SetKey(engine::KeyCode::Escape, true);
        world.Step();
        world.GetInput().SetKey(engine::KeyCode::Escape, false);
        world.Step();
    }

    void SetHome(Home home) {
        backKey->SetHomeButton(home == Home::Unset ? nullptr : homeListener);
        homeObject->SetActive(home != Home::Hidden);
        homeButton->SetState(home == Home::Disabled ? UIButton::StateType::Disabled : UIButton::StateType::Normal);
    }

    /// Answers the quit question when it is open, so the next case starts without one.
    void CloseQuestion() {
        if (Host().OpenAlert() != nullptr) {
            Host().PressAlertButton("no");
        }
        world.Step();
        world.Step();
    }

    // Only an alert with the quit message counts, so a rating alert would answer false, as does a
    // world without a host.
    [[nodiscard]] bool QuestionOpen() const {
        const DesktopHost::Alert* alert = world.FindService<DesktopHost>() != nullptr
                                              ? world.FindService<DesktopHost>()->OpenAlert()
                                              : nullptr;
        return alert != nullptr && alert->message == "quit_confirm";
    }

    DesktopHost& Host() { return world.Service<DesktopHost>(); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    engine::Object* homeObject = nullptr;
    UIButton* homeButton = nullptr;
    BackListener* homeListener = nullptr;
    KorvaneBackButtonManager* backKey = nullptr;
};

TEST_F(KorvaneBackButtonManagerTest, RoutesTheKeyToTheScreenThatAnswersIt) {
    struct Case {
        std::string name;
        std::vector<std::string> popups;  // pushed bottom first
        std::string page;                 // "": no active page
        Home home;
        bool inputBlocked;
        std::vector<std::string> expected;
        bool asks;  // the quit question opens
    };
    // Read together, the cases give the order: blocked input stops the key; otherwise the front
    // popup takes it; otherwise a RankingsPage hears it first, and the key still goes on to the
    // home button if that is set, shown and enabled, or else to the page. That is why RankingsPage
    // alone is heard twice. StartPage itself is not called; with no usable home button it leads to
    // the quit question.
    std::vector<Case> cases = {
        {"front popup", {"PausePopup"}, "IngamePage", Home::Shown, false, {"PausePopup"}, false},
        {"only the front one of two", {"SaveMePopup", "PausePopup"}, "IngamePage", Home::Unset, false,
         {"PausePopup"}, false},
        {"the friends popup of the race is not the excluded one", {"FriendsPopup"}, "StartPage", Home::Unset, false,
         {"FriendsPopup"}, false},
        {"rankings page without a home button hears it twice", {}, "RankingsPage", Home::Unset, false,
         {"RankingsPage", "RankingsPage"}, false},
        {"rankings page, then the home button", {}, "RankingsPage", Home::Shown, false, {"RankingsPage", "btHome"},
         false},
        {"home button before the page", {}, "IngamePage", Home::Shown, false, {"btHome"}, false},
        {"hidden home button", {}, "IngamePage", Home::Hidden, false, {"IngamePage"}, false},
        {"disabled home button", {}, "IngamePage", Home::Disabled, false, {"IngamePage"}, false},
        {"start page with the home button shown", {}, "StartPage", Home::Shown, false, {"btHome"}, false},
        {"start page", {}, "StartPage", Home::Unset, false, {}, true},
        {"start page, hidden home button", {}, "StartPage", Home::Hidden, false, {}, true},
        {"start page, disabled home button", {}, "StartPage", Home::Disabled, false, {}, true},
        {"no page and no popup", {}, "", Home::Unset, false, {}, false},
        {"input blocked", {"PausePopup"}, "IngamePage", Home::Shown, true, {}, false},
        {"input blocked on the start page", {}, "StartPage", Home::Unset, true, {}, false},
    };
    // An excluded popup in front does not pass the key to the popup under it: with PausePopup
    // below, the page answers. Alone over the start page it does not hold back the quit question.
    for (std::string_view excluded : KorvaneBackButtonManager::kExcludedPopups) {
        const std::string popup(excluded);
        cases.push_back({popup + " is passed over", {"PausePopup", popup}, "IngamePage", Home::Unset, false,
                         {"IngamePage"}, false});
        cases.push_back({popup + " on the start page", {popup}, "StartPage", Home::Unset, false, {}, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ClearPopups();
        manager->GoToPage(c.page);
        for (const std::string& popup : c.popups) {
            manager->PushPopup(popup, false);
        }
        SetHome(c.home);
        manager->disableInputs = c.inputBlocked;
        world.Step();
        // Cleared after the step, so that only what this press causes is compared.
        heard.clear();
        PressBack();
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(QuestionOpen(), c.asks);
        EXPECT_FALSE(engine::Application::QuitRequested());
        manager->disableInputs = false;
        CloseQuestion();
    }
}

TEST_F(KorvaneBackButtonManagerTest, EachPressClosesOnePopupEvenWhileTheCloseBlocksTheInput) {
    for (const char* name : {"FirstPopup", "SecondPopup"}) {
        MakePopup(name, false).GetObject().AddComponent<ClosingPopup>();
        manager->PushPopup(name, false);
    }
    manager->GoToPage("IngamePage");
    world.Step();
    PressBack();
    // SecondPopup was pushed last and goes first; its handler also set disableInputs, which the
    // next press runs into.
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"FirstPopup"});
    PressBack();  // while the close runs
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"FirstPopup"});
    // No transition runs here, so the test lifts the block itself, as the end of an exit animation
    // would.
    manager->disableInputs = false;
    PressBack();
    EXPECT_TRUE(manager->PopupStackNames().empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"SecondPopup", "FirstPopup"}));
}

TEST_F(KorvaneBackButtonManagerTest, TheKeyDoesNothingWhileTheHostsAlertHoldsTheInput) {
    manager->GoToPage("IngamePage");
    world.Step();
    // This alert belongs to the host and is not in the popup stack, and the test leaves
    // disableInputs alone, so it is the open alert that keeps the key from the page.
    XOL::Velmora::AlertViewBindings::AlertBox("", "Rate us?", "later", {"rate"}, 0);
    PressBack();
    EXPECT_TRUE(heard.empty());
    Host().PressAlertButton("later");
    world.Step();
    world.Step();
    PressBack();
    EXPECT_EQ(heard, std::vector<std::string>{"IngamePage"});
}

TEST_F(KorvaneBackButtonManagerTest, TheStateIsSavedBeforeTheQuestion) {
    PlayerPersistentData::Instance().SetCoins(321.0f);
    manager->GoToPage("StartPage");
    world.Step();
    // The default of -1 shows that setting the coins does not yet write them to the store; the
    // press does that.
    ASSERT_EQ(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), -1.0f);
    PressBack();
    ASSERT_TRUE(QuestionOpen());
    EXPECT_EQ(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), 321.0f);
    const DesktopHost::Alert& alert = *Host().OpenAlert();
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"no", "yes"}));
    EXPECT_FALSE(alert.pauseGame);
}

TEST_F(KorvaneBackButtonManagerTest, OnlyYesQuitsAndEitherAnswerRemovesTheCallback) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        engine::Application::Reset();
        manager->GoToPage("StartPage");
        world.Step();
        PressBack();
        ASSERT_TRUE(QuestionOpen());
        ASSERT_TRUE(Host().PressAlertButton(answer));
        world.Step();  // the answer arrives at the start of the next frame
        EXPECT_EQ(engine::Application::QuitRequested(), std::string(answer) == "yes");
        // A late second answer finds no callback and quits nothing.
        engine::Application::Reset();
        // The text is the event's name, a bar and the answer. Application was reset first, so a
        // quit seen here could only come from this second "yes".
        NativeDispatcher::Instance()->dispatch("alertButtonClicked|yes");
        EXPECT_FALSE(engine::Application::QuitRequested());
    }
}

// With the alert drawn, Escape answers it "no": that press opens no second question, and the next one asks
// again.
TEST_F(KorvaneBackButtonManagerTest, EscapeThatAnswersTheQuestionDoesNotAskAgain) {
    manager->GetObject().AddComponent<UIAlertPresenter>();
    manager->GoToPage("StartPage");
    world.Step();
    PressBack();
    ASSERT_TRUE(QuestionOpen());
    // The serial grows by one with each alert opened, so an unchanged value also rules out a
    // question that opened and closed again between checks.
    const std::uint64_t first = Host().AlertSerial();
    PressBack();
    world.Step();
    EXPECT_FALSE(QuestionOpen());
    EXPECT_EQ(Host().AlertSerial(), first);
    EXPECT_FALSE(engine::Application::QuitRequested());
    PressBack();
    EXPECT_TRUE(QuestionOpen());
    EXPECT_EQ(Host().AlertSerial(), first + 1);
}

// The game's own question popups over each other, closed through the transitions: one press closes the front
// one only, and a press while a close holds the screens' input closes nothing.
TEST_F(KorvaneBackButtonManagerTest, EscapeTwiceOverTwoQuestionsClosesOnePerPress) {
    auto& transitions = world.CreateObject("Transitions").AddComponent<KorvaneUITransitionManager>();
    engine::Object& screens = world.CreateObject("Screens", &manager->GetObject());
    // The parent stays inactive while both popups are built under it, so neither is active half
    // made.
    screens.SetActive(false);
    GenericPopupScreens::BuildQuestionPopup(world, screens, "AreYouSurePopup");
    GenericPopupScreens::BuildQuestionPopup(world, screens, "SinglePopup");
    screens.SetActive(true);
    manager->GoToPage("IngamePage");
    // Order on the stack: AreYouSurePopup below, put there directly, and SinglePopup in front,
    // opened through the transitions.
    manager->PushPopup("AreYouSurePopup", true);
    transitions.OpenPopup("SinglePopup");
    world.Step();
    // 120 steps of 1/60 second make two seconds of game time, for a closing popup to finish.
    const auto settle = [&] {
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0 / 60.0);
        }
    };

    PressBack();
    // The popup may already be gone after the two frames of a press. If it is not, a second press
    // lands in the middle of the close and must not reach the popup below.
    if (manager->IsPopupInStack("SinglePopup")) {
        EXPECT_TRUE(manager->disableInputs);  // still closing: the input stays blocked until it has gone
        PressBack();
    }
    settle();
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"AreYouSurePopup"});

    manager->disableInputs = true;  // as while a close runs
    PressBack();
    // The wait gives a close that started in spite of the block time to show up in the stack.
    settle();
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"AreYouSurePopup"});

    manager->disableInputs = false;
    PressBack();
    settle();
    EXPECT_TRUE(manager->PopupStackNames().empty());
    EXPECT_TRUE(heard.empty());  // neither the page nor the home button heard a press
}

}  // namespace
