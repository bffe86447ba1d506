/*
 * Drives the opponent check through whole runs and reads the result off the two rank slots. A test
 * first sets the social client (guest, scores or neither) and perhaps the tutorial, then calls
 * OnGameplayStarted and steps frames, since the check enters gameplay during those frames. Moving
 * the car changes the shared distance, which makes the check pick the next opponent and the slots
 * play a swap. The expectations compare the check's own answer with what the slots show, because
 * the display can lag behind while a swap plays. The last part tests the shortening of names by
 * itself, without a world.
 */
#include <gtest/gtest.h>

#include "tests/support/TestNames.h"
#include "core/TimeManager.h"
#include "tests/support/faces/FaceComponent.h"
#include "tests/support/race/ScopedTutorial.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UIIngameRanks.h"

#include "race/spawning/KorvaneFBFriendsSpawner.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/UISharedData.h"
#include "ui/framework/UITextField.h"

#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/scene/World.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The opponent to beat on a small stand of the in-race display: a car whose distance the test sets, the run's
// shared data that turns it into displayed metres, the two slots and a social client the test controls.
namespace {

using Position = UIIngameRanks::Position;
using ScoreData = VlSocialApiUtils::ScoreData;

class Car final : public engine::Component, public faces::IPlayerKinematics {
public:
    float distance = 1.0f;
    [[nodiscard]] float Distance() const override { return distance; }
    [[nodiscard]] bool PlayerIsStopping() const override { return true; }  // counted without a started run
};

class Root final : public FaceComponent<faces::IUIRoot> {
public:
    engine::Object* RootObject() override { return &GetObject(); }
};

class Social final : public faces::IVlSocialApiManager {
public:
    bool ready = true, guest = false;
    // No value and an empty list are different states: the first is a logged-out player, the
    // second a logged-in one without scores.
    std::optional<std::vector<ScoreData>> scores;
    [[nodiscard]] bool IsGuest() const override { return guest; }
    [[nodiscard]] bool ScoresForIngameAreReady() const override { return ready; }
    // A list once logged in (maybe empty), none when logged out.
    [[nodiscard]] bool IsLoggedIn() const override { return scores.has_value(); }
    // Falls back to an empty list, so the call is valid while logged out too.
    [[nodiscard]] std::vector<ScoreData> LastRequestedScores() const override { return scores.value_or(std::vector<ScoreData>{}); }
};

// Builds the stand anew for each test, with the tutorial off and the social client neither guest
// nor logged in; a test changes those before it calls OnGameplayStarted.
class HiScoreCheckTest : public ::testing::Test {
protected:
    HiScoreCheckTest() : social(socialImpl) {
        world.CreateObject("Time").AddComponent<TimeManager>();  // the slots' timers run on the master clock
        tutorial.Manager().SetTutorialActive(false);
        world.CreateObject("GameplayManagers").SetTag("GameplayManagers");
        world.Find("GameplayManagers")->AddComponent<KorvaneGameplay>();
        friends = &world.Find("GameplayManagers")->AddComponent<KorvaneFBFriendsSpawner>();
        // One entry is enough for the friend signs to have a first index, so the tests can tell -1
        // (not started) from 0 (started).
        friends->UseScores({{"f", "Friend", "", 900, 4, VlSocialApiUtils::LoginType::Facebook, ""}});
        engine::Object& player = world.CreateObject("Player");
        player.SetTag("Player");
        car = &player.AddComponent<Car>();
        engine::Object& root = world.CreateObject("UIRoot");
        root.AddComponent<Root>();
        shared = &root.AddComponent<UISharedData>();
        engine::Object& ranksObject = world.CreateObject("Ranks");
        // The slots and their text fields are built before UIIngameRanks is added to the parent,
        // so they exist whenever it looks them up by name.
        for (const char* slot : {"focus_rank", "new_rank"}) {
            engine::Object& s = world.CreateObject(slot, &ranksObject);
            for (const char* field : {"tfRank", "tfName", "tfMeters"}) {
                world.CreateObject(field, &s).AddComponent<UITextField>();
            }
        }
        ranks = &ranksObject.AddComponent<UIIngameRanks>();
        check = &world.CreateObject("Check").AddComponent<KorvaneIngameHiScoreCheck>();
        Frames(1);
        check->SetUIReferences(nullptr, ranks);
    }
    // Steps the world n times at 60 frames per second. The shared data is updated before each
    // step, so components see the distance of this frame and not the last one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (shared != nullptr) {
                shared->UpdateSharedData();  // the race's step
            }
            world.Step(1.0 / 60.0);
        }
    }
    /// Displayed metres (two thirds of the world metres).
    void DriveTo(int displayedMetres) {
        // Aims at the middle of a displayed metre, so rounding in the conversion cannot land on
        // the metre below. For 1200 the car is at 1800.75, and two thirds of that is 1200.5.
        car->distance = static_cast<float>(displayedMetres) * 1.5f + 0.75f;
        Frames(1);
    }
    [[nodiscard]] std::string Text(Position position, const char* field) const {
        const engine::Object* slot = ranks->Slot(position);
        const engine::Object* part = slot != nullptr ? slot->Find(field) : nullptr;
        const UITextField* text = part != nullptr ? part->GetComponent<UITextField>() : nullptr;
        return text != nullptr ? text->text : "<none>";
    }
    // Reads the slot's own active flag, not that of its parents; a missing slot counts as hidden.
    [[nodiscard]] bool Shown(Position position) const {
        const engine::Object* slot = ranks->Slot(position);
        return slot != nullptr && slot->ActiveSelf();
    }
    [[nodiscard]] bool MetersShown(Position position) const {
        const engine::Object* slot = ranks->Slot(position);
        const engine::Object* meters = slot != nullptr ? slot->Find("tfMeters") : nullptr;
        return meters != nullptr && meters->ActiveSelf();
    }
    // Waits three swap durations, counted in whole frames, plus six spare frames. That leaves room
    // for two queued swaps to play one after the other.
    void WaitForSwaps() { Frames(static_cast<int>(UIIngameRanks::kSwapSeconds * 60.0f) * 3 + 6); }

    engine::World world;
    // Must be declared before social, which is constructed from it; members are destroyed in
    // reverse order, so the registration goes first.
    Social socialImpl;
    ScopedFace<faces::IVlSocialApiManager> social;
    ScopedTutorial tutorial{world};  // not running unless a test starts it
    // These pointers refer to components living in world and own nothing. They start as null
    // because Frames tests shared before using it.
    KorvaneFBFriendsSpawner* friends = nullptr;
    Car* car = nullptr;
    UISharedData* shared = nullptr;
    UIIngameRanks* ranks = nullptr;
    KorvaneIngameHiScoreCheck* check = nullptr;
};

TEST_F(HiScoreCheckTest, APlayerNotLoggedInSeesNoOpponent) {
    check->OnGameplayStarted();
    Frames(3);
    EXPECT_FALSE(check->IsInGameplay());
    EXPECT_FALSE(Shown(Position::Focus));
    EXPECT_FALSE(Shown(Position::Enter));
}

// The guest's opponents stand at 5000, 10000 and 15000 with the lowest first, so the run starts
// against rank 3. At 1200 metres 5000 - 1200 = 3800 remain, and at 4999 the opponent still counts
// as unbeaten with 1 left.
TEST_F(HiScoreCheckTest, AGuestRacesTheWeakestFillInFirstAndItsMetresShrink) {
    socialImpl.guest = true;
    check->OnGameplayStarted();
    Frames(1);
    ASSERT_TRUE(check->IsInGameplay());
    EXPECT_EQ(check->NextOpponentsScore(), 5000);
    EXPECT_TRUE(Shown(Position::Focus));
    EXPECT_EQ(Text(Position::Focus, "tfRank"), "3");
    EXPECT_EQ(Text(Position::Focus, "tfName"), "fake_username_1");  // the translation key without translations
    DriveTo(1200);
    EXPECT_EQ(check->MetersToBeatNextOpponent(), 3800);
    EXPECT_EQ(Text(Position::Focus, "tfMeters"), "3,800 meters_short");
    DriveTo(4999);
    EXPECT_EQ(Text(Position::Focus, "tfMeters"), "1 meters_short");
    EXPECT_EQ(check->NextOpponentsScore(), 5000) << "still the one to beat";
}

// OnGameplayStarted is called once, while the scores are not ready. The check has to remember that
// start and enter gameplay by itself on a later frame.
TEST_F(HiScoreCheckTest, ScoresNotReadyYetAreWaitedFor) {
    socialImpl.ready = false;
    socialImpl.scores = std::vector<ScoreData>{{"a", "Ann", "", 700, 9, VlSocialApiUtils::LoginType::Facebook, ""}};
    check->OnGameplayStarted();
    Frames(10);
    EXPECT_FALSE(check->IsInGameplay());
    socialImpl.ready = true;
    Frames(2);
    EXPECT_TRUE(check->IsInGameplay());
    EXPECT_EQ(check->NextOpponentsName(), "Ann");
}

// The check moves on at once while the display queues: at 5001 the target becomes 10000 and a swap
// starts, and at 10001 it becomes 15000 before that swap has ended. After both swaps the focus
// slot has rank 1. Passing 15000 leaves no next opponent, so there is no score to beat and no
// distance to show.
TEST_F(HiScoreCheckTest, TwoOpponentsPassedInOneSwapPlayOneAfterTheOtherThenTheTopKeepsTheLastWithoutMetres) {
    socialImpl.guest = true;
    check->OnGameplayStarted();
    Frames(1);
    DriveTo(5001);
    EXPECT_EQ(check->NextOpponentsScore(), 10000);
    EXPECT_TRUE(ranks->IsPlayingAnimation());
    EXPECT_TRUE(Shown(Position::Enter));
    DriveTo(10001);  // during the first swap
    EXPECT_EQ(check->NextOpponentsScore(), 15000);
    WaitForSwaps();
    EXPECT_FALSE(ranks->IsPlayingAnimation());
    EXPECT_EQ(Text(Position::Focus, "tfRank"), "1");
    EXPECT_TRUE(MetersShown(Position::Focus));
    EXPECT_FALSE(Shown(Position::Enter));

    DriveTo(15001);
    EXPECT_TRUE(check->HasReachedTopOfTheLeaderboard());
    EXPECT_FALSE(check->CurrentScoreToBeat().has_value());
    EXPECT_EQ(Text(Position::Focus, "tfRank"), "1") << "the last one passed stays";
    EXPECT_FALSE(MetersShown(Position::Focus));
}

TEST_F(HiScoreCheckTest, LeavingTheRunDuringASwapStopsItAndHidesBothSlots) {
    socialImpl.guest = true;
    check->OnGameplayStarted();
    Frames(1);
    DriveTo(5001);
    ASSERT_TRUE(ranks->IsPlayingAnimation());
    check->OnGameplayFinished();
    // A further second of frames shows that no leftover swap step turns a slot back on after the
    // run has ended.
    Frames(60);
    EXPECT_FALSE(check->IsInGameplay());
    EXPECT_FALSE(ranks->IsPlayingAnimation());
    EXPECT_FALSE(Shown(Position::Focus));
    EXPECT_FALSE(Shown(Position::Enter));
}

// The tutorial holds back both the opponents and the friend signs; when it ends, both start
// without a second OnGameplayStarted.
TEST_F(HiScoreCheckTest, NoOpponentShowsWhileTheTutorialRunsAndTheFriendSignsStartWithTheOpponents) {
    socialImpl.guest = true;
    tutorial.Manager().SetTutorialActive(true);
    check->OnGameplayStarted();
    Frames(10);
    EXPECT_FALSE(check->IsInGameplay());
    EXPECT_FALSE(Shown(Position::Focus));
    EXPECT_EQ(friends->NextFriendDistanceIdx(), -1) << "not started yet";
    tutorial.Manager().SetTutorialActive(false);
    Frames(2);
    EXPECT_TRUE(check->IsInGameplay());
    EXPECT_TRUE(Shown(Position::Focus));
    EXPECT_EQ(friends->NextFriendDistanceIdx(), 0);
}

TEST_F(HiScoreCheckTest, APlayerNotLoggedInStartsNoFriendSigns) {
    check->OnGameplayStarted();
    Frames(3);
    EXPECT_EQ(friends->NextFriendDistanceIdx(), -1);
}

TEST_F(HiScoreCheckTest, SlotsHiddenForAWhileDuringASwapComeBackBoth) {
    socialImpl.guest = true;
    check->OnGameplayStarted();
    Frames(1);
    DriveTo(5001);
    ASSERT_TRUE(ranks->IsPlayingAnimation());
    check->HideRanksTemporarily();
    // The swap gets frames to step while hidden, which proves that its progress does not
    // reactivate the slots.
    Frames(2);
    EXPECT_FALSE(Shown(Position::Focus));
    EXPECT_FALSE(Shown(Position::Enter));
    check->ShowRanksBackAgain();
    EXPECT_TRUE(Shown(Position::Focus));
    EXPECT_TRUE(Shown(Position::Enter)) << "the incoming opponent is part of the swap";
    // The same hide and show is repeated once the swap is over. What comes back depends on the
    // swap state at that moment, so the enter slot now stays hidden.
    WaitForSwaps();
    check->HideRanksTemporarily();
    check->ShowRanksBackAgain();
    EXPECT_TRUE(Shown(Position::Focus));
    EXPECT_FALSE(Shown(Position::Enter)) << "after the swap only the opponent to beat";
}

// One row of the name table: the label of the case, the full name and the text expected in the
// slot.
struct NameCase {
    const char* name;
    std::string in, shown;
};

class RankNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(RankNames, LongerThanEighteenShowsSeventeenAndDots) {
    EXPECT_EQ(UIIngameRanks::DisplayName(GetParam().in), GetParam().shown);
}

// The rows sit on both sides of the limit: 18 characters stay whole, 19 become 17 plus three dots.
// The accented row has 19 characters but 38 bytes in UTF-8, so a cut after 17 bytes would split
// the ninth character in half.
INSTANTIATE_TEST_SUITE_P(
    Names, RankNames,
    ::testing::Values(NameCase{"Short", "Ann", "Ann"},
                      NameCase{"EighteenStays", "abcdefghijklmnopqr", "abcdefghijklmnopqr"},
                      NameCase{"NineteenIsCut", "abcdefghijklmnopqrs", "abcdefghijklmnopq..."},
                      NameCase{"CutByCharactersNotBytes", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
                               "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9..."}),
    CaseName{});

}  // namespace
