#include "tests/support/app/GameProcess.h"
#include "tests/support/app/StoredState.h"

#include "data/EncryptedPlayerPrefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

// What a run earns is in the saved record once the game has exited, however it quit on the results page: the
// autoplayed run quits the moment the results show, before any of their counting-up has run.
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr float kStartingCoins = 500.0f;  // the shipped game data's balance of a new player

struct Saved {
    float coins = -1.0f;
    std::int32_t level = -1;
    std::int32_t experience = -1;
};

// As the next start reads it.
Saved ReadSaved(const gametest::fs::path& file) {
    const gametest::StoredState state(file);
    return {EncryptedPlayerPrefs::GetFloat("coins", -1.0f), EncryptedPlayerPrefs::GetInt("pl", -1),
            EncryptedPlayerPrefs::GetInt("pep", -1)};
}

// The level's threshold: 5000 at level 1, then 10000 rising by 2000 a level.
std::int32_t Threshold(std::int32_t level) { return level == 1 ? 5000 : 10000 + 2000 * (level - 2); }

Saved WithExperience(Saved from, std::int32_t gained) {
    from.experience += gained;
    while (from.experience >= Threshold(from.level)) {
        from.experience -= Threshold(from.level);
        ++from.level;
    }
    return from;
}

// The experience the run was granted, from the race's log line ("run earnings saved: C coins, E experience").
std::int32_t ResultsExperience(const std::string& log) {
    const std::string marker = "run earnings saved: ";
    const auto at = log.rfind(marker);
    if (at == std::string::npos) return -1;
    const auto comma = log.find(", ", at);
    return comma == std::string::npos ? -1 : std::stoi(log.substr(comma + 2));
}

std::string LogOf(const gametest::GameHome& home) { return gametest::ReadFile(home.State() / "korvane.log"); }

Json ReportOf(const gametest::fs::path& file) { return Json::parse(gametest::ReadFile(file), nullptr, false); }

class RunEarningsTest : public ::testing::TestWithParam<int> {};

TEST_P(RunEarningsTest, AnAutoplayedRunsCoinsAndExperienceAreSavedWhenItQuitsOnTheResults) {
    gametest::GameHome home;
    const gametest::fs::path report = home.root / "report.json";
    const gametest::Outcome outcome =
        gametest::Run(home, {"--headless", "--autopilot", "--autopilot-for", "120", "--seed", std::to_string(GetParam()),
                             "--frames", "21600", "--report", report.string()},
                      {}, 280s);  // a whole run takes minutes under the sanitizers
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
    const Json run = ReportOf(report);
    ASSERT_FALSE(run.is_discarded());
    ASSERT_EQ(run["ui"]["active_page"], "RewardPage");
    const std::int32_t coins = run["coins"].get<std::int32_t>();
    const std::int32_t experience = ResultsExperience(LogOf(home));
    ASSERT_GT(coins, 0);
    ASSERT_GT(experience, 0);

    const Saved saved = ReadSaved(home.Data() / "prefs.json");
    EXPECT_FLOAT_EQ(saved.coins, kStartingCoins + static_cast<float>(coins));
    const Saved expected = WithExperience({0.0f, 1, 0}, experience);
    EXPECT_EQ(saved.level, expected.level);
    EXPECT_EQ(saved.experience, expected.experience);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunEarningsTest, ::testing::Values(1, 3, 7));

// A run that is not autoplayed stays on its results; a SIGTERM there, while they still count up, must lose
// nothing either. The first, autoplayed run leaves the tutorial behind, so the second races on its own and
// ends by its time-out; its experience completes level 1 on top of the first run's.
TEST(RunEarningsSignalTest, ASigtermOnTheResultsKeepsTheRunsCoinsAndTheLevelItCompleted) {
#if defined(__SANITIZE_ADDRESS__)
    // Two whole runs one after the other pass the test's time limit under the sanitizers; the optimised build
    // runs it.
    GTEST_SKIP() << "two whole runs are too slow under the address sanitizer";
#endif
    gametest::GameHome home;
    const gametest::Outcome first = gametest::Run(
        home, {"--headless", "--autopilot", "--autopilot-for", "120", "--seed", "1", "--frames", "21600"});
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    const Saved before = ReadSaved(home.Data() / "prefs.json");
    ASSERT_GT(before.coins, kStartingCoins);

    const gametest::fs::path report = home.root / "report.json";
    // The second run has no driver; the player starts it through the start page's Play.
    const gametest::fs::path script = home.root / "play.txt";
    gametest::WriteFile(script, "10 click StartPage/AnchorBottomRight/PlayButton\n");
    gametest::GameProcess game(home, {"--headless", "--seed", "2", "--frames", "200000", "--input", script.string(),
                                      "--report", report.string()});
    // Its own log lines, on its error output (the log file of the first run is still in place as it starts).
    ASSERT_TRUE(game.WaitUntil([&] { return game.Err().find("run earnings saved") != std::string::npos; }, 120s)) << game.Err();
    game.Signal(SIGTERM);
    const gametest::Outcome outcome = game.Finish();
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
    const std::string& log = outcome.err;
    ASSERT_NE(log.find("quit on SIGTERM"), std::string::npos) << log;
    const Json run = ReportOf(report);
    ASSERT_FALSE(run.is_discarded());
    ASSERT_EQ(run["ui"]["active_page"], "RewardPage");

    const Saved saved = ReadSaved(home.Data() / "prefs.json");
    EXPECT_FLOAT_EQ(saved.coins, before.coins + run["coins"].get<float>());
    const Saved expected = WithExperience(before, ResultsExperience(log));
    EXPECT_GT(expected.level, before.level) << "the run should complete a level to show it is kept";
    EXPECT_EQ(saved.level, expected.level);
    EXPECT_EQ(saved.experience, expected.experience);
}

}  // namespace
