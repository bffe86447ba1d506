#include <gtest/gtest.h>

#include "content/RunReporter.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/content/GameScenesFixture.h"
#include "vehicles/PlayerAutopilot.h"

#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <string>

// The run's report in the game's own scenes, headless, over two races in one process: the report covers the
// race that was playing last, and says what ended it.
namespace {

using Json = nlohmann::json;

class RunReporterInGameTest : public GameScenesFixture {
protected:
    RunReporterInGameTest() : GameScenesFixture("korvane-run-reporter-game-", 7u) {
        engine::Object& object = world->CreateObject("AutoplayedRun");
        world->KeepAcrossLoads(object);
        reporter = &object.AddComponent<RunReporter>();
        reporter->seed = 7;
        object.AddComponent<PlayerAutopilot>().steerSeconds = 120.0f;
    }
    [[nodiscard]] Json Report() const { return Json::parse(reporter->ReportText()); }

    RunReporter* reporter = nullptr;  // owned by its kept object, which outlives the test's frames
};

TEST_F(RunReporterInGameTest, ASecondRaceStartsTheReportAgainAndAQuitInItIsNoTimeOut) {
    KorvaneGameplay& first = Racing();
    // Sixty seconds of racing, then the countdown cut to its end.
    Frames(60 * 60);
    first.SetGameplayTime(0.5f);
    for (int i = 0; i < 60 * 60 && !reporter->RunEnded(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(reporter->RunEnded()) << "the first race never reached its results";
    const Json ended = Report();
    EXPECT_EQ(ended["ended_by"], "timeout");
    EXPECT_GT(ended["distance_m"].get<float>(), 1000.0f);
    EXPECT_LE(ended["trucks_jumped"].get<int>(), ended["jumps"].get<int>());

    faces::Face<faces::IUIRoot>::Get().RestartFromGame();
    KorvaneGameplay& second = Racing();
    Frames(60 * 5);
    ASSERT_EQ(second.GameState(), States::Racing);
    const Json playing = Report();
    EXPECT_EQ(playing["ended_by"], "quit") << "a race left before its time-out";
    EXPECT_GT(playing["time_left_s"].get<float>(), 0.0f);
    EXPECT_LT(playing["distance_m"].get<float>(), ended["distance_m"].get<float>());
    EXPECT_EQ(playing["checkpoints"], 0);
    EXPECT_EQ(playing["best_meters_loaded"], ended["best_meters_saved"]) << "the best saved when this race started";
    EXPECT_LE(playing["jumps"].get<int>(), ended["jumps"].get<int>());
    EXPECT_LE(playing["trucks_jumped"].get<int>(), playing["jumps"].get<int>());
}

}  // namespace
