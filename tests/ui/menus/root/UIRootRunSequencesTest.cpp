#include <gtest/gtest.h>

#include "tests/support/TestNames.h"
#include "tests/support/data/SavedStateFixture.h"
#include "tests/support/faces/FaceComponent.h"
#include "tests/support/race/ScopedTutorial.h"

#include "ui/menus/root/UIRoot.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UILevelBar.h"

#include "race/gameplay/KorvaneGameplay.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneFBLoginPopupManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/UnlockingManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IUICurrencyBarItem.h"
#include "faces/IUIGaragePage.h"
#include "faces/UICurrencyPopupTypes.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/scene/World.h"

#include <string>
#include <vector>

// The screen root's restart, quit, confirmation and help on a small stand: a UI manager with the start and
// in-race pages and the pause popup on top, the fuel and daily bonus managers on a temporary store, and
// stand-ins for the transitions, the tutorial and the social client that note what they are asked.
namespace {

// Opens and changes nothing itself, so a popup asked for here is only a name in a list. The sign
// points from the old page to the new one: "MissionsPage>RewardPage" is noted on leaving,
// "RewardPage<MissionsPage" for the change. A direct manager->GoToPage leaves no entry.
class Transitions final : public faces::IKorvaneUITransitionManager {
public:
    std::vector<std::string> opened, changed, exiting;
    void OpenPopup(std::string_view popupName) override { opened.emplace_back(popupName); }
    void OnPageExiting(std::string_view currentPage, std::string_view nextPage) override {
        exiting.push_back(std::string(currentPage) + ">" + std::string(nextPage));
    }
    void OnPageChanged(std::string_view currentPage, std::string_view pastPage) override {
        changed.push_back(std::string(currentPage) + "<" + std::string(pastPage));
    }
};

class Social final : public faces::IVlSocialApiManager {
public:
    std::vector<std::string> asked;
    void GetScoresForIngame(std::string_view leaderboardId) override { asked.emplace_back(leaderboardId); }
};

// The garage's restart, noting each call.
class Garage final : public faces::IUIGaragePage {
public:
    int restarts = 0;
    // Returns true without touching any page, so a page that changes in the test was changed by
    // the root.
    bool RestartSession() override {
        ++restarts;
        return true;
    }
};

// The currency bar's way into the shop, noting the tab it is asked for.
class CurrencyBar final : public faces::IUICurrencyBarItem {
public:
    std::vector<gamedata::ShopPopupTypes> asked;
    // The co_return makes this a coroutine that ends without waiting, so the tab is noted by the
    // end of the frame the test steps.
    engine::Sequence GoToNextPage(gamedata::ShopPopupTypes popupType) override {
        asked.push_back(popupType);
        co_return;
    }
};

class SocialData final : public faces::IKorvaneVlSocialApiData {
public:
    // Keeps the index in the id, so a request for location 0 reads "board0".
    [[nodiscard]] std::string GetLeaderboardId(std::int32_t locationIndex) const override {
        return "board" + std::to_string(locationIndex);
    }
};

class RunSequencesStand : public SavedStateFixture {
protected:
    explicit RunSequencesStand(const std::string& general = "")
        : transitionsFace(transitions), socialFace(social), socialDataFace(socialData), tutorial(world) {
        tutorial.Manager().SetTutorialActive(false);
        std::string config = GameData();
        // Goes just before the closing tag, inside the general section. The game data must have
        // that tag: otherwise find gives npos and insert throws, even for an empty text.
        config.insert(config.find("</general>"), general);
        StartLoader(config);
        PlayerPersistentData::Instance().Load();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& holder = world.CreateObject("UIManager");
        holder.SetActive(false);
        manager = &holder.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        holder.SetActive(true);
        engine::Object& managers = world.CreateObject("Managers");
        fuel = &managers.AddComponent<KorvaneFuelManager>();
        dailyBonus = &managers.AddComponent<KorvaneDailyBonusManager>();
        login = &managers.AddComponent<KorvaneFBLoginPopupManager>();
        // The UI manager is already awake here, and the root moves under it when it wakes. This
        // object has no children, so tests add the shared elements they need.
        root = &world.CreateObject("UIRoot").AddComponent<UIRoot>();
        for (const char* name : {"StartPage", "IngamePage"}) {
            engine::Object& page = Screen(name);
            page.AddComponent<UIPage>();
            Wake(page);
        }
        engine::Object& popup = Screen("PausePopup");
        pause = &popup.AddComponent<UIPopup>();
        Wake(popup);
        // One frame before the screens are used, so that they have started.
        world.Step(1.0 / 60.0);
        manager->GoToPage("IngamePage");
        manager->PushPopup(*pause, true);
        world.Step(1.0 / 60.0);
    }

    /// A screen object under its own inactive holder: its parts are added before it wakes.
    engine::Object& Screen(const std::string& name) {
        engine::Object& holder = world.CreateObject(name + "Holder");
        holder.SetActive(false);
        return world.CreateObject(name, &holder);
    }
    // Switches on the holder that Screen made, so it takes only objects from Screen.
    static void Wake(engine::Object& screen) { screen.Parent()->SetActive(true); }
    // Creates the missing parents and reuses those already there, but the last name is created on
    // each call. For "content/OkButton/TextField" followed by "content/popupTextField" there is
    // one content object with both branches under it.
    static UITextField& Field(engine::World& w, engine::Object& parent, const std::string& path) {
        engine::Object* at = &parent;
        std::string rest = path;
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
            const std::string part = rest.substr(0, slash);
            engine::Object* next = at->Find(part);
            at = next != nullptr ? next : &w.CreateObject(part, at);
        }
        return w.CreateObject(rest, at).AddComponent<UITextField>();
    }
    static std::string TextAt(const engine::Object& popup, const char* path) {
        const engine::Object* part = popup.Find(path);
        const UITextField* field = part != nullptr ? part->GetComponent<UITextField>() : nullptr;
        return field != nullptr ? field->text : "<none>";
    }
    [[nodiscard]] bool MasterPaused() const { return TimeManager::Instance()->MasterSource()->IsPaused(); }

    Transitions transitions;
    Social social;
    SocialData socialData;
    ScopedFace<faces::IKorvaneUITransitionManager> transitionsFace;
    ScopedFace<faces::IVlSocialApiManager> socialFace;
    ScopedFace<faces::IKorvaneVlSocialApiData> socialDataFace;
    UIManager* manager = nullptr;
    KorvaneFuelManager* fuel = nullptr;
    KorvaneDailyBonusManager* dailyBonus = nullptr;
    KorvaneFBLoginPopupManager* login = nullptr;
    UIRoot* root = nullptr;
    UIPopup* pause = nullptr;
    ScopedTutorial tutorial;  // not running unless a test starts it
};

class UIRootRunSequencesTest : public RunSequencesStand {};

// Everything is checked without a frame in between, so the quit has to finish within the call.
TEST_F(UIRootRunSequencesTest, QuitClosesThePausePopupStopsTheTutorialAndLeavesForTheMenus) {
    tutorial.Manager().SetTutorialActive(true);
    ASSERT_TRUE(MasterPaused());
    root->QuitFromGame();
    EXPECT_EQ(manager->FrontPopup(), nullptr);
    EXPECT_FALSE(MasterPaused()) << "the pause popup's pause went with it";
    EXPECT_TRUE(tutorial.Manager().TutorialStopped());
    EXPECT_EQ(manager->ActivePageName(), "StartPage");
    // The old page is reported as "InGamePage" while the stand's page is named "IngamePage"; the
    // comparison is exact, so a change of case fails here.
    EXPECT_EQ(transitions.changed, std::vector<std::string>{"StartPage<InGamePage"});
    EXPECT_TRUE(transitions.opened.empty());
}

// Leaving the run for the garage tells the log-in prompt manager the garage was just entered, whether by a
// quit or by a restart without fuel; leaving for the start page (no garage) does not.
TEST_F(UIRootRunSequencesTest, EveryWayFromTheRunIntoTheGarageMarksTheGarageJustEntered) {
    struct Case {
        const char* name;
        bool garage;
        bool restartWithoutFuel;
    };
    // The order counts: the first case needs a scene without a garage page, and the page made for
    // the second stays for the third. The assertion on GetPage below guards that.
    for (const Case c : {Case{"quitToStart", false, false}, Case{"quit", true, false}, Case{"restartWithoutFuel", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.garage && manager->GetPage("GaragePage") == nullptr) {
            engine::Object& garage = Screen("GaragePage");
            garage.AddComponent<UIPage>();
            Wake(garage);
            world.Step(1.0 / 60.0);
        }
        ASSERT_EQ(manager->GetPage("GaragePage") != nullptr, c.garage);
        login->justEnteredInGarage = false;
        fuel->SetFuel(c.restartWithoutFuel ? 0 : 3);
        if (c.restartWithoutFuel) {
            root->RestartFromGame();
        } else {
            root->QuitFromGame();
        }
        EXPECT_EQ(manager->ActivePageName(), c.garage ? "GaragePage" : "StartPage");
        EXPECT_EQ(login->justEnteredInGarage, c.garage);
        // Back on the in-race page for the next case. The pause popup is not pushed again, so the
        // later cases leave without it.
        manager->GoToPage("IngamePage");
    }
}

TEST_F(UIRootRunSequencesTest, WithAGarageARestartGoesThroughItAndTheRunIsNotQuit) {
    Garage garage;
    // Puts a garage in place for this test alone; in the tests without it a restart is carried out
    // through a quit to the menus.
    ScopedFace<faces::IUIGaragePage> garageFace(garage);
    fuel->SetFuel(3);
    root->RestartFromGame();
    EXPECT_EQ(garage.restarts, 1);
    EXPECT_EQ(manager->FrontPopup(), nullptr) << "the pause popup goes";
    // gtest builds the message only when the check fails, that is when the list has an entry, so
    // front is not called on an empty list.
    EXPECT_TRUE(transitions.changed.empty()) << "no quit to the menus: " << transitions.changed.front();
    EXPECT_EQ(manager->ActivePageName(), "IngamePage");
}

TEST_F(UIRootRunSequencesTest, RestartWithFuelAsksForTheLocationsOpponentsAndStopsTheTutorial) {
    tutorial.Manager().SetTutorialActive(true);
    fuel->SetFuel(3);
    auto& check = world.CreateObject("Check").AddComponent<KorvaneIngameHiScoreCheck>();
    world.Step(1.0 / 60.0);
    // Puts the check into gameplay first, so the false expected below shows that the restart took
    // it out.
    check.OnGameplayStarted();
    root->RestartFromGame();
    EXPECT_EQ(manager->FrontPopup(), nullptr);
    EXPECT_TRUE(tutorial.Manager().TutorialStopped());
    EXPECT_EQ(social.asked, std::vector<std::string>{"board0"});
    EXPECT_FALSE(check.IsInGameplay());
    EXPECT_TRUE(transitions.opened.empty()) << "no fuel popup";
}

// Without fuel (and no freeze) a restart is a quit to the menus followed by a fuel popup: the gift on the first
// shortage when the game data enables it, otherwise the refill; none while the first-time mission popup waits.
struct NoFuelCase {
    const char* name;
    bool giftEnabled;
    bool firstShortage;
    bool missionPopupPending;
    std::vector<std::string> opened;
};

class RestartWithoutFuel : public RunSequencesStand, public ::testing::WithParamInterface<NoFuelCase> {
protected:
    // GetParam is static, so it can be used before the parameter interface is constructed. Without
    // the entry the game data offers no gift.
    RestartWithoutFuel()
        : RunSequencesStand(GetParam().giftEnabled ? "<first_fuel_gift quantity=\"3\" enabled=\"1\"/>" : "") {}
};

TEST_P(RestartWithoutFuel, QuitsToTheMenusAndOffersFuel) {
    const NoFuelCase& c = GetParam();
    fuel->SetFuel(0);
    // A fresh record counts as never having run out, so only the later shortage needs marking.
    if (!c.firstShortage) {
        PlayerPersistentData::Instance().SaveFirstTimeFuelFinished();
    }
    dailyBonus->SetShowFirstTimeMissionPopup(c.missionPopupPending);
    root->RestartFromGame();
    EXPECT_EQ(manager->FrontPopup(), nullptr);
    EXPECT_EQ(manager->ActivePageName(), "StartPage");
    EXPECT_EQ(transitions.opened, c.opened);
    EXPECT_TRUE(social.asked.empty()) << "no run starts";
}

// Each of the later cases changes one condition of the first: losing the first shortage or the
// gift turns the gift into the refill, and a pending mission popup leaves the list empty although
// the gift's conditions hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartWithoutFuel,
    ::testing::Values(NoFuelCase{"FirstShortageWithTheGift", true, true, false, {"FuelGiftPopup"}},
                      NoFuelCase{"LaterShortageWithTheGift", true, false, false, {"FuelRefillPopup"}},
                      NoFuelCase{"FirstShortageWithoutTheGift", false, true, false, {"FuelRefillPopup"}},
                      NoFuelCase{"MissionPopupPending", true, true, true, {}}),
    CaseName{});

TEST_F(UIRootRunSequencesTest, TheConfirmationAsksInThePlayersLanguageAndItsOkQuits) {
    engine::Object& popup = Screen("AreYouSurePopup");
    popup.AddComponent<UIPopup>().pausesGame = false;
    // These calls also create content and OkButton, so they come before the Find below, and all
    // parts are in place before the popup wakes.
    Field(world, popup, "content/OkButton/TextField");
    Field(world, popup, "content/CancelButton/TextField");
    Field(world, popup, "content/popupTextField");
    UIButton& ok = popup.Find("content/OkButton")->AddComponent<UIButton>();
    Wake(popup);
    world.Step(1.0 / 60.0);

    tutorial.Manager().SetTutorialActive(true);
    tutorial.Manager().ShowTutorial();  // a tutorial popup slowing the game down behind the pause popup
    ASSERT_TRUE(tutorial.Manager().IsInRallenty());
    root->ShowAreYouSurePopup(UIRoot::AreYouSureType::Exit, nullptr);
    ASSERT_EQ(manager->FrontPopup(), popup.GetComponent<UIPopup>());
    EXPECT_EQ(TextAt(popup, "content/popupTextField"), "quit_confirm");  // the key: the test has no translation
    EXPECT_EQ(TextAt(popup, "content/OkButton/TextField"), "yes");
    EXPECT_EQ(TextAt(popup, "content/CancelButton/TextField"), "no");
    // Fires the release event directly, so no touch input takes part.
    ok.onReleaseEvent.Invoke(&ok);
    EXPECT_FALSE(tutorial.Manager().IsInRallenty()) << "the quit ends the tutorial's slow motion";
    EXPECT_EQ(manager->FrontPopup(), nullptr) << "the confirmation, then the pause popup";
    EXPECT_EQ(manager->ActivePageName(), "StartPage");

    // Asked again for a restart, the OK button restarts only (its earlier quit is unhooked).
    manager->GoToPage("IngamePage");
    manager->PushPopup(*pause, true);
    root->ShowAreYouSurePopup(UIRoot::AreYouSureType::Restart, nullptr);
    EXPECT_EQ(TextAt(popup, "content/popupTextField"), "web_restart_game");
    // Gives the restart fuel, so that it does not end in a fuel popup.
    fuel->SetFuel(2);
    ok.onReleaseEvent.Invoke(&ok);
    EXPECT_EQ(manager->FrontPopup(), nullptr);
    // One entry comes from the first OK and one from the restart, which goes through a quit
    // because no garage stands in here. A quit handler left on the button would add a third.
    EXPECT_EQ(transitions.changed.size(), 2u) << "one quit each time: " << transitions.changed.back();
}

TEST_F(UIRootRunSequencesTest, HelpOverThePausePopupOpensAtOnceAndTheGameStaysPaused) {
    engine::Object& popup = Screen("HelpPopup");
    // Pauses nothing itself, so the pause seen below belongs to the pause popup still in the
    // stack.
    popup.AddComponent<UIPopup>().pausesGame = false;
    Field(world, popup, "content/moveTitle");
    Field(world, popup, "content/trucksDesc");
    Field(world, popup, "content/OkButton/tfTextField");
    Wake(popup);
    world.Step(1.0 / 60.0);
    // Moved well off its place, so that the zero checked below shows the root put it back.
    popup.Find("content")->GetTransform().SetLocalPosition({0.0f, -9.0f, 0.0f});

    root->OpenHelpPopup();
    EXPECT_EQ(manager->FrontPopup(), popup.GetComponent<UIPopup>());
    EXPECT_TRUE(manager->IsPopupInStack("PausePopup"));
    EXPECT_TRUE(MasterPaused());
    EXPECT_TRUE(transitions.opened.empty()) << "not through the animated opening";
    EXPECT_FLOAT_EQ(popup.Find("content")->GetTransform().LocalPosition().y, 0.0f);
    // Without translations the texts are their keys, which shows which key goes to which field.
    EXPECT_EQ(TextAt(popup, "content/moveTitle"), "web_help_directions");
    EXPECT_EQ(TextAt(popup, "content/trucksDesc"), "web_help_truckstext");
    EXPECT_EQ(TextAt(popup, "content/OkButton/tfTextField"), "web_help_back");
}

TEST_F(UIRootRunSequencesTest, HelpWithTheGameRunningOpensThroughTheTransitions) {
    manager->PopPopup();
    ASSERT_FALSE(MasterPaused());
    root->OpenHelpPopup();
    EXPECT_EQ(transitions.opened, std::vector<std::string>{"HelpPopup"});
}

}  // namespace

namespace {

// The daily bonus popups: 1.6 s after the call over the start page, on the next frame elsewhere; the calendar
// wins over the lost-streak offer, and both flags end cleared, as does the race's after-pause check.
struct DailyBonusCase {
    const char* name;
    const char* page;
    int framesWithout;  // frames at 60 per second after the call with nothing opened yet
};

class DailyBonusDelay : public RunSequencesStand, public ::testing::WithParamInterface<DailyBonusCase> {};

// At 60 frames a second 1.6 s are 96 frames. Over the start page the list is still empty after 95
// steps, about 1.583 s, and filled after 97, about 1.617 s. Elsewhere the loop does not run and
// the last two steps are the whole wait.
TEST_P(DailyBonusDelay, OnlyTheCalendarOpensAndBothFlagsEndCleared) {
    const DailyBonusCase& c = GetParam();
    manager->PopPopup();
    manager->GoToPage(c.page);
    auto& gameplay = world.CreateObject("GameplayManagers").AddComponent<KorvaneGameplay>();
    world.Step(1.0 / 60.0);
    // All three flags start set, so each false at the end is the sequence's doing. With both
    // popups due, the single entry in the list shows that the calendar came alone.
    gameplay.checkForDailyBonusAfterPause = true;
    dailyBonus->SetDailyPopupHasToShow(true);
    dailyBonus->SetDailyBonusSequencePopupHasToShow(true);
    root->ShowDailyBonusPopup();
    for (int i = 0; i < c.framesWithout; ++i) {
        EXPECT_TRUE(transitions.opened.empty()) << "frame " << i;
        world.Step(1.0 / 60.0);
    }
    EXPECT_TRUE(transitions.opened.empty());
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(transitions.opened, std::vector<std::string>{"DailyBonusPopup"});
    EXPECT_FALSE(dailyBonus->DailyPopupHasToShow());
    EXPECT_FALSE(dailyBonus->DailyBonusSequencePopupHasToShow());
    EXPECT_FALSE(gameplay.checkForDailyBonusAfterPause);
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyBonusDelay,
                         ::testing::Values(DailyBonusCase{"OverTheStartPage", "StartPage", 95},
                                           DailyBonusCase{"Elsewhere", "IngamePage", 0}),
                         CaseName{});

}  // namespace

namespace {

// The currency warning opens the shop on the missing currency's tab once the exit animations are over; only
// missing coins mark the shop as opened for want of coins.
struct WarningCase {
    const char* name;
    gamedata::ShopPopupTypes currency;
    bool notEnoughCoins;
};

class WarningPath : public RunSequencesStand, public ::testing::WithParamInterface<WarningCase> {
protected:
    WarningPath() : barFace(bar) {}
    // The flag is static and outlives the test, so it is cleared again for whatever runs next.
    ~WarningPath() override { UICurrencyPopupTypes::isFromNotEnoughCoins = false; }
    CurrencyBar bar;
    ScopedFace<faces::IUICurrencyBarItem> barFace;
};

TEST_P(WarningPath, OpensTheShopOnThatTabAndFlagsOnlyMissingCoins) {
    UICurrencyPopupTypes::isFromNotEnoughCoins = false;
    root->ShowWarningPopup(GetParam().currency);
    // The flag and the missing currency are set within the call; the shop's tab is checked only
    // after a frame.
    EXPECT_EQ(UICurrencyPopupTypes::isFromNotEnoughCoins, GetParam().notEnoughCoins);
    EXPECT_EQ(root->currencyMissing, GetParam().currency);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(bar.asked, std::vector<gamedata::ShopPopupTypes>{GetParam().currency});
}

INSTANTIATE_TEST_SUITE_P(Cases, WarningPath,
                         ::testing::Values(WarningCase{"Coins", gamedata::ShopPopupTypes::Money, true},
                                           WarningCase{"Diamonds", gamedata::ShopPopupTypes::Diamonds, false},
                                           WarningCase{"Fuel", gamedata::ShopPopupTypes::Fuel, false}),
                         CaseName{});

// Leaving the results: after the exits and the page-change delay, the trucks page when a special vehicle was
// newly reached by level and its unlock popup not yet shown, the garage otherwise, the start page when the
// scene has no garage yet.
struct AdvanceCase {
    const char* name;
    bool unlockPopupShown;
    bool garage;
    const char* next;
    const char* lastPageShown;
};

class PostRunAdvance : public RunSequencesStand, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(PostRunAdvance, GoesToTheTrucksOrTheGarageAfterTheDelay) {
    const AdvanceCase& c = GetParam();
    manager->PopPopup();
    // Which pages exist is part of the case: leaving out GaragePage makes the root fall back to
    // the start page that the stand built.
    std::vector<const char*> pages = {"RewardPage", "TrucksPage"};
    if (c.garage) {
        pages.push_back("GaragePage");
    }
    for (const char* name : pages) {
        engine::Object& page = Screen(name);
        page.AddComponent<UIPage>();
        Wake(page);
    }
    world.Step(1.0 / 60.0);
    manager->GoToPage("RewardPage");
    // At level 5 the fire truck is reached and still locked; its unlock popup shown or not.
    PlayerPersistentData::Instance().SetLevel(5);
    // Loaded after the level is set, as the assertion below relies on the vehicle being reached at
    // level 5.
    UnlockingManager::Instance().Load();
    ASSERT_EQ(root->SpecialVehicleJustUnlockedByXPPopup(), TruckBehaviourTypes::TrasformType::Firetruck);
    if (c.unlockPopupShown) {
        // Marks the vehicle's unlock popup as shown, which takes the trucks page out of the
        // choice.
        EncryptedPlayerPrefs::SetInt("kbsunlck_bsid_Firetruck", 1);
    }
    root->OnMissionPageAdvance();
    EXPECT_EQ(transitions.exiting.size(), 1u);
    // 25 frames are about 0.417 s, short of the delay; the next 10 bring it to about 0.583 s, past
    // it.
    for (int frame = 0; frame < 25; ++frame) {  // under the 0.5 s delay
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(manager->ActivePageName(), "RewardPage");
    for (int frame = 0; frame < 10; ++frame) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(manager->ActivePageName(), c.next);
    EXPECT_EQ(transitions.changed, std::vector<std::string>{std::string(c.next) + "<RewardPage"});
    EXPECT_EQ(root->lastPageShown, c.lastPageShown);
    // True in all the cases, the start page included, unlike a quit from the run, which sets it
    // only for the garage.
    EXPECT_TRUE(login->justEnteredInGarage);
}

// The trucks page is not recorded as the last page shown: the first case expects GaragePage there.
INSTANTIATE_TEST_SUITE_P(Cases, PostRunAdvance,
                         ::testing::Values(AdvanceCase{"NewlyReachedVehicle", false, true, "TrucksPage", "GaragePage"},
                                           AdvanceCase{"UnlockPopupShown", true, true, "GaragePage", "StartPage"},
                                           AdvanceCase{"NoGarageYet", true, false, "StartPage", "StartPage"}),
                         CaseName{});

// Both of the level bar's updates count the run's experience as many times as the race's multiplier says.
class LevelBarStand : public RunSequencesStand {
protected:
    LevelBarStand() : RunSequencesStand("<max_player_level value=\"35\"/>") {}
};

TEST_F(LevelBarStand, TheLevelBarsImmediateUpdateTakesTheExperienceMultiplier) {
    auto& gameplay = world.CreateObject("GameplayManagers").AddComponent<KorvaneGameplay>();
    engine::Object& barObject = world.CreateObject("LevelBar", &root->GetObject());
    barObject.AddComponent<UILevelBar>();
    // The root reaches the bar through this handle, so it is set before the update.
    root->UIExperienceBar = barObject.GetHandle();
    world.Step(1.0 / 60.0);
    gameplay.OnEquipBooster(KorvaneGameplay::BoosterType::DoubleExp);
    ASSERT_EQ(gameplay.ExperienceMultiplier(), 2);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.GrantEarnings(0, 10);  // granted when the run ended; the bar only shows it
    const std::int32_t before = record.ShownExperience();
    root->UpdateExperienceBarImmediatly(3);
    // The 3 passed in times the multiplier of 2, which fits within the 10 granted. A difference is
    // compared, so the result does not depend on what the record showed before.
    EXPECT_EQ(record.ShownExperience() - before, 6);
}

TEST_F(UIRootRunSequencesTest, TheUnlockPopupIsShownOnceAndPutsTheVehicleOnSaleForGood) {
    using Type = TruckBehaviourTypes::TrasformType;
    PlayerPersistentData::Instance().SetLevel(5);
    UnlockingManager::Instance().Load();
    ASSERT_TRUE(root->CheckForSpecialVehicleUnlockedPopup());
    root->ShowSpecialVehicleUnlockedPopup();
    EXPECT_FALSE(root->CheckForSpecialVehicleUnlockedPopup());
    EXPECT_TRUE(UnlockingManager::Instance().GetSpecialCarData(Type::Firetruck)->canBeBought);
    // The test saves nothing itself, so what the reload finds was stored by showing the popup.
    Restart();
    UnlockingManager::Instance().Load();
    EXPECT_TRUE(UnlockingManager::Instance().GetSpecialCarData(Type::Firetruck)->canBeBought) << "saved at once";
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("kbsunlck_bsid_Firetruck", 0), 1);
}

TEST_F(UIRootRunSequencesTest, SkippingTheMissionsPageReturnsToTheResultsWithoutTheDelay) {
    manager->PopPopup();
    for (const char* name : {"RewardPage", "MissionsPage"}) {
        engine::Object& page = Screen(name);
        page.AddComponent<UIPage>();
        Wake(page);
    }
    world.Step(1.0 / 60.0);
    manager->GoToPage("MissionsPage");
    root->SkipMissionsPage();
    // The exit is noted in the call itself and the page has changed after one frame, where leaving
    // the results waits half a second.
    EXPECT_EQ(transitions.exiting, std::vector<std::string>{"MissionsPage>RewardPage"});
    world.Step(1.0 / 60.0);
    EXPECT_EQ(manager->ActivePageName(), "RewardPage");
    EXPECT_EQ(transitions.changed, std::vector<std::string>{"RewardPage<MissionsPage"});
}

}  // namespace
