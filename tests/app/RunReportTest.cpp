#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The game binary in autoplayed headless runs (the acceptance run: 120 s of steering, 21600 frames), read
// back through the run reports they write.
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

class RunReportTest : public ::testing::Test {
protected:
    /// One run in the named home (a home of its own per name, kept for the test's later runs), of at most
    /// `frames` frames; the report's text, or empty when the run failed.
    std::string RunText(const std::string& home, int seed, int frames = 21600) {
        std::unique_ptr<gametest::GameHome>& at = homes[home];
        if (!at) {
            at = std::make_unique<gametest::GameHome>();
        }
        const gametest::fs::path report = at->root / ("report-" + std::to_string(++runs) + ".json");
        const gametest::Outcome outcome =
            gametest::Run(*at, {"--headless", "--autopilot", "--autopilot-for", "120", "--seed", std::to_string(seed),
                                "--frames", std::to_string(frames), "--report", report.string()},
                          {}, 280s);
        if (!outcome.exited || outcome.status != 0) {
            ADD_FAILURE() << "the run failed: " << outcome.err;
            return {};
        }
        return gametest::ReadFile(report);
    }

    /// One run per seed, all started at once, each in a home of its own; the reports' texts in seed order
    /// (empty for a run that failed).
    std::vector<std::string> RunTextsAtOnce(const std::vector<int>& seeds) {
        std::vector<std::unique_ptr<gametest::GameHome>> own;
        std::vector<std::unique_ptr<gametest::GameProcess>> games;
        std::vector<gametest::fs::path> reports;
        for (const int seed : seeds) {
            own.push_back(std::make_unique<gametest::GameHome>());
            reports.push_back(own.back()->root / "report.json");
            games.push_back(std::make_unique<gametest::GameProcess>(
                *own.back(), std::vector<std::string>{"--headless", "--autopilot", "--autopilot-for", "120", "--seed",
                                                      std::to_string(seed), "--frames", "21600", "--report",
                                                      reports.back().string()}));
        }
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < games.size(); ++i) {
            const gametest::Outcome outcome = games[i]->Finish(280s);
            if (!outcome.exited || outcome.status != 0) {
                ADD_FAILURE() << "the run with seed " << seeds[i] << " failed: " << outcome.err;
                texts.emplace_back();
            } else {
                texts.push_back(gametest::ReadFile(reports[i]));
            }
        }
        return texts;
    }

    Json Run(const std::string& home, int seed, int frames = 21600) {
        return Json::parse(RunText(home, seed, frames), nullptr, false);
    }

    std::map<std::string, std::unique_ptr<gametest::GameHome>> homes;
    int runs = 0;
};

/// The report's text before its timing (the last entry, the only one that may differ between runs).
std::string WithoutTiming(const std::string& text) {
    return text.substr(0, text.find("\"timing\""));
}

TEST_F(RunReportTest, AnAutoplayedRunGoesFromTheStartToItsTimeOutAndStoresItsBest) {
    const Json first = Run("save", 7);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["states"], Json({"Offgame", "Racing", "Start", "ReadyToRace", "Racing", "Offgame"}));
    EXPECT_EQ(first["ended_by"], "timeout");
    EXPECT_LT(first["frames"].get<int>(), 21600);
    const float distance = first["distance_m"].get<float>();
    EXPECT_GT(distance, 3000.0f);
    EXPECT_EQ(first["interface_distance"].get<int>(), static_cast<int>(std::floor(distance * 0.6666667f)));
    EXPECT_GE(first["checkpoints"].get<int>(), 2);
    EXPECT_EQ(first["interface_distance_falls"].get<int>(), 0);
    // The countdown starts at the first entry of the embedded game data's checkpoint list (40, 32, 28, 26,
    // 24, 22, 20; past it 20 s, less 1 s a checkpoint, at least 12 s), and checkpoint k sets the bonus
    // second, the whole seconds left and entry k.
    const std::vector<float> list = {40, 32, 28, 26, 24, 22, 20};
    EXPECT_FLOAT_EQ(first["start_time_s"].get<float>(), list.front());
    const Json& grants = first["checkpoint_times"];
    ASSERT_EQ(grants.size(), first["checkpoints"].get<std::size_t>());
    for (std::size_t k = 1; k <= grants.size(); ++k) {
        const float granted = k < list.size() ? list[k] : std::max(12.0f, 20.0f - static_cast<float>(k - list.size()));
        const Json& grant = grants[k - 1];
        EXPECT_FLOAT_EQ(grant["time_set"].get<float>(),
                        1.0f + std::floor(grant["seconds_left"].get<float>()) + granted) << "checkpoint " << k;
    }
    EXPECT_FLOAT_EQ(first["time_left_s"].get<float>(), 0.0f);
    EXPECT_EQ(first["score"].get<int>(), static_cast<int>(std::floor(distance)));
    EXPECT_EQ(first["best_meters_loaded"].get<int>(), 0);
    EXPECT_EQ(first["best_meters_saved"].get<int>(), first["interface_distance"].get<int>());
    EXPECT_TRUE(first["timing"].contains("mean_frame_ms"));
    EXPECT_TRUE(first["timing"].contains("max_frame_ms"));
    // The road's population over the run: traffic all along, never more than 40 cars on the road at once
    // (everything placed counts apart: the coin rows roll ahead of the car, several at a time), pools that
    // hardly grow, and coins picked up.
    EXPECT_GT(first["traffic_spawned"].get<int>(), 100);
    EXPECT_GT(first["max_live_opponents"].get<int>(), 0);
    EXPECT_GT(first["special_vehicle_runs"].get<int>(), 0);
    EXPECT_LE(first["max_live_opponents"].get<int>(), 40);
    EXPECT_GT(first["max_live_objects"].get<int>(), first["max_live_opponents"].get<int>());
    EXPECT_LE(first["pool_growths"].get<int>(), 3);
    EXPECT_GT(first["coins_picked"].get<int>(), 0);
    // The run's coins are those of the coins picked up plus what crashes, combo steps, the helicopter's
    // spotlight and destroyed police cars paid (a fresh save has no double-coins booster): none lost, none
    // paid twice.
    EXPECT_EQ(first["coins"].get<int>(), first["coins_picked"].get<int>() + first["crash_coins"].get<int>() +
                                             first["combo_coins"].get<int>() + first["helicopter_coins"].get<int>() +
                                             first["police_coins"].get<int>());
    // The log at its default level holds what an operator reads; the road's forks, the reward page's
    // experience and the billboards' missing pictures are a developer's, at debug.
    const std::string log = gametest::ReadFile(homes["save"]->State() / "korvane.log");
    EXPECT_NE(log.find("[info] DesktopGame: headless run of"), std::string::npos);
    for (const char* text : {"Choosed link", "got branch", "Clearing branch", "XP GAINED", "no picture for",
                             "interpolate state enter"}) {
        EXPECT_EQ(log.find(text), std::string::npos) << text;
    }

    // A second run on the same saved state starts from the best the first one stored (its first ten seconds
    // are enough to read it: the first run was the long one), and races at once, the tutorial being done.
    const Json second = Run("save", 7, 600);
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["best_meters_loaded"], first["best_meters_saved"]);
    EXPECT_EQ(second["ended_by"], "frames");
    EXPECT_FLOAT_EQ(second["start_time_s"].get<float>(), list.front());
    EXPECT_EQ(second["best_meters_saved"], first["best_meters_saved"]);
}

TEST_F(RunReportTest, TheSameSeedGivesTheSameReportAndAnotherSeedAnotherOne) {
    // The three runs are independent: they run side by side, each in its own home.
    const std::vector<std::string> texts = RunTextsAtOnce({7, 7, 8});
    const std::string& a = texts[0];
    const std::string& b = texts[1];
    const std::string& c = texts[2];
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    ASSERT_NE(a.find("\"timing\""), std::string::npos);
    EXPECT_EQ(WithoutTiming(a), WithoutTiming(b));
    EXPECT_NE(WithoutTiming(a), WithoutTiming(c));
}

// A run stopped by a terminating signal says so: a headless run started through the start page's Play
// without the autoplay driver stays in the first run's free drive until the signal ends it, and its report is
// still written.
TEST_F(RunReportTest, ARunEndedByASignalSaysSo) {
    gametest::GameHome home;
    const gametest::fs::path report = home.root / "report.json";
    const gametest::fs::path script = home.root / "play.txt";
    gametest::WriteFile(script, "10 click StartPage/AnchorBottomRight/PlayButton\n");
    gametest::GameProcess game(home, {"--headless", "--seed", "7", "--input", script.string(), "--report", report.string()});
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return gametest::ReadFile(home.State() / "korvane.log").find("the tutorial starts with the free drive") !=
                   std::string::npos;
        },
        60s));
    game.Signal(SIGTERM);
    const gametest::Outcome outcome = game.Finish(60s);
    ASSERT_TRUE(outcome.exited) << outcome.err;
    const Json ended = Json::parse(gametest::ReadFile(report), nullptr, false);
    ASSERT_TRUE(ended.is_object());
    EXPECT_EQ(ended["ended_by"], "signal");
}

// Nothing starts without input: the game waits on its start page, reached from its start-up.
TEST_F(RunReportTest, WithoutInputTheGameWaitsOnItsStartPage) {
    gametest::GameHome home;
    const gametest::fs::path report = home.root / "report.json";
    const gametest::Outcome outcome =
        gametest::Run(home, {"--headless", "--seed", "3", "--frames", "600", "--report", report.string()}, {}, 120s);
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
    const Json run = Json::parse(gametest::ReadFile(report), nullptr, false);
    ASSERT_TRUE(run.is_object());
    EXPECT_EQ(run["states"], Json::parse(R"(["Offgame"])"));
    EXPECT_EQ(run["ui"]["pages"], Json::parse(R"([["StartPage", "init"]])"));
    EXPECT_EQ(run["ended_by"], "frames");
    EXPECT_FALSE(run.contains("runs"));
}

// With --runs the autopilot plays that many runs, each through the start page's Play to its results and
// out of them through the results' Play, and the game quits back on the start page; each run has a summary
// of its own, with the keys of a run's report.
TEST_F(RunReportTest, RunsArePlayedOneAfterAnotherThroughTheScreensButtons) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "two whole runs are too slow under the address sanitizer";
#endif
    gametest::GameHome home;
    const gametest::fs::path report = home.root / "report.json";
    // Not steered, each run ends by its time-out sooner.
    const gametest::Outcome outcome =
        gametest::Run(home, {"--headless", "--autopilot", "--autopilot-for", "0", "--runs", "2", "--seed", "4",
                             "--frames", "60000", "--report", report.string()},
                      {}, 280s);
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
    const Json all = Json::parse(gametest::ReadFile(report), nullptr, false);
    ASSERT_TRUE(all.is_object());
    EXPECT_LT(all["frames"].get<long>(), 60000) << "the game should quit after its runs, not at the frame limit";
    EXPECT_EQ(all["ui"]["active_page"], "StartPage");
    ASSERT_TRUE(all["runs"].is_array());
    ASSERT_EQ(all["runs"].size(), 2u);
    const Json& first = all["runs"][0];
    const Json& second = all["runs"][1];
    std::vector<std::string> keys;
    for (const auto& [key, value] : all.items()) {
        if (key != "runs") {
            keys.push_back(key);
        }
    }
    const Json race = Json::parse(R"(["Offgame", "Racing", "Start", "ReadyToRace", "Racing", "Offgame"])");
    for (const Json* run : {&first, &second}) {
        std::vector<std::string> runKeys;
        for (const auto& [key, value] : run->items()) {
            runKeys.push_back(key);
        }
        EXPECT_EQ(runKeys, keys);
        EXPECT_EQ((*run)["states"], race);
        EXPECT_EQ((*run)["ended_by"], "timeout");
        EXPECT_EQ((*run)["ui"]["active_page"], "RewardPage");
        EXPECT_GT((*run)["distance_m"].get<float>(), 0.0f);
    }
    EXPECT_EQ(first["ui"]["pages"],
              Json::parse(R"([["StartPage", "init"], ["IngamePage", "StartPage"], ["RewardPage", "IngamePage"]])"));
    EXPECT_EQ(second["ui"]["pages"],
              Json::parse(R"([["StartPage", "RewardPage"], ["IngamePage", "StartPage"], ["RewardPage", "IngamePage"]])"));
    EXPECT_GT(second["frames"].get<long>(), first["frames"].get<long>());
}

}  // namespace
