/*
 * Drives the race's gameplay object through state changes, run starts, continues, boosts, location
 * loads and car swaps, then checks its getters and the recorders that count messages heard by the
 * level, the car and the page. Every test gets a new fixture, so counts start from that fixture's
 * set-up. Effects that take time are read after Run or world.Step, because loads, time-outs and
 * destruction are given frames to settle. Location tests register a scene named "scene_" plus a
 * suffix and, where it has a root, call that root "Root_" plus the same suffix; the two must match
 * the environment selected beforehand.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/camera/FollowCharacter.h"

#include "tests/support/race/ScopedTutorial.h"

#include "engine/scene/Transform.h"

#include <optional>
#include <tuple>
#include <vector>

namespace {

using States = KorvaneGameplay::GameplayStates;
using Environments = KorvaneEnvironment::Environments;

class KorvaneGameplayTest : public RaceTestWorld {};

TEST_F(KorvaneGameplayTest, StateChangesBroadcastOnlyWhenTheStateChanges) {
    gameplay->ChangeState(States::Start);
    // Asking for the state already held must do nothing: after two requests both counts below are
    // still 1, so the car is shifted forward once.
    gameplay->ChangeState(States::Start);
    EXPECT_EQ(levelRecorder->Count("OnStartGame"), 1);
    EXPECT_EQ(levelRecorder->Count("ShiftPlayerForward"), 1);
    // The garage's Racing-then-Start pair always broadcasts the start.
    gameplay->ChangeState(States::Racing);
    gameplay->ChangeState(States::Start);
    EXPECT_EQ(levelRecorder->Count("OnStartGame"), 2);
    // The start is announced in this order: end of the old game, new game, the car moved and released.
    const std::vector<std::string> expected = {"OnGameover", "OnStartGame", "ShiftPlayerForward", "OnStartPlayerRun"};
    // Only the tail of the log is compared, so whatever the car heard before this start does not
    // matter. The range needs at least four messages in the log.
    EXPECT_EQ(std::vector<std::string>(carRecorder->heard.end() - 4, carRecorder->heard.end()), expected);
}

TEST_F(KorvaneGameplayTest, EnemiesRestartOnlyWhenRacingFollowsTheReadyState) {
    gameplay->ChangeState(States::ReadyToRace);
    gameplay->ChangeState(States::Racing);
    // Resuming from a pause enters Racing a second time. The enemies must carry on as they were,
    // so the restart count stays at 1 after two entries into Racing.
    gameplay->ChangeState(States::Paused);
    gameplay->ChangeState(States::Racing);
    EXPECT_EQ(levelRecorder->Count("RestartEnemiesManager"), 1);
    EXPECT_EQ(gameplay->StateHistory().back(), States::Racing);
}

TEST_F(KorvaneGameplayTest, ResetEnvironmentHidesTheCarAndKeepsTheState) {
    gameplay->ChangeState(States::Racing);
    // This ends the old game by broadcasting OnGameover once and switching the car off, without a
    // state change: the state set above must still be Racing afterwards.
    gameplay->ResetEnvironment();
    EXPECT_FALSE(car->ActiveSelf());
    EXPECT_EQ(gameplay->GameState(), States::Racing);
    EXPECT_EQ(levelRecorder->Count("OnGameover"), 1);
}

TEST_F(KorvaneGameplayTest, WrongDirectionDependsOnTheEnvironment) {
    // Lane 1 is the wrong way in the USA and right in Asia, lane 3 the reverse, and lane 2 is
    // wrong in neither. The last row also expects lanes 0 and 4 to be accepted as right.
    const std::vector<std::tuple<Environments, int, bool>> cases = {
        {Environments::USA, 1, true},    {Environments::USA, 3, false},    {Environments::Asia, 1, false},
        {Environments::Asia, 3, true},   {Environments::USA, 2, false},    {Environments::Asia, 2, false},
        {Environments::Europe, 0, false}, {Environments::NY, 4, false},
    };
    for (const auto& [where, lane, wrong] : cases) {
        // The environment is set directly, with no location loaded, so the answer has to come from
        // this field at the moment of the call.
        environment->currentEnvironment = where;
        EXPECT_EQ(gameplay->IsInWrongDirection(lane), wrong) << static_cast<int>(where) << " lane " << lane;
    }
}

TEST_F(KorvaneGameplayTest, FreshRunClearsTheCoinsAndAContinueKeepsThem) {
    gameplay->SetCoinsCollected(40);
    gameplay->OnInitGameplayTime();
    EXPECT_EQ(gameplay->CoinsCollected(), 0);
    EXPECT_EQ(gameplay->CheckpointCounter(), 1);

    // A continue: the car has driven, the offer set the flag, the page is entered again.
    gameplay->SetCoinsCollected(40);
    fakeCar->distance = 800.0f;
    gameplay->restartFromSaveMe = true;
    // Equipped before the run is entered again, so that the money multiplier of 1 checked below
    // shows that a continue keeps the coins but drops the booster.
    gameplay->OnEquipBooster(KorvaneGameplay::BoosterType::DoubleCoins);
    // Taken before the re-entry, because a continue must neither reset the checkpoint count nor
    // advance it.
    const int checkpoints = gameplay->CheckpointCounter();
    gameplay->OnInitGameplayTime();
    EXPECT_EQ(gameplay->CoinsCollected(), 40);
    EXPECT_EQ(gameplay->SaveMeCounter(), 1);
    EXPECT_EQ(gameplay->MoneyMultiplier(), 1);
    EXPECT_EQ(gameplay->CheckpointCounter(), checkpoints);
    gameplay->OnSaveMeTimePressed(10);
    // The clock ends one second above the time bought: 10 gives 11 here, and in the helping hand
    // test 5 gives 6.
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 11.0f);
    EXPECT_FLOAT_EQ(gameplay->FreezeGameplayTimeTimer(), -1.0f);
    EXPECT_EQ(carRecorder->Count("OnStartRunning"), 1);
    EXPECT_EQ(levelRecorder->Count("PlayerIsResurrected"), 1);
    // Frames are run before the flag is read, so it may be cleared a little after the button press
    // and not within the call.
    Run(0.6f);
    EXPECT_FALSE(gameplay->restartFromSaveMe);
}

TEST_F(KorvaneGameplayTest, HelpingHandKeepsTheCarsSpeedForTwoSeconds) {
    gameplay->OnSaveMeHelpingHandPressed(5);
    EXPECT_FLOAT_EQ(fakeCar->keepSpeed, 2.0f);
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 6.0f);
}

TEST_F(KorvaneGameplayTest, MoreCheckpointTimeBoosterAddsASecondBonusSecond) {
    gameplay->OnInitGameplayTime();
    EXPECT_EQ(gameplay->BoosterMoreCheckpointTimeSeconds(), 1);
    gameplay->OnEquipBooster(KorvaneGameplay::BoosterType::MoreCheckpointTime);
    EXPECT_EQ(gameplay->BoosterMoreCheckpointTimeSeconds(), 2);
    gameplay->RaceStarted();
    // The fraction is dropped when checkpoint time is added: 7.5 s counts as 7, so with the 2
    // bonus seconds and the grant of 119 the clock reads 128 and not 128.5.
    gameplay->SetGameplayTime(7.5f);
    gameplay->OnUpdateGameplayTime(false);
    // Without game data the list is empty: checkpoint 1 grants the initial 120 s less one.
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 2.0f + 7.0f + 119.0f);
}

TEST_F(KorvaneGameplayTest, RaceTimeRunsOutIntoOnTimeEnded) {
    gameplay->OnInitGameplayTime();
    gameplay->RaceStarted();
    gameplay->SetGameplayTime(0.5f);
    // Half a second of race time is left. The run of 2.1 s covers it and leaves room for a delay
    // between the clock reaching zero and the announcement.
    Run(1.5f + 0.6f);
    EXPECT_EQ(levelRecorder->Count("OnTimeEnded"), 1);
    EXPECT_FALSE(gameplay->Gameplaystarted());
    // One more second of frames shows that the end is announced once, not again on each frame that
    // the clock stays empty.
    Run(1.0f);
    EXPECT_EQ(levelRecorder->Count("OnTimeEnded"), 1);
}

TEST_F(KorvaneGameplayTest, TurboEndsARunningTruckBoostAndATruckBoostIsNotRestarted) {
    gameplay->ActivateTruckTurbo(true);
    EXPECT_FLOAT_EQ(gameplay->TruckTurboRatio(), 1.0f);
    Run(0.5f);
    const float ratio = gameplay->TruckTurboRatio();
    // Half a second into the boost its ratio has moved on from 1. A restart would put it back to
    // 1, so an unchanged ratio proves that the second request was ignored.
    gameplay->ActivateTruckTurbo(true);
    EXPECT_FLOAT_EQ(gameplay->TruckTurboRatio(), ratio);
    gameplay->ActivateTurbo();
    // A ratio of -1 means that the boost is not running, while a boost that has just begun reads
    // 1. The turbo therefore replaces the truck boost, and the two do not run side by side.
    EXPECT_FLOAT_EQ(gameplay->TruckTurboRatio(), -1.0f);
    EXPECT_FLOAT_EQ(gameplay->TurboRatio(), 1.0f);
    EXPECT_EQ(carRecorder->Count("OnTurboActive:1"), 1);
    EXPECT_EQ(carRecorder->Count("OnSlipstreamActive:0"), 1);
    // The turbo counts down over its duration and is announced over at its end.
    Run(gameplay->turboDuration + 0.1f);
    EXPECT_FALSE(gameplay->IsTurboActive());
    EXPECT_EQ(carRecorder->Count("OnTurboActive:0"), 1);
}

TEST_F(KorvaneGameplayTest, ABoostWhileTheClockStandsStillKeepsTheRaceGoingUntilItEnds) {
    EXPECT_FALSE(gameplay->Gameplaystarted());
    // The race has not been started, so the boost itself has to set the started flag, and ending
    // the extension has to clear it again.
    gameplay->ActivateTruckTurbo(true);
    EXPECT_TRUE(gameplay->Gameplaystarted());
    gameplay->EndExtendGameplay();
    EXPECT_FALSE(gameplay->Gameplaystarted());
}

// In a game whose tutorial has shown its popups and is over, the tutorial no longer runs but was active.
TEST_F(KorvaneGameplayTest, AfterTheTutorialABoostEndingDuringTheReadyGoLeavesTheStartToTheRace) {
    const ScopedTutorial tutorial(world, ScopedTutorial::State::Played);
    gameplay->OnInitGameplayTime();
    gameplay->ActivateTruckTurbo(true);  // the tutorial's last truck jump
    gameplay->ActivateTruckTurbo(false);
    EXPECT_FALSE(gameplay->Gameplaystarted()) << "the countdown waits for the go";
    gameplay->RaceStarted();
    EXPECT_TRUE(gameplay->Gameplaystarted());
    // The starting time is recorded when the race starts, so the boost that came and went during
    // the countdown must not have used any of it.
    EXPECT_FLOAT_EQ(gameplay->InitGameplayTime(), gameplay->GameplayTime());
    EXPECT_GT(gameplay->InitGameplayTime(), 0.0f);
}

TEST_F(KorvaneGameplayTest, TheRaceStartKeepsATurboOnlyInAGameThatPlayedTheTutorial) {
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "tutorial played" : "no tutorial");
        // The optional is destroyed at the end of each pass, so a tutorial lasts for one pass at
        // most. The pass without a tutorial runs first.
        std::optional<ScopedTutorial> tutorial;
        if (played) {
            tutorial.emplace(world, ScopedTutorial::State::Played);
        }
        gameplay->ActivateTurbo();
        gameplay->RaceStarted();
        EXPECT_EQ(gameplay->IsTurboActive(), played);
        gameplay->OnGameover();
    }
}

TEST_F(KorvaneGameplayTest, LoadingTheLocationAlreadyLoadedAnswersAtOnce) {
    environment->currentEnvironment = Environments::Europe;
    world.RegisterScene("scene_eu", [](engine::World& w, engine::Scene&) {
        engine::Object& root = w.CreateObject("Root_eu");
        w.CreateObject("AdditionalItems", &root);
    });
    world.LoadScene("scene_eu", true);
    world.Step();
    gameplay->LoadNewLevel(true);
    world.Step();
    ASSERT_NE(gameplay->EnvironmentSceneGo(), nullptr);
    engine::Object* root = gameplay->EnvironmentSceneGo();
    // No frame is stepped between this call and the check, so the page must be told inside the
    // call. The count is 1 because the preload above tells no page.
    gameplay->LoadNewLevel(false);
    EXPECT_EQ(pageRecorder->Count("LevelLoaded"), 1);
    world.Step();
    EXPECT_EQ(gameplay->EnvironmentSceneGo(), root) << "nothing was reloaded";
}

TEST_F(KorvaneGameplayTest, SwitchingLocationsReplacesTheEnvironmentRoot) {
    for (const char* suffix : {"eu", "as"}) {
        const std::string name = suffix;
        // The name is captured by value because the builder runs when the scene is loaded, after
        // this loop's string is gone.
        world.RegisterScene("scene_" + name, [name](engine::World& w, engine::Scene&) {
            engine::Object& root = w.CreateObject("Root_" + name);
            w.CreateObject("AdditionalItems", &root);
        });
    }
    environment->currentEnvironment = Environments::Europe;
    gameplay->LoadNewLevel(false);
    Run(0.1f);
    ASSERT_NE(gameplay->EnvironmentSceneGo(), nullptr);
    // A handle is kept instead of a pointer, because the object is expected to be destroyed by the
    // switch and only a handle can still be asked whether it is alive.
    const engine::Handle<engine::Object> europe = gameplay->EnvironmentSceneGo()->GetHandle();
    environment->currentEnvironment = Environments::Asia;
    gameplay->LoadNewLevel(false);
    Run(0.1f);
    EXPECT_FALSE(europe.Alive());
    ASSERT_NE(gameplay->EnvironmentSceneGo(), nullptr);
    EXPECT_EQ(gameplay->EnvironmentSceneGo()->Name(), "Root_as");
    EXPECT_EQ(gameplay->EnvPostfixLoaded(), "as");
    // One answer for each of the two requests; the replacement of the old root must not add
    // another.
    EXPECT_EQ(pageRecorder->Count("LevelLoaded"), 2);
}

TEST_F(KorvaneGameplayTest, ALocationWithoutItsRootOrExtraItemsStillAnswersLevelLoaded) {
    // Each case: what the location's scene holds, and whether the root is taken as the environment.
    struct Case {
        const char* name;
        bool root, additional, kept;
    };
    const std::vector<Case> cases = {{"no root", false, false, false}, {"no extra items", true, false, true}};
    int loads = 0;
    for (const Case& c : cases) {
        // Each case needs a location that is not loaded yet, since asking for the current one
        // answers without building its scene. The count of loads picks it: 0 gives "as" with Asia,
        // 1 gives "us" with USA.
        const std::string suffix = loads == 0 ? "as" : "us";
        world.RegisterScene("scene_" + suffix, [c, suffix](engine::World& w, engine::Scene&) {
            if (c.root) {
                engine::Object& root = w.CreateObject("Root_" + suffix);
                if (c.additional) {
                    w.CreateObject("AdditionalItems", &root);
                }
            }
        });
        environment->currentEnvironment = loads == 0 ? Environments::Asia : Environments::USA;
        gameplay->LoadNewLevel(false);
        Run(0.1f);
        ++loads;
        EXPECT_EQ(pageRecorder->Count("LevelLoaded"), loads) << c.name;
        // The page has been answered in both cases, but without a root the environment stays null,
        // so code that reacts to LevelLoaded has to allow for that.
        EXPECT_EQ(gameplay->EnvironmentSceneGo() != nullptr, c.kept) << c.name;
    }
    // The start-up's preload of a location without a root still prepares the race.
    environment->currentEnvironment = Environments::NY;
    world.RegisterScene("scene_ny", [](engine::World&, engine::Scene&) {});
    // Racing is set first so that finding Offgame afterwards proves that the preload did its
    // preparation even though the scene is empty.
    gameplay->ChangeState(States::Racing);
    gameplay->LoadNewLevel(true);
    Run(0.1f);
    EXPECT_EQ(gameplay->GameState(), States::Offgame);
    EXPECT_EQ(pageRecorder->Count("LevelLoaded"), loads) << "a preload tells no page";
}

TEST_F(KorvaneGameplayTest, EnvironmentBroadcastsReachEachReceiverOnce) {
    // The game hangs the environment under the level root; a scene may also leave it at the top.
    for (const bool underLevel : {true, false}) {
        const std::string suffix = underLevel ? "eu" : "as";
        world.RegisterScene("scene_" + suffix, [this, suffix, underLevel](engine::World& w, engine::Scene&) {
            // With a null parent the root stands at the top of the scene, where a broadcast to the
            // level does not reach it. Sending to the level and to the root in both layouts would
            // reach the nested root twice.
            engine::Object& root = w.CreateObject("Root_" + suffix, underLevel ? level : nullptr);
            root.AddComponent<RaceRecorder>();
            w.CreateObject("AdditionalItems", &root);
        });
        environment->currentEnvironment = underLevel ? Environments::Europe : Environments::Asia;
        gameplay->LoadNewLevel(false);
        Run(0.1f);
        engine::Object* root = gameplay->EnvironmentSceneGo();
        ASSERT_NE(root, nullptr);
        // The level's recorder already holds messages from earlier steps and passes, so its count
        // is compared with this value. The root's recorder is created with its scene and can be
        // checked for exactly 1.
        const int before = levelRecorder->Count("OnGameover");
        gameplay->ResetEnvironment();
        EXPECT_EQ(root->GetComponent<RaceRecorder>()->Count("OnGameover"), 1) << suffix;
        EXPECT_EQ(levelRecorder->Count("OnGameover"), before + 1) << suffix;
    }
}

TEST_F(KorvaneGameplayTest, ANewCarTakesThePlayersPlaceAndSpeed) {
    engine::Object& original = world.CreateObject("Car_template");
    original.AddComponent<FakeCar>();
    // The template is switched off, so the new car being active shows that it was switched on and
    // did not just copy the template's state.
    original.SetActive(false);
    fakeCar->topSpeed = 240.0f;
    fakeCar->lane = 3;
    car->GetTransform().SetPosition({1.0f, 0.0f, 20.0f});
    const engine::Handle<engine::Object> old = car->GetHandle();
    gameplay->CreatePlayerCarByRef(&original, nullptr);
    engine::Object* created = gameplay->PlayerObject();
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, car);
    EXPECT_TRUE(created->CompareTag("Player"));
    EXPECT_EQ(created->Name(), "Player");
    EXPECT_TRUE(created->ActiveSelf());
    EXPECT_EQ(created->Parent(), level);
    const auto* fresh = created->GetComponent<FakeCar>();
    EXPECT_EQ(fresh->resets, 1);
    // The top speed and lane were set on the old car and not on the template, so these values can
    // only have been carried over from the car being replaced.
    EXPECT_FLOAT_EQ(fresh->topSpeed, 240.0f);
    EXPECT_EQ(fresh->lane, 3);
    EXPECT_FLOAT_EQ(fresh->speed, 60.0f) << "the in-race page is active, so the car starts at speed";
    EXPECT_FLOAT_EQ(created->GetTransform().Position().z, 20.0f);
    EXPECT_EQ(levelRecorder->Count("OnChangePlayerCar"), 1);
    // The old car is checked after a frame, which leaves room for deferred destruction. From here
    // on the fixture's pointers to it must not be used.
    world.Step();
    EXPECT_FALSE(old.Alive());
}

TEST_F(KorvaneGameplayTest, RunStatisticsAddUpAndTheComboKeepsItsBest) {
    using P = KorvaneGameplay::RunParameters;
    gameplay->UpdateRunParameter(P::Slipstream, 1);
    gameplay->UpdateRunParameter(P::Slipstream, 1);
    // Slipstreams are summed, 1 + 1 = 2, but the combo keeps the larger value: 4 followed by 2
    // stays 4.
    gameplay->UpdateRunParameter(P::MaxCombo, 4);
    gameplay->UpdateRunParameter(P::MaxCombo, 2);
    gameplay->UpdateRunParameter(P::HitsCount, 1);
    // For boosters the value is an index into the list of flags, not an amount: 5 sets entry 5.
    gameplay->UpdateRunParameter(P::Booster, 5);
    gameplay->UpdateRunParameter(P::Booster, 9);  // no such booster: ignored
    EXPECT_EQ(gameplay->SlipstreamRunCount(), 2);
    EXPECT_EQ(gameplay->MaxRunCombo(), 4);
    EXPECT_EQ(gameplay->HitsRunCount(), 1);
    EXPECT_TRUE(gameplay->InitBoosters()[5]);
    gameplay->ResetRunParameter();
    EXPECT_EQ(gameplay->MaxRunCombo(), 0);
    EXPECT_FALSE(gameplay->InitBoosters()[5]);
}

TEST_F(KorvaneGameplayTest, AnswersTheRunsEnvironmentAndExperienceMultiplier) {
    EXPECT_EQ(gameplay->ExperienceMultiplier(), 1);
    environment->currentEnvironment = Environments::Asia;
    gameplay->OnEquipBooster(KorvaneGameplay::BoosterType::DoubleExp);
    EXPECT_EQ(gameplay->CurrentEnvironmentNumber(), 3);
    EXPECT_EQ(gameplay->ExperienceMultiplier(), 2);
}

}  // namespace
