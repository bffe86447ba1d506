/*
 * Plays one seeded, headless autopilot run of the real game and judges it by the files it leaves
 * behind. The test reads them only after the process has exited with status 0. Events turns the
 * analytics log into one JSON value per line, in file order, and the test relies on that order to
 * check what follows the run's event. The game's own log and the reminder file are checked last.
 */
#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

// The game binary's analytics log and pending reminder after an autoplayed run.
namespace {

using Json = nlohmann::ordered_json;  // the parameters keep their order
using namespace std::chrono_literals;

// Parsing reports a bad line as a discarded value instead of throwing. Such a line fails the
// expectation but keeps its place in the list.
std::vector<Json> Events(const gametest::fs::path& file) {
    std::istringstream in(gametest::ReadFile(file));
    std::vector<Json> events;
    for (std::string line; std::getline(in, line);) {
        events.push_back(Json::parse(line, nullptr, false));
        EXPECT_FALSE(events.back().is_discarded()) << "not one JSON object: " << line;
    }
    return events;
}

TEST(AnalyticsLogRunTest, TheRunIsLoggedInTheCataloguesFormatsAndTheReminderIsPending) {
    gametest::GameHome home;
    // A link the opener would refuse never becomes a setting: named, left out, and the run goes on.
    gametest::WriteFile(home.Config() / "settings.conf", "store-rate-url = http://store.example.org/rate\n");
    const gametest::fs::path file = home.root / "analytics.jsonl";
    // Taken before the game starts, so no time the run records should precede it.
    const auto start = std::chrono::system_clock::now();
    // At 60 frames a second, 21600 frames are 360 s of game time; the 280 s limit is wall time.
    const gametest::Outcome run =
        gametest::Run(home, {"--headless", "--autopilot", "--autopilot-for", "120", "--seed", "7", "--frames", "21600",
                             "--analytics-log", file.string()},
                      {}, 280s);
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Json> events = Events(file);
    std::vector<Json> runs;
    for (const Json& event : events) {
        EXPECT_EQ(event["source"], "analytics");
        EXPECT_TRUE(event["time"].is_number());
        if (event["event"] == "vl_run") {
            runs.push_back(event);
        }
    }
    ASSERT_EQ(runs.size(), 1u) << gametest::ReadFile(file);
    const Json& params = runs[0]["params"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : params.items()) {
        keys.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    // Compared as whole lists, so a missing, extra or moved parameter fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"coins", "coins_won", "distance", "player_level", "vehicle_used",
                                              "run_time", "tier", "slipstream_count", "max_combo", "hits"}));
    EXPECT_NE(params["run_time"], "0") << "the run's clock ran from the start page's Play";
    EXPECT_EQ(params["vehicle_used"], "car_1_europe");
    EXPECT_EQ(params["tier"], "Europe");
    for (const char* whole : {"coins_won", "distance", "player_level", "run_time", "hits"}) {
        const std::string text = params[whole];
        // Digits only: "12.5" would stop at index 2 and "-3" at index 0.
        EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << whole << " " << text;
    }
    // The run's mission follows the run.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]["event"] == "vl_run") {
            // A run logged as the last event fails here, before the next index is read.
            ASSERT_LT(i + 1, events.size());
            EXPECT_EQ(events[i + 1]["event"], "vl_endrun_mission");
        }
    }

    const std::string log = gametest::ReadFile(home.State() / "korvane.log");
    EXPECT_NE(log.find("settings.conf, line 1: store-rate-url: 'http://store.example.org/rate' is not an https"),
              std::string::npos) << log;

    const Json reminder = Json::parse(gametest::ReadFile(home.State() / "reminder.json"), nullptr, false);
    // Unparsable text yields a discarded value, which is no object, so it stops here.
    ASSERT_TRUE(reminder.is_object());
    const auto startSeconds = std::chrono::duration_cast<std::chrono::seconds>(start.time_since_epoch()).count();
    EXPECT_GE(reminder["due"].get<std::int64_t>(), startSeconds + 86400);
    // The reminder falls due a day after some moment of the run; the 300 s of slack cover the 280
    // s limit.
    EXPECT_LE(reminder["due"].get<std::int64_t>(), startSeconds + 86400 + 300);
}

}  // namespace
