#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/LevelUpScreens.h"
#include "ui/race/ResultsScreens.h"
#include "ui/race/UIRankFeedbackPopup.h"
#include "ui/race/UIRankScroller.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/UISkipMissionPopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIWidgets.h"

#include "data/DriverMission.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"

#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Transform.h"

#include <string>
#include <vector>

namespace {

using Kind = UIExpAnimation::Kind;

// The results page on the UI manager with the chrome, the level-up and skip-mission popups, the race
// controller's missions (Europe) and a run fixture with the numbers the race controller would give.
class UIRewardPageTest : public racetest::RewardTestWorld {
protected:
    UIRewardPageTest() {
        engine::Preferences::Default().Open(dir / "plain.json");
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
        UIRewardPage::skipMissionCounter = -1;
        UIRewardPage::runResults = [this] { return run; };
        engine::Object& race = world.CreateObject("GameplayManagers");
        race.SetTag("GameplayManagers");
        missions = &race.AddComponent<KorvaneSingleRunMissions>();
        engine::Object& popups = world.CreateObject("Popups", rootObject);
        popups.SetActive(false);
        levelUp = &LevelUpScreens::BuildLevelUpPopup(world, popups);
        skip = &ResultsScreens::BuildSkipMissionPopup(world, popups);
        UIWidgets::Popup(world, popups, "LoadingPopup");
        UIWidgets::Popup(world, popups, "HoldPopup");  // a popup that pauses the game
        popups.SetActive(true);
        engine::Object& pages = world.CreateObject("Pages", &manager->GetObject());
        pages.SetActive(false);
        pageObject = &ResultsScreens::BuildRewardPage(world, pages);
        UIWidgets::Page(world, pages, "StartPage");
        pages.SetActive(true);
        ShowLevelBar();
        Frames(2);
    }
    ~UIRewardPageTest() override {
        UIRewardPage::runResults = nullptr;
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
        UIRewardPage::skipMissionCounter = -1;
        engine::Preferences::Default().Open(dir / "unused.json");
    }

    PlayerPersistentData& Record() { return PlayerPersistentData::Instance(); }
    UIRewardPage& Page() { return *pageObject->GetComponent<UIRewardPage>(); }
    DriverMission& Mission() { return *missions->CurrentTierMission(); }
    std::string Meters() { return TextAt(*pageObject, "CenterScreenAnchor/AnimAnchor/Meters/ValueTextField"); }
    std::string Coins() { return TextAt(*pageObject, "CenterScreenAnchor/AnimAnchor/Coins/ValueTextField"); }
    std::string FrontName() {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : std::string();
    }
    /// What the race grants as the run ends, before the results show: the coins and the mission's experience.
    void GrantRun() {
        Mission().Reward().metersReward = run.interfaceDistance;
        const SingleRunMissionsReward& reward = Mission().Reward();
        Record().GrantEarnings(run.coinsForSession, reward.expPerMeters + reward.expPerMission);
    }
    void Enter() {
        manager->GoToPage("RewardPage");
        Frames(1);
    }
    /// The player leaves the results after the run, with every popup closed.
    void Leave() {
        while (manager->FrontPopup() != nullptr) {
            manager->PopPopup();
        }
        UIRewardPage::alreadyEntered = false;
        manager->GoToPage("StartPage");
        Frames(1);
    }

    UIRewardPage::RunResults run;
    KorvaneSingleRunMissions* missions = nullptr;
    engine::Object* levelUp = nullptr;
    engine::Object* skip = nullptr;
    engine::Object* pageObject = nullptr;
};

// A new best of 1500 m with 120 coins and the mission failed: the distance's share of experience counts up
// on the metres number from 0, the coins reach the run's coins (saved before the page showed), the level bar
// fills, and the record step shows the new-record label. The animations, run to their end, credit nothing.
TEST_F(UIRewardPageTest, TheRunsNumbersCountUpTheCoinsAreSavedAndANewBestIsAnnounced) {
    Record().SetBestMeters(1000);
    Record().SetBestMeters(1500);  // the car stored the run's best: 1000 is now the previous one
    run.interfaceDistance = 1500;
    run.coinsForSession = 120;
    UIRewardPage::skipMissionCounter = 3;  // no skip popup over this run's results
    const float coins = Record().Coins();
    const int experience = Record().Experience();
    GrantRun();
    Enter();
    EXPECT_TRUE(Page().HasBeenBestScore());
    const int share = Mission().Reward().expPerMeters;
    ASSERT_GT(share, 0);
    EXPECT_EQ(Meters(), "0");
    EXPECT_EQ(Coins(), "0");
    const float fillBefore = LevelBar().GetLevelBarProgress();

    ASSERT_TRUE(FramesUntil([&] { return FlyIns().ToCollect(Kind::Coins) > 0; }, 120));
    Restart();  // the saved state as a restart reads it
    PlayerPersistentData::Instance().Load();
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), coins + 120.0f);

    int last = 0;
    bool starsFlew = false;
    bool dropped = false;
    for (int i = 0; i < 1200 && !FlyIns().MetersAnimationEnded(); ++i) {
        Frames(1);
        const int now = std::stoi(Meters());
        dropped = dropped || now < last || (now == run.interfaceDistance && now != share);
        last = now;
        starsFlew = starsFlew || FlyIns().InFlight(Kind::Stars) > 0;
    }
    EXPECT_FALSE(dropped);
    EXPECT_EQ(Meters(), std::to_string(share));
    EXPECT_TRUE(starsFlew);
    EXPECT_TRUE(FramesUntil([&] { return Coins() == "120"; }, 600));
    EXPECT_GT(LevelBar().GetLevelBarProgress(), fillBefore);

    // The record step: the label slides in and the best number becomes the new best.
    engine::Object& record = *pageObject->Find("CenterScreenAnchor/AnimAnchor/Meters/NewRecord");
    EXPECT_LT(record.GetTransform().LocalPosition().x, 0.0f);
    Frames(120);
    EXPECT_GT(record.GetTransform().LocalPosition().x, 1.0f);
    EXPECT_EQ(TextAt(*pageObject, "CenterScreenAnchor/AnimAnchor/Meters/BestValueTextField"), "1,500");
    Frames(600);  // the mission panel's sequence and the hand-over to the second step run out too
    LevelBar().StopExperienceLevelAnimation();  // the slow fill jumps to its end
    EXPECT_EQ(PlayerPersistentData::Instance().ShownExperience(), PlayerPersistentData::Instance().Experience());
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), coins + 120.0f) << "nothing is credited twice";
    EXPECT_EQ(PlayerPersistentData::Instance().Experience(), experience + share);
}

// Best 2000, previous best 1500: only a run that is the best and not the previous best is a record.
TEST_F(UIRewardPageTest, ARecordIsARunThatIsTheBestAndNotThePreviousBest) {
    Record().SetBestMeters(1500);
    Record().SetBestMeters(2000);
    UIRewardPage::skipMissionCounter = 3;
    for (const auto& [distance, record] : {std::pair{1500, false}, std::pair{2000, true}, std::pair{1800, false}}) {
        run.interfaceDistance = distance;
        Enter();
        EXPECT_EQ(Page().HasBeenBestScore(), record) << distance;
        Leave();
    }
}

// A run with no coins and a completed mission flies nothing in, and still keeps its record: the best
// distance and score are in the saved state as soon as the results show.
TEST_F(UIRewardPageTest, TheRunsBestIsSavedWhenTheResultsShowEvenWithNothingToFlyIn) {
    Record().SetBestMeters(900);  // what the car stores at the end of the run
    run.interfaceDistance = 900;
    run.interfaceDistanceScore = 4200;
    run.coinsForSession = 0;
    UIRewardPage::skipMissionCounter = 3;
    Enter();
    Restart();
    PlayerPersistentData::Instance().Load();
    EXPECT_EQ(PlayerPersistentData::Instance().GetBestMeters(), 900);
    EXPECT_EQ(PlayerPersistentData::Instance().GetBestScore(), 4200);
}

// The skip offer comes on the first failed run ever (the advice) and on the fifth failed run after it (the
// offer for level x 1 diamonds), then not again in the series; a run that completes the level never opens it.
TEST_F(UIRewardPageTest, FailedRunsInARowOpenTheAdviceThenTheOfferOnce) {
    run.interfaceDistance = 100;
    std::vector<std::string> opened;
    for (int runs = 0; runs < 8; ++runs) {
        Enter();
        opened.push_back(FrontName());
        if (FrontName() == "SkipMissionPopup") {
            const UISkipMissionPopup& popup = *skip->GetComponent<UISkipMissionPopup>();
            const bool offer = skip->Find("content/step2")->ActiveSelf();
            EXPECT_EQ(skip->Find("content/step1")->ActiveSelf(), !offer);
            if (offer) {
                EXPECT_EQ(popup.Cost(), Record().Level());
            }
        }
        Leave();
    }
    const std::vector<std::string> expected = {"SkipMissionPopup", "", "", "", "", "SkipMissionPopup", "", ""};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(engine::Preferences::Default().GetInt(UIRewardPage::kSkipMissionCounterId, -1), 0);

    // A run that completes the level: no popup, and the series is left where it was.
    const std::int32_t counter = UIRewardPage::skipMissionCounter;
    Record().SetExperience(Record().NextExperienceLevelThreshold() - 1);
    GrantRun();
    Enter();
    EXPECT_TRUE(Page().WillRankUp());
    EXPECT_NE(FrontName(), "SkipMissionPopup");
    EXPECT_EQ(UIRewardPage::skipMissionCounter, counter);
}

TEST_F(UIRewardPageTest, ThePageMovesToItsSecondStepAfterFiveSecondsUnlessAPopupHoldsIt) {
    UIRewardPage::skipMissionCounter = 3;  // no skip popup on this run
    run.interfaceDistance = 100;
    Enter();
    ASSERT_EQ(FrontName(), "");
    UIRankScroller& strip = *pageObject->Find("RankStrip")->GetComponent<UIRankScroller>();
    Frames(2);
    ASSERT_GT(strip.tapTimer, 0.0f);
    // A popup in front holds the wait.
    transitions->OpenPopup("HoldPopup");
    Frames(400);
    EXPECT_TRUE(UIRewardPage::firstStep);
    transitions->ClosePopup(nullptr);
    EXPECT_TRUE(FramesUntil([&] { return !UIRewardPage::firstStep; }, 320));
    ASSERT_FALSE(root->rewardBar.empty());
    EXPECT_TRUE(root->rewardBar.back());
    Frames(20);
    EXPECT_FALSE(strip.GetObject().ActiveSelf());  // the rank strip gave way to the reward bar
}

// The run's experience completes the level: the record holds level 2 from the start, the bar fills from
// level 1 and the level-up popup opens as the fill reaches the end, holding it; nothing else is added.
TEST_F(UIRewardPageTest, ARunThatCompletesTheLevelOpensTheLevelUpPopupWhenTheBarReachesIt) {
    Record().SetExperience(Record().NextExperienceLevelThreshold() - 5);
    run.interfaceDistance = 1500;
    GrantRun();
    ASSERT_EQ(Record().Level(), 2);
    const int experience = Record().Experience();
    ASSERT_GT(experience, 0);
    Enter();
    EXPECT_TRUE(Page().WillRankUp());
    EXPECT_EQ(TextAt(Chrome("TopLeftObjects/LevelBar"), "tfLevelValue"), "1");
    EXPECT_NE(FrontName(), "RankFeedbackPopup");
    ASSERT_TRUE(FramesUntil([&] { return FrontName() == "RankFeedbackPopup"; }, 1200));
    EXPECT_EQ(Record().ShownLevel(), 2);
    EXPECT_EQ(TextAt(Chrome("TopLeftObjects/LevelBar"), "tfLevelValue"), "2");
    EXPECT_TRUE(LevelBar().AnimationPaused());
    EXPECT_EQ(Record().Level(), 2);
    EXPECT_EQ(Record().Experience(), experience);
}

// A mission bought on the results was not part of the run's grant: its experience is granted and saved as it
// is bought (a restart reads it), and the results' animations run to their end add nothing more.
TEST_F(UIRewardPageTest, AMissionBoughtOnTheResultsGrantsItsExperienceOnce) {
    run.interfaceDistance = 100;
    GrantRun();
    const int experience = Record().Experience();
    Record().SetDiamonds(50);
    UIRewardPage::skipMissionCounter = 4;  // this failed run is the fifth in a row: the offer to buy the mission
    Enter();
    ASSERT_EQ(FrontName(), "SkipMissionPopup");
    ASSERT_TRUE(skip->Find("content/step2")->ActiveSelf());
    const int missionExperience = Mission().Reward().GetRewardPassed(Record().Level());
    ASSERT_GT(missionExperience, 0);
    skip->GetComponent<UISkipMissionPopup>()->Signal_OnSkipButtonRelease(nullptr);
    ASSERT_TRUE(Mission().Done());
    EXPECT_EQ(Record().Experience(), experience + missionExperience);
    Frames(1500);
    LevelBar().StopExperienceLevelAnimation();
    EXPECT_EQ(Record().Experience(), experience + missionExperience);
    Restart();
    PlayerPersistentData::Instance().Load();
    EXPECT_EQ(PlayerPersistentData::Instance().Experience(), experience + missionExperience);
}

TEST_F(UIRewardPageTest, EnteringAgainBeforeLeavingShowsTheFinalNumbersAtOnce) {
    UIRewardPage::skipMissionCounter = 3;
    run.interfaceDistance = 2345;
    run.coinsForSession = 80;
    Enter();
    UIRewardPage::alreadyEntered = true;  // the transitions mark the first entering after a run
    manager->GoToPage("StartPage");
    const float coins = Record().Coins();
    Enter();
    EXPECT_EQ(Meters(), "2345");
    EXPECT_EQ(Coins(), "80");
    EXPECT_FALSE(pageObject->Find("RankStrip")->ActiveSelf());
    Frames(60);
    EXPECT_FLOAT_EQ(Record().Coins(), coins);  // nothing is credited twice
}

// A game that ends on its results leaves the next game in the process (a new results page) unentered: its
// first results count up from 0 rather than showing as already counted.
TEST_F(UIRewardPageTest, AResultsPageGoingWithItsGameLeavesTheNextGamesResultsUnentered) {
    run.interfaceDistance = 2345;
    Enter();
    UIRewardPage::alreadyEntered = true;  // the transitions mark the first entering after a run
    world.Destroy(*pageObject->Parent());
    Frames(1);
    EXPECT_FALSE(UIRewardPage::alreadyEntered);
    EXPECT_TRUE(UIRewardPage::firstStep);
    engine::Object& pages = world.CreateObject("NextPages", &manager->GetObject());
    pages.SetActive(false);
    pageObject = &ResultsScreens::BuildRewardPage(world, pages);
    pages.SetActive(true);
    Frames(1);
    Enter();
    EXPECT_EQ(Meters(), "0") << "the next game's first results count up";
}

TEST_F(UIRewardPageTest, ALogInAskedForFromThePageNeverLeavesTheLoadingPopupWaiting) {
    UIRewardPage::skipMissionCounter = 3;
    Enter();
    Page().Signal_OnFBLoginRelease(nullptr);
    Frames(1);
    EXPECT_FALSE(manager->IsPopupInStack("LoadingPopup"));
}

}  // namespace

namespace {

// The screen root's leave of the results page, as the skip popup's advice asks for it.
class AdvanceListener : public engine::Component {
public:
    int advances = 0;
    void OnMissionPageAdvance() { ++advances; }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnMissionPageAdvance", &AdvanceListener::OnMissionPageAdvance>>{};
};

class UISkipMissionPopupTest : public UIRewardPageTest {
protected:
    UISkipMissionPopupTest() { listener = &rootObject->AddComponent<AdvanceListener>(); }
    UISkipMissionPopup& Popup() { return *skip->GetComponent<UISkipMissionPopup>(); }
    void Open(int step, int cost) {
        Enter();
        if (FrontName() != "SkipMissionPopup") {
            transitions->OpenPopup("SkipMissionPopup");
        }
        Popup().SetupPopup(step, cost);
        Frames(1);
    }
    void Press(std::string_view path) {
        UIButton& button = *skip->Find(path)->GetComponent<UIButton>();
        button.onReleaseEvent.Invoke(&button);
        Frames(1);
    }
    AdvanceListener* listener = nullptr;
};

TEST_F(UISkipMissionPopupTest, TheAdviceEndsTheFirstStepAndLeavesTheResults) {
    Open(1, -1);
    EXPECT_TRUE(skip->Find("content/step1")->ActiveSelf());
    EXPECT_FALSE(skip->Find("content/step2")->ActiveSelf());
    Press("content/step1/OkButton");
    EXPECT_FALSE(UIRewardPage::firstStep);
    EXPECT_NE(FrontName(), "SkipMissionPopup");
    EXPECT_EQ(listener->advances, 1);
}

TEST_F(UISkipMissionPopupTest, BuyingTheSkipCompletesTheMissionForItsDiamondsOnlyWhenAffordable) {
    Open(2, 7);
    EXPECT_EQ(TextAt(*skip, "content/step2/BuyButton/tfTextfield"), "7");
    Record().SetDiamonds(6);
    Press("content/step2/BuyButton");
    EXPECT_EQ(Record().Diamonds(), 6);
    EXPECT_EQ(root->warnings, std::vector<gamedata::ShopPopupTypes>{gamedata::ShopPopupTypes::Diamonds});
    EXPECT_EQ(FrontName(), "SkipMissionPopup");  // it stays while the shop is offered

    Record().SetDiamonds(10);
    UIRewardPage::skipMissionCounter = 5;
    Press("content/step2/BuyButton");
    EXPECT_EQ(Record().Diamonds(), 3);
    EXPECT_TRUE(Mission().Done() || Mission().JustPassed() || Mission().IsPassed());
    EXPECT_EQ(UIRewardPage::skipMissionCounter, 0);
    EXPECT_NE(FrontName(), "SkipMissionPopup");
    EXPECT_EQ(listener->advances, 0);  // the player stays on the results
}

}  // namespace
