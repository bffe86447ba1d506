#include <gtest/gtest.h>

#include "tests/support/content/GameScenesFixture.h"
#include "tests/support/TestNames.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIPopup.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/race/UISaveMeItem.h"
#include "ui/race/UISaveMePopup.h"

#include "core/LevelRootBase.h"
#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/KorvaneEconomy.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <string>
#include <vector>

// The continue offer after a run's time is out, in the game's own scenes: its place in the run's end, the
// offer it makes, its price ladder and countdown, taking it and declining it.
namespace {

using Type = gamedata::SaveMeButtonType;
using Currency = gamedata::CurrencyType;

std::vector<std::string>* events = nullptr;
int frame = 0;

void Record(const std::string& what) {
    if (events != nullptr) {
        events->push_back(what);
    }
}

// One listener per receiver of the run's end: the level root's broadcasts, the main camera, the missions.
class TimeEndedListener : public engine::Component {
public:
    void OnTimeEnded() { Record("OnTimeEnded"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnTimeEnded", &TimeEndedListener::OnTimeEnded>>{};
};

class CameraListener : public engine::Component {
public:
    void OnFinalCameraEvent() { Record("OnFinalCameraEvent@" + std::to_string(frame)); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnFinalCameraEvent", &CameraListener::OnFinalCameraEvent>>{};
};

class SessionListener : public engine::Component {
public:
    void OnEndSession() { Record("OnEndSession@" + std::to_string(frame)); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnEndSession", &SessionListener::OnEndSession>>{};
};

struct OfferCase {
    const char* name;
    float checkpointWorldMetres;
    std::int32_t bolts;
    Type offer;
};

class SaveMeOfferChoice : public ::testing::TestWithParam<OfferCase> {};

TEST_P(SaveMeOfferChoice, TheHelpingHandNearACheckpointElseTheThirdBoltWithTwoElseTime) {
    const OfferCase& c = GetParam();
    EXPECT_EQ(UISaveMePopup::ChooseOffer(30.0f, c.checkpointWorldMetres, c.bolts), c.offer);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, SaveMeOfferChoice,
    ::testing::Values(OfferCase{"CheckpointAt40WithTwoBoltsGivesTheHand", 40.0f, 2, Type::HelpingHand},
                      OfferCase{"CheckpointAt44GivesTheHand", 44.0f, 0, Type::HelpingHand},
                      OfferCase{"CheckpointAt45IsNotClose", 45.0f, 0, Type::Time},
                      OfferCase{"TwoBoltsFarFromACheckpoint", 300.0f, 2, Type::ThirdBolt},
                      OfferCase{"OneBolt", 300.0f, 1, Type::Time},
                      OfferCase{"ThreeBolts", 300.0f, 3, Type::Time}),
    CaseName{});

TEST(SaveMeDiamondPrices, EachLaterContinueTakesTheNextPriceAndTheLastPastTheEnd) {
    engine::World world;
    auto& popup = world.CreateObject("SaveMePopup").AddComponent<UISaveMePopup>();
    popup.costs = {10.0f, 20.5f, 30.0f};
    std::vector<std::int32_t> prices;
    for (int i = 0; i < 5; ++i) {
        prices.push_back(popup.CurrentSaveMeCost());
        popup.IncrementCounter();
    }
    EXPECT_EQ(prices, (std::vector<std::int32_t>{10, 20, 30, 30, 30}));
    popup.costs.clear();
    EXPECT_EQ(popup.CurrentSaveMeCost(), 0) << "no list: no index before its start";
}

class RaceContinueTest : public GameScenesFixture {
protected:
    RaceContinueTest() : GameScenesFixture("korvane-race-continue-") {
        events = &log;
        frame = 0;
    }
    ~RaceContinueTest() override { events = nullptr; }

    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Frames(1);
        }
    }
    /// Lets the countdown run out and waits for the continue offer in front.
    UISaveMePopup* TimeOut() {
        KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        EXPECT_NE(gameplay, nullptr);
        if (gameplay == nullptr) {
            return nullptr;
        }
        gameplay->SetGameplayTime(0.05f);
        // The car rolls to a stop, the time-out flyer plays, then the wait before the offer.
        for (int i = 0; i < 60 * 14 && !InFront("SaveMePopup"); ++i) {
            Step(1);
        }
        EXPECT_TRUE(InFront("SaveMePopup"));
        engine::Object* popup = world->Find("SaveMePopup");
        return popup != nullptr ? popup->GetComponent<UISaveMePopup>() : nullptr;
    }
    [[nodiscard]] static bool InFront(const char* name) {
        const UIPopup* front = UIManager::Get() != nullptr ? UIManager::Get()->FrontPopup() : nullptr;
        return front != nullptr && front->GetObject().Name() == name;
    }
    [[nodiscard]] bool HudShown() const { return Page().ActiveSelf(); }
    void Buy(UISaveMePopup& popup) {
        UISaveMeItem* item = popup.CurrentItem();
        ASSERT_NE(item, nullptr);
        engine::Object* buy = item->GetObject().Find("videoNode/BuyButton");
        ASSERT_NE(buy, nullptr);
        TapAt(*buy);
    }

    std::vector<std::string> log;
};

TEST_F(RaceContinueTest, TheRunEndsInOrderAndTheOfferStandsInFrontWithTheHudHidden) {
    KorvaneGameplay& gameplay = Racing();
    engine::Object* level = LevelRootBase::Find(*world);
    ASSERT_NE(level, nullptr);
    world->CreateObject("TimeEndedListener", level).AddComponent<TimeEndedListener>();
    world->FindWithTag("MainCamera")->AddComponent<CameraListener>();
    gameplay.GetObject().AddComponent<SessionListener>();
    Step(20);

    gameplay.SetGameplayTime(0.05f);
    int timeEndedAt = -1;
    std::vector<float> distances;  // by frame
    for (int i = 0; i < 60 * 14 && !InFront("SaveMePopup"); ++i) {
        Step(1);
        distances.push_back(gameplay.PlayerKinematics().Distance());
        if (timeEndedAt < 0 && !log.empty() && log.front() == "OnTimeEnded") {
            timeEndedAt = frame;
        }
    }
    ASSERT_TRUE(InFront("SaveMePopup"));
    ASSERT_GE(timeEndedAt, 0);
    ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "OnTimeEnded");
    const int cameraAt = std::stoi(log[1].substr(log[1].find('@') + 1));
    EXPECT_EQ(log[1].substr(0, log[1].find('@')), "OnFinalCameraEvent");
    EXPECT_EQ(log[2], "OnEndSession@" + std::to_string(cameraAt)) << "in the same step";
    // The time-out flyer plays first, then 1.2 s pass.
    EXPECT_GT(cameraAt - timeEndedAt, static_cast<int>(1.2f * 60));
    EXPECT_FALSE(HudShown());
    // The car has stopped by the time the flyer's wait ends: no metre more over the last 1.2 s.
    const std::size_t waitStart = static_cast<std::size_t>(cameraAt - 72 - (frame - static_cast<int>(distances.size())));
    ASSERT_LT(waitStart, distances.size());
    EXPECT_FLOAT_EQ(distances.back(), distances[waitStart]) << "the car has stopped";
    EXPECT_GT(distances[waitStart], distances.front()) << "it ran on a little after the time ended";
    EXPECT_FALSE(TimeManager::Instance()->MasterSource()->IsPaused()) << "the offer does not pause the game";
}

TEST_F(RaceContinueTest, TheFirstContinueCostsCoinsAddsItsSecondsAndTheNextCostsDiamonds) {
    KorvaneGameplay& gameplay = Racing();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetCoins(100000.0f);
    record.SetDiamonds(500);
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    UISaveMeItem* item = popup->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Currency(), Currency::FirstCurrency);
    EXPECT_EQ(item->Price(), KorvaneEconomy::Instance()->GetSaveMeCost(item->ButtonType()));
    EXPECT_GT(item->Price(), 0);
    EXPECT_EQ(TextUnder(item->GetObject(), "videoNode/BuyButton/tfPriceVideo"),
              faces::Face<faces::IUIRoot>::Get().FormatTextNumber(item->Price()));
    const std::int32_t seconds = item->Seconds();
    EXPECT_GT(seconds, 0);
    const float coinsBefore = record.Coins();
    const std::int32_t price = item->Price();

    Buy(*popup);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    EXPECT_FLOAT_EQ(record.Coins(), coinsBefore - static_cast<float>(price));
    EXPECT_TRUE(HudShown());
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "IngamePage");
    EXPECT_GT(gameplay.GameplayTime(), static_cast<float>(seconds) - 1.0f);
    EXPECT_EQ(gameplay.GameState(), States::Racing);
    const float distance = gameplay.PlayerKinematics().Distance();
    Step(60);
    EXPECT_GT(gameplay.PlayerKinematics().Distance(), distance) << "the car runs on";

    popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    item = popup->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Currency(), Currency::SecondCurrency);
    EXPECT_EQ(item->Price(), popup->CurrentSaveMeCost());
    EXPECT_EQ(item->Price(), static_cast<std::int32_t>(popup->costs.front()));
    EXPECT_TRUE(item->GetObject().Find("videoNode/BuyButton/diamondIconVideo")->ActiveSelf());
    EXPECT_FALSE(item->GetObject().Find("videoNode/BuyButton/coinsIconVideo")->ActiveSelf());
    const std::int32_t diamonds = record.Diamonds();
    Buy(*popup);
    EXPECT_EQ(record.Diamonds(), diamonds - item->Price());
    EXPECT_EQ(gameplay.SaveMeCounter(), 2);
}

TEST_F(RaceContinueTest, DecliningTakesAQuarterEachTimeThenEndsTheRunOnTheResultsPage) {
    Racing();
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const float duration = popup->duration;
    ASSERT_GT(duration, 0.0f);
    engine::Object* bar = popup->CurrentItem()->GetObject().Find("Time/Bar/bar_orange_bg");
    ASSERT_NE(bar, nullptr);
    const float start = popup->Timer();
    for (int i = 1; i <= 4 && start >= duration; ++i) {
        popup->Signal_OnGoToOffgame(nullptr);
        EXPECT_NEAR(popup->Timer(), start - 0.25f * duration * static_cast<float>(i), 1e-4f) << i;
        EXPECT_TRUE(UIManager::Get()->IsPopupInStack("SaveMePopup")) << i;
    }
    EXPECT_NEAR(bar->GetTransform().LocalScale().x, 0.0f, 1e-4f);
    popup->Signal_OnGoToOffgame(nullptr);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    Step(1);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "RewardPage");
    EXPECT_EQ(KorvaneGameplay::Instance()->GameState(), States::Offgame);
}

TEST_F(RaceContinueTest, ADeclineWithAFifthOfTheTimeLeftEndsTheRunAndTheCountdownEndsItToo) {
    Racing();
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    Step(static_cast<int>(popup->duration * 0.8f * 60.0f) + 2);
    ASSERT_TRUE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    ASSERT_LT(popup->Timer() / popup->duration, 0.25f);
    popup->Signal_OnGoToOffgame(nullptr);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    Step(1);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "RewardPage");
}

TEST_F(RaceContinueTest, TheCountdownRunningOutEndsTheRun) {
    Racing();
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    Step(static_cast<int>(popup->duration * 60.0f) + 3);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "RewardPage");
}

TEST_F(RaceContinueTest, AVideoThisPlatformCannotShowAnswersAtOnceAndLeavesNoClockPaused) {
    Racing();
    const float coins = 100000.0f;
    PlayerPersistentData::Instance().SetCoins(coins);
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const float timer = popup->Timer();
    popup->CurrentItem()->Signal_OnWatchVideoForSaveMe(nullptr);
    EXPECT_FALSE(TimeManager::Instance()->MasterSource()->IsPaused());
    EXPECT_TRUE(InFront("SaveMePopup"));
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), coins) << "nothing charged";
    Step(2);
    EXPECT_LT(popup->Timer(), timer) << "the countdown goes on";
}

TEST_F(RaceContinueTest, WithoutTheCoinsNothingIsChargedAndTheRunNeitherResumesNorEnds) {
    KorvaneGameplay& gameplay = Racing();
    PlayerPersistentData::Instance().SetCoins(0.0f);
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const float timeLeft = gameplay.GameplayTime();
    popup->CurrentItem()->DoSaveMe(false);
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), 0.0f);
    EXPECT_TRUE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    EXPECT_FLOAT_EQ(gameplay.GameplayTime(), timeLeft);
    EXPECT_FALSE(HudShown());
}

TEST_F(RaceContinueTest, QuittingDuringTheTimeOutFlyerNeverOpensTheOffer) {
    KorvaneGameplay& gameplay = Racing();
    gameplay.SetGameplayTime(0.05f);
    const auto* flyers = UIManager::Get()->GetObject().GetComponent<UIManagerFace>();
    ASSERT_NE(flyers, nullptr);
    for (int i = 0; i < 60 * 12 && flyers->LastFlyerText() != "Time out!"; ++i) {
        Step(1);
    }
    ASSERT_EQ(flyers->FlyersPlaying(), 1);
    faces::Face<faces::IUIRoot>::Get().QuitFromGame();
    EXPECT_EQ(flyers->FlyersPlaying(), 0) << "stopped without calling back";
    Step(60 * 4);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
}

TEST_F(RaceContinueTest, QuittingDuringTheWaitBeforeTheOfferCancelsIt) {
    KorvaneGameplay& gameplay = Racing();
    gameplay.SetGameplayTime(0.05f);
    // Into the wait after the time-out flyer, then quit as the pause popup's quit does.
    const auto* flyers = UIManager::Get()->GetObject().GetComponent<UIManagerFace>();
    ASSERT_NE(flyers, nullptr);
    for (int i = 0; i < 60 * 12 && !(flyers->LastFlyerText() == "Time out!" && flyers->FlyersPlaying() == 0); ++i) {
        Step(1);
    }
    ASSERT_EQ(flyers->LastFlyerText(), "Time out!");
    Step(20);
    ASSERT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    faces::Face<faces::IUIRoot>::Get().QuitFromGame();
    Step(60 * 3);
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    EXPECT_NE(UIManager::Get()->ActivePageName(), "IngamePage");
}

}  // namespace

namespace {

class RaceLoopTest : public RaceContinueTest {
protected:
    /// The scene's objects, less two kinds whose number follows what is shown rather than what is kept: the
    /// results page's rank strip, rebuilt at every showing for the levels around the player's rank, and the
    /// drawn parts a text or a nine-slice keeps beside itself (one per owner, which is itself counted).
    [[nodiscard]] std::size_t ObjectCount() const {
        const auto drawnPart = [](const std::string& name) {
            return name.ends_with("_text") || name.ends_with("_slices");
        };
        std::size_t n = 0;
        world->ForEachObject(
            [&](engine::Object& object) {
                const engine::Object* top = &object;
                bool inStrip = false;
                while (top->Parent() != nullptr) {
                    inStrip = inStrip || (top->Name() == "RankStrip" && top->Parent()->Name() == "RewardPage");
                    top = top->Parent();
                }
                if (!inStrip && !drawnPart(top->Name())) {
                    ++n;
                }
            },
            true);
        return n;
    }
    /// Waits for the results to hand over to the reward bar (the results page is then whole).
    void WaitForRewardBar() {
        const engine::Object* bar = UIRoot::Get()->GetObject().Find("RewarBottomBar");
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < 60 * 15 && !bar->ActiveInHierarchy(); ++i) {
            Step(1);
        }
        ASSERT_TRUE(bar->ActiveInHierarchy());
    }
    /// Declines the offer until the run ends on the results page; the run's coins as the page counted them.
    std::int32_t DeclineToResults(UISaveMePopup& popup) {
        const std::int32_t coins = KorvaneGameplay::Instance()->CoinsCollected();
        for (int i = 0; i < 6 && UIManager::Get()->IsPopupInStack("SaveMePopup"); ++i) {
            popup.Signal_OnGoToOffgame(nullptr);
        }
        Step(1);
        EXPECT_EQ(UIManager::Get()->ActivePageName(), "RewardPage");
        return coins;
    }
};

TEST_F(RaceLoopTest, RacePauseTimeOutContinueResultsRestartAndASecondRaceInOneProcess) {
    KorvaneGameplay& gameplay = Racing();
    Step(30);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetCoins(50000.0f);

    // Pause and resume.
    TapAt(*Page().Find("ButtonsBar/PauseButton"));
    Step(1);
    ASSERT_TRUE(InFront("PausePopup"));
    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Step(1);
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Step(1);
    ASSERT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));
    EXPECT_EQ(gameplay.GameState(), States::Racing);

    // Time out, continue once, time out again, decline: the results.
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const std::int32_t price = popup->CurrentItem()->Price();
    Buy(*popup);
    ASSERT_TRUE(HudShown());
    Step(60);
    popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const std::int32_t firstRunCoins = DeclineToResults(*popup);
    const float afterFirstRun = record.Coins();
    EXPECT_FLOAT_EQ(afterFirstRun, 50000.0f - static_cast<float>(price) + static_cast<float>(firstRunCoins));

    // The results hand over to the reward bar; its play button brings the start page back, and a new run
    // starts from it and races. Every screen of a run has been shown once by now (the parts of the results
    // page and of the reward bar are made on their first showing), so the next run's end must come back to
    // the same count.
    WaitForRewardBar();
    const std::size_t objectsAfterFirstRun = ObjectCount();
    UIRoot::Get()->Signal_OnRewardBarPlay(nullptr);
    for (int i = 0; i < 60 * 5 && UIManager::Get()->ActivePageName() != "StartPage"; ++i) {
        Step(1);
    }
    ASSERT_EQ(UIManager::Get()->ActivePageName(), "StartPage");
    world->GetInput().SetKey(engine::KeyCode::Space, true);
    Step(1);
    world->GetInput().SetKey(engine::KeyCode::Space, false);
    KorvaneGameplay& second = Racing();
    EXPECT_EQ(second.SaveMeCounter(), 0) << "a new run";
    EXPECT_TRUE(second.FirstTimeSaveMeShown());
    Step(30);
    EXPECT_TRUE(HudShown());

    popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CurrentItem()->Currency(), Currency::FirstCurrency) << "a new run's first continue costs coins";
    const std::int32_t secondRunCoins = DeclineToResults(*popup);
    WaitForRewardBar();
    EXPECT_LE(ObjectCount(), objectsAfterFirstRun + 8) << "no objects left behind by the first run";
    EXPECT_GE(ObjectCount() + 8, objectsAfterFirstRun);

    // The saved state holds both runs.
    const float expected = afterFirstRun + static_cast<float>(secondRunCoins);
    EXPECT_FLOAT_EQ(record.Coins(), expected);
    PlayerPersistentData::ResetInstance();
    PlayerPersistentData::Instance().Load();
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), expected);
}

}  // namespace

namespace {

// Kept as the screens always did it: when the run ends from the offer, the offer leaves the stack and the
// popup below it is popped as well.
// The back button declines; the skip button of another layout is neither shown nor drawn, at the first showing
// (when the offer's parts wake) or any later one.
TEST_F(RaceContinueTest, TheOfferShowsNoSkipButton) {
    Racing();
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    Step(30);
    const engine::Object& item = popup->CurrentItem()->GetObject();
    const engine::Object* skip = item.Find("SkipButton");
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->ActiveSelf());
    // A button's label and face are drawn by objects of their own beside it.
    const auto drawn = [this](const engine::Object& button) {
        const auto* label = button.Find("label")->GetComponent<UITextField>();
        const auto* face = button.Find("normal")->GetComponentInChildren<UINineSlice>(true);
        return (label->TextObject() != nullptr && DrawnUnder(*label->TextObject())) ||
               (face != nullptr && face->SlicesParent() != nullptr && DrawnUnder(*face->SlicesParent()));
    };
    EXPECT_FALSE(drawn(*skip));
    EXPECT_TRUE(drawn(*item.Find("BackButton")));
}

TEST_F(RaceContinueTest, EndingTheRunFromTheOfferAlsoPopsThePopupBelowIt) {
    Racing();
    engine::Object& below = world->CreateObject("BelowPopup", &UIManager::Get()->GetObject());
    below.AddComponent<UIPopup>().pausesGame = false;
    Step(1);
    UIManager::Get()->PushPopup("BelowPopup", false);
    ASSERT_TRUE(InFront("BelowPopup"));
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(UIManager::Get()->IsPopupInStack("BelowPopup"));
    popup->SkipPopup();
    popup->SkipPopup();
    popup->SkipPopup();
    popup->SkipPopup();
    popup->SkipPopup();
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("SaveMePopup"));
    EXPECT_FALSE(UIManager::Get()->IsPopupInStack("BelowPopup"));
}

// Kept as written: entering the in-race page (as taking a continue does) resumes a paused master clock.
TEST_F(RaceContinueTest, EnteringTheInRacePageResumesAPausedMasterClock) {
    Racing();
    XOL::Core::TimeSource& master = *TimeManager::Instance()->MasterSource();
    Page().SetActive(false);
    master.Pause();
    ASSERT_TRUE(master.IsPaused());
    Page().SetActive(true);
    EXPECT_FALSE(master.IsPaused());
}

}  // namespace

namespace {

// The offer comes straight onto the popup stack, not through the transitions: its dimmed backdrop still fades
// in from clear, as every other popup's does, and dims the race behind it.
TEST_F(RaceContinueTest, TheOffersBackdropFadesInOverTheRace) {
    Racing();
    UISaveMePopup* popup = TimeOut();
    ASSERT_NE(popup, nullptr);
    const engine::Object* backdrop = popup->GetObject().Find("background/bg_black_gradient");
    ASSERT_NE(backdrop, nullptr);
    auto* image = backdrop->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(image, nullptr);
    EXPECT_LT(image->GetMaterial().color.a, 0.5f) << "it starts clear";
    Step(30);  // the fade takes a fifth of a second
    EXPECT_FLOAT_EQ(image->GetMaterial().color.a, 1.0f);
    EXPECT_TRUE(DrawnUnder(*backdrop));
}

}  // namespace
