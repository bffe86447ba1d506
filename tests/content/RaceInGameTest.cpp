/*
 * Steps the game's world in fixed sixtieths of a second and checks what the race does with its
 * state, countdown, scenes and sounds. The fixtures only advance the world and observe it; the
 * tests steer the run through the gameplay singleton, the page manager and the UI root face, then
 * step again so that the change takes effect. The sound fixture samples the audio sources after
 * its timed steps and gathers the result in one map, which its tests query by clip name.
 * Singletons appear only once scenes have loaded, so the tests step first and check for null
 * before using them.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "content/race/RoadLook.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIManager.h"

#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawInterpolation.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

// The race in the game's own scenes, headless: the first run starts by itself after start-up, and the four
// locations can be loaded one after the other in one process.
namespace {

using States = KorvaneGameplay::GameplayStates;
using Environments = KorvaneEnvironment::Environments;

class RaceInGameTest : public GameScenesFixture {
protected:
    RaceInGameTest() : GameScenesFixture("korvane-race-game-") {}
    void Run(float seconds) {
        // The float sum decides the number of steps, so a length that is a whole number of
        // sixtieths can take one step more through rounding: 0.1 gives six or seven. Assertions
        // after a run therefore need some slack.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world->Step(1.0 / 60.0);
        }
    }
    [[nodiscard]] std::size_t ObjectCount() const {
        std::size_t n = 0;
        world->ForEachObject([&n](engine::Object&) { ++n; }, true);
        return n;
    }

};

TEST_F(RaceInGameTest, TheCountdownStandsStillForASecondAndAHalfAfterTheStartAndAfterACheckpoint) {
    KorvaneGameplay* gameplay = nullptr;
    // The singleton is fetched again after each step because it does not exist until its scene has
    // loaded. The loop ends on the first step that reports a started run, so the standstill is
    // measured almost from its beginning; the limit of 1200 frames is 20 s of game time.
    for (int frame = 0; frame < 1200 && (gameplay == nullptr || !gameplay->Gameplaystarted()); ++frame) {
        world->Step(1.0 / 60.0);
        gameplay = KorvaneGameplay::Instance();
    }
    ASSERT_TRUE(gameplay != nullptr && gameplay->Gameplaystarted());
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 40.0f);  // the first entry of the game data's list
    // The granted time is read inside the lambda, so each call measures against the value in force
    // at that moment. 88 steps are about 1.47 s, and the 8 that follow bring the total to 1.6 s.
    // By then about 0.1 s has been counted down, which lies inside the 0.2 s allowed below.
    const auto standsStillThenRuns = [&](const char* after) {
        const float granted = gameplay->GameplayTime();
        for (int frame = 0; frame < 88; ++frame) {  // just under 1.5 s
            world->Step(1.0 / 60.0);
        }
        EXPECT_FLOAT_EQ(gameplay->GameplayTime(), granted) << after;
        for (int frame = 0; frame < 8; ++frame) {
            world->Step(1.0 / 60.0);
        }
        EXPECT_LT(gameplay->GameplayTime(), granted) << after;
        EXPECT_GT(gameplay->GameplayTime(), granted - 0.2f) << after;
    };
    standsStillThenRuns("the start");
    // The first call has already outlasted the initial standstill, so a second standstill can only
    // come from this checkpoint.
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    standsStillThenRuns("a checkpoint");
}

// What the game's sources played, frame by frame: per clip name, whether it was heard and whether it
// played muted (the sounds manager mutes effects while sounds are switched off).
class RaceSoundsTest : public RaceInGameTest {
protected:
    // Both flags can be true for one clip, for instance when the mute switch changes while it
    // plays. They are never reset by listening, so a false flag means the clip was not seen that
    // way in any sampled frame.
    struct Played {
        bool heard = false;
        bool muted = false;
    };
    // Restoring the switch here rather than at the end of a test also covers a test that stops
    // early on a failed assertion. The manager may be missing if start-up never reached the main
    // scene.
    ~RaceSoundsTest() override {
        if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
            manager->SetSoundsActive(true);  // the switch is a stored preference
        }
    }
    // Hides the base version, so tests of this fixture listen after every step they run. Stepping
    // the world directly leaves no trace in the map.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world->Step(1.0 / 60.0);
            Listen();
        }
    }
    void Listen() {
        for (const engine::AudioSource* source : world->FindObjectsOfType<engine::AudioSource>()) {
            if (source->IsPlaying() && source->Clip() != nullptr) {
                // Indexing creates an entry with both flags false on first sight. Tests rely on
                // the same behaviour when they look up a clip that never played.
                Played& p = played[source->Clip()->Name()];
                (source->Mute() ? p.muted : p.heard) = true;
            }
        }
    }
    /// Start-up loads the main scene, whose "Sounds" object holds the sounds manager, a few frames in.
    bool StepUntilTheSoundsWake() {
        // These frames are not listened to, so the map is still empty on return and a test can
        // switch sounds off before anything is recorded.
        for (int frame = 0; frame < 600 && KorvaneSoundsManager::Instance() == nullptr; ++frame) {
            world->Step(1.0 / 60.0);
        }
        return KorvaneSoundsManager::Instance() != nullptr;
    }
    [[nodiscard]] bool AnyCheckpointClip(bool muted) const {
        for (const auto& [name, p] : played) {
            if (name.starts_with("checkPointClips_") && (muted ? p.muted : p.heard)) {
                return true;
            }
        }
        return false;
    }
    // Asks the sources as they are now, while the map only remembers that a clip was once heard.
    // This is what makes it possible to see the warning stop.
    [[nodiscard]] bool EndingTimePlaying() const {
        for (const engine::AudioSource* source : world->FindObjectsOfType<engine::AudioSource>()) {
            if (source->IsPlaying() && source->Clip() != nullptr && source->Clip()->Name() == "endingTime") {
                return true;
            }
        }
        return false;
    }

    std::map<std::string, Played> played;
};

TEST_F(RaceInGameTest, TheFirstRunStartsByItselfInEurope) {
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    // The whole history is compared, so an extra, missing or reordered transition fails the test,
    // even if the run ends up racing.
    const std::vector<States> expected = {States::Offgame, States::Racing, States::Start, States::ReadyToRace,
                                          States::Racing};
    EXPECT_EQ(gameplay->StateHistory(), expected);
    EXPECT_TRUE(gameplay->Gameplaystarted());
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "IngamePage");
    ASSERT_NE(gameplay->PlayerObject(), nullptr);
    EXPECT_EQ(gameplay->PlayerObject()->Name(), "Player");
    EXPECT_GT(gameplay->PlayerKinematics().Distance(), 50.0f);
    EXPECT_EQ(gameplay->EnvPostfixLoaded(), "eu");
}

TEST_F(RaceInGameTest, FourLocationsInARowKeepTheCarAndComeBackToTheSameScene) {
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    const std::size_t europe = ObjectCount();
    // Europe comes last so that the final object count can be compared with the one taken in the
    // same location at the beginning.
    for (const auto& [where, suffix] : std::vector<std::pair<Environments, std::string>>{
             {Environments::Asia, "as"}, {Environments::USA, "us"}, {Environments::NY, "ny"}, {Environments::Europe, "eu"}}) {
        gameplay->ChangeState(States::Offgame);
        UIManager::Get()->GoToPage("StartPage");
        // The message carries no location, so the choice has to be stored in the environment
        // manager before it is sent.
        gameplay->EnvironmentManager()->currentEnvironment = where;
        gameplay->GetObject().SendMessage("LoadNewLevel", false);
        Run(6.0f);
        ASSERT_NE(gameplay->EnvironmentSceneGo(), nullptr) << suffix;
        EXPECT_EQ(gameplay->EnvironmentSceneGo()->Name(), "Root_" + suffix);
        // The car found by tag must be the one the gameplay holds; a reference left on another
        // object after the load would fail here.
        EXPECT_EQ(world->FindWithTag("Player"), gameplay->PlayerObject());
        ASSERT_NE(gameplay->PlayerObject(), nullptr) << suffix;
        EXPECT_TRUE(gameplay->PlayerObject()->ActiveInHierarchy()) << "the run in " << suffix << " drives on";
        EXPECT_GT(gameplay->PlayerKinematics().Distance(), 50.0f) << suffix;
        // The view: the far road fades into this location's horizon, and the chase camera, the car and the
        // sky that follows it are drawn between physics steps.
        engine::Object* eye = world->FindWithTag("MainCamera");
        ASSERT_NE(eye, nullptr);
        const engine::Camera* camera = eye->GetComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->HasFog());
        EXPECT_EQ(camera->BackgroundColor(), content::RoadLook::For(suffix).skyHorizon) << suffix;
        const auto& interpolation = world->Service<engine::DrawInterpolation>();
        EXPECT_TRUE(interpolation.Contains(eye->GetTransform()));
        EXPECT_TRUE(interpolation.Contains(gameplay->PlayerObject()->GetTransform()));
        const engine::Object* sky = gameplay->EnvironmentSceneGo()->Find("Sky");
        ASSERT_NE(sky, nullptr) << suffix;
        EXPECT_TRUE(interpolation.Contains(sky->GetTransform())) << suffix;
    }
    // Back in Europe, nothing of the other locations is left over.
    const std::size_t count = ObjectCount();
    // The counts are unsigned, so the smaller is subtracted from the larger: 100 against 102 gives
    // 2, where a plain difference would wrap to a huge number. Up to three objects either way are
    // tolerated.
    EXPECT_LE(count > europe ? count - europe : europe - count, 3u) << europe << " then " << count;
}

TEST_F(RaceSoundsTest, TheRaceStartCheckpointLastSecondsAndMenusMusicAreHeard) {
    ASSERT_TRUE(StepUntilTheSoundsWake());
    Run(0.1f);
    EXPECT_TRUE(played["offgameMusic"].heard) << "the menus' music plays from start-up";
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted());
    EXPECT_TRUE(played["ready"].heard);
    EXPECT_TRUE(played["go"].heard);
    EXPECT_FALSE(AnyCheckpointClip(false));
    EXPECT_FALSE(played["endingTime"].heard);

    // Under 5 s the warning starts; the checkpoint stops it, plays its own sound and grants the next entry.
    gameplay->SetGameplayTime(4.9f);
    Run(0.1f);
    EXPECT_TRUE(EndingTimePlaying());
    const float left = gameplay->GameplayTime();
    const int counter = gameplay->CheckpointCounter();
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    // No step lies between the checkpoint and this check, so the warning has to stop within the
    // call itself.
    EXPECT_FALSE(EndingTimePlaying());
    Run(0.1f);
    EXPECT_TRUE(AnyCheckpointClip(false));
    EXPECT_EQ(gameplay->CheckpointCounter(), counter + 1);
    // The time left is rounded down before the grant is added: about 4.8 s gives 1 + 4 + 32 = 37.
    // The exact comparison holds although the world has stepped since, because the countdown
    // stands still after a checkpoint.
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 1.0f + std::floor(left) + 32.0f);  // the list's second entry

    // The time runs out and the run goes back to the menus, whose music comes back.
    played.erase("offgameMusic");
    gameplay->SetGameplayTime(0.5f);
    // Steps in whole seconds until the menus' state returns, for at most about 40 s. The music's
    // entry was erased beforehand because its flag was already set at start-up and would have
    // satisfied the last check.
    for (int s = 0; s < 40 && gameplay->GameState() != States::Offgame; ++s) {
        Run(1.0f);
    }
    EXPECT_EQ(gameplay->GameState(), States::Offgame);
    EXPECT_TRUE(played["offgameMusic"].heard);
}

TEST_F(RaceSoundsTest, WithSoundsSwitchedOffTheRaceSoundsPlayMuted) {
    ASSERT_TRUE(StepUntilTheSoundsWake());
    // Switched off before the run is stepped further, so that the start sounds already play muted.
    KorvaneSoundsManager::Instance()->SetSoundsActive(false);
    Run(6.0f);
    ASSERT_NE(KorvaneGameplay::Instance(), nullptr);
    ASSERT_TRUE(KorvaneGameplay::Instance()->Gameplaystarted());
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    Run(0.1f);
    // Both flags are checked: muted proves that the sound was still played, and not heard proves
    // that no sampled frame let it through.
    for (const char* name : {"ready", "go"}) {
        EXPECT_TRUE(played[name].muted) << name;
        EXPECT_FALSE(played[name].heard) << name;
    }
    EXPECT_TRUE(AnyCheckpointClip(true));
    EXPECT_FALSE(AnyCheckpointClip(false));
}

}  // namespace
