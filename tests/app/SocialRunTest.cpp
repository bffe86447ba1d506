/*
 * Plays whole autoplayed runs of the game binary against a local social server and checks both
 * sides: the run report the game writes and the requests and leaderboard the server holds. The
 * fixture owns one server per test, while each test makes the game homes, so a home used twice
 * stands for a returning player and a new home for another one. A test plays a run, counts the
 * recorded requests, and only then reads the leaderboard, since that reading logs in at the same
 * server.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/support/app/GameProcess.h"
#include "tests/support/services/social/LocalSocialServer.h"

namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Autoplayed runs of the real game against a social back end on a free port of this machine.
class SocialRunTest : public ::testing::Test {
protected:
    SocialRunTest() : dir(TestFolder("korvane-social-run-")) {
        // Clears what an interrupted earlier test may have left, so the database starts without
        // old players or scores.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        server = std::make_unique<LocalSocialServer>(dir / "social.sqlite");
    }
    ~SocialRunTest() override {
        // The server goes before its folder, because its database file lies in there; left to the
        // member's own destruction, it would still be up while the folder is removed.
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // One run in the home; its report.
    Json Play(const gametest::GameHome& home, const std::string& name) {
        gametest::WriteFile(home.Config() / "settings.conf", "social-login = guest\n");
        // A name of its own for each run in a home keeps an earlier report from being read as the
        // later run's.
        const gametest::fs::path report = home.root / (name + ".json");
        const gametest::Outcome outcome = gametest::Run(
            home, {"--headless", "--autopilot", "--autopilot-for", "60", "--seed", "7", "--frames", "21600",
                   "--social-server", server->Base(), "--report", report.string()},
            {}, 280s);
        // EXPECT rather than ASSERT, as a fatal assertion cannot return from a function with a
        // result. After a failed run the parse below yields a discarded value instead of throwing,
        // which callers can test for.
        EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
        return Json::parse(gametest::ReadFile(report), nullptr, false);
    }

    // The requests of one path received since the last clear, their bodies parsed.
    std::vector<Json> Received(const std::string& path) {
        std::vector<Json> bodies;
        for (const auto& entry : server->Server().Record().Entries()) {
            // Recorded paths carry no "/v1/" prefix, unlike the ones the client below posts to. A
            // body that is not JSON still counts, as a discarded value.
            if (entry.path == path) {
                bodies.push_back(Json::parse(entry.body, nullptr, false));
            }
        }
        return bodies;
    }

    // The leaderboard as a new player reads it once it lists at least `entries` players (read again for up to
    // 5 s: the server's read connections may lag its acknowledged writes briefly): user id to score.
    std::map<std::string, std::int64_t> Board(const std::string& leaderboard, std::size_t entries) {
        std::map<std::string, std::int64_t> board;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Reads at least once and gives back the last reading even when it is too short, so the
        // caller has to check the size itself.
        do {
            board = ReadBoard(leaderboard);
            if (board.size() >= entries) {
                break;
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return board;
    }

    // One reading of the leaderboard over HTTP: a log-in without a user, then the scores asked for
    // with the token it returned. Failures are recorded with ADD_FAILURE and give an empty map, so
    // a failed reading fails the test even if Board's next try succeeds.
    std::map<std::string, std::int64_t> ReadBoard(const std::string& leaderboard) {
        httplib::Client client("127.0.0.1", server->Server().Port());
        client.set_read_timeout(10, 0);
        const auto login = client.Post("/v1/user/authenticate", Json{{"api_key", socialserver::kDefaultApiKey}}.dump(),
                                       "application/x-www-form-urlencoded");
        std::map<std::string, std::int64_t> board;
        if (!login) {
            ADD_FAILURE() << "no log-in reply";
            return board;
        }
        const std::string token = Json::parse(login->body)["data"]["token"];
        const Json ask = {{"token", token}, {"topscores", true}, {"friends", false}, {"spread", 10},
                          {"country", "all"}, {"leaderboard", leaderboard}};
        const auto scores = client.Post("/v1/scores/retrieve", ask.dump(), "application/x-www-form-urlencoded");
        if (!scores) {
            ADD_FAILURE() << "no scores reply";
            return board;
        }
        const Json reply = Json::parse(scores->body, nullptr, false);
        if (reply.is_discarded() || reply.value("error", "") != "ok") {
            ADD_FAILURE() << "scores reply: " << scores->body;
            return board;
        }
        for (const Json& entry : reply["data"]) {
            // Keyed by user, so the map's size is the number of players listed, not of scores
            // posted.
            board[entry["user_id"].get<std::string>()] = entry["score"].get<std::int64_t>();
        }
        return board;
    }

    std::filesystem::path dir;
    std::unique_ptr<LocalSocialServer> server;
};

TEST_F(SocialRunTest, AGuestRunIsPostedSignedAndRankedAndTheNextRunReusesTheGuest) {
    ASSERT_TRUE(server->Started());
    gametest::GameHome first;
    const Json run = Play(first, "first");
    ASSERT_FALSE(run.is_discarded());
    ASSERT_TRUE(run.contains("social"));
    EXPECT_EQ(run["social"]["logged_in"], true);
    EXPECT_EQ(run["social"]["login_type"], "Guest");
    EXPECT_EQ(run["social"]["posted_scores"], 1);
    EXPECT_EQ(run["social"]["failures"], 0);
    // Counted before Board is called, whose own log-ins go to the same server.
    ASSERT_EQ(Received("user/authenticate").size(), 1u);
    const std::vector<Json> stored = Received("data/store");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0]["fields"][0], Json({{"name", "level"}, {"value", 1}, {"public", true}}));
    const std::vector<Json> posts = Received("scores/store");
    ASSERT_EQ(posts.size(), 1u);
    // The posted score is the distance the interface showed; the leaderboard is checked against
    // the same number further down, so it is followed from the run through the request to the
    // stored entry.
    EXPECT_EQ(posts[0]["score"], run["interface_distance"]);
    EXPECT_EQ(posts[0]["country"], "current");
    const std::string leaderboard = posts[0]["leaderboard"];
    EXPECT_EQ(leaderboard, "korvane_eu");
    const auto board = Board(leaderboard, 1);
    ASSERT_EQ(board.size(), 1u);
    const std::string firstPlayer = board.begin()->first;
    EXPECT_EQ(board.begin()->second, run["interface_distance"].get<std::int64_t>());

    // The same data folder: the saved guest, no new authentication.
    server->Server().Record().Clear();
    const Json again = Play(first, "again");
    EXPECT_EQ(again["social"]["logged_in"], true);
    EXPECT_EQ(again["social"]["posted_scores"], 1);
    EXPECT_TRUE(Received("user/authenticate").empty());
    EXPECT_EQ(Received("scores/store").size(), 1u);

    // Another data folder is another player on the same board.
    server->Server().Record().Clear();
    gametest::GameHome second;
    const Json other = Play(second, "other");
    EXPECT_EQ(other["social"]["posted_scores"], 1);
    EXPECT_EQ(Received("user/authenticate").size(), 1u);
    const auto both = Board(leaderboard, 2);
    // Three runs but two players: the repeated run added no entry of its own, and the reading
    // log-ins, which post no score, are not listed.
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(both.contains(firstPlayer));
}

TEST_F(SocialRunTest, ABackEndThatNeverAnswersLeavesTheRunAsItWas) {
    ASSERT_TRUE(server->Started());
    socialserver::FaultKnobs::Knob silent;
    silent.neverAnswer = true;
    // Set before the game starts, since the log-in happens during the run. Only this path is
    // silenced, and without a log-in no score is posted.
    server->Server().Knobs().Set("user/authenticate", silent);
    gametest::GameHome home;
    const Json run = Play(home, "silent");
    server->Server().Knobs().Clear();
    ASSERT_FALSE(run.is_discarded());
    EXPECT_EQ(run["social"]["logged_in"], false);
    EXPECT_EQ(run["social"]["posted_scores"], 0);
    // The race still came to its own end, not to the frame limit, while the log-in went
    // unanswered.
    EXPECT_EQ(run["ended_by"], "timeout");
    EXPECT_GT(run["interface_distance"].get<int>(), 0);
}

}  // namespace
