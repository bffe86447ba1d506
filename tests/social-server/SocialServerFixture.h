/*
 * Gives each social server test a complete service and tears it down again: SetUp clears the
 * folder and calls StartServer, TearDown calls StopServer and deletes the folder. Game requests
 * pass through PostText and administrative ones through Admin, each with its own client and port.
 * A test usually begins with Login, whose Player supplies the token and id that PostScore and
 * Scores need. Board then condenses a scores reply into short strings that can be compared as one
 * list. Calling StopServer and then StartServer inside a test restarts the service on the same
 * database file, since only SetUp and TearDown delete it.
 */
#pragma once

#include "DefaultKeys.h"
#include "ScoreSignature.h"
#include "SocialServer.h"
#include "SocialStore.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

// A server of this process on a free port of 127.0.0.1 over a fresh database, with a clock the test sets,
// and a client that speaks to it the way the game does (POST of JSON text, GET for the time).
class SocialServerTest : public ::testing::Test {
public:
    using Json = nlohmann::json;

    struct Player {
        std::string id;
        std::string name;
        std::string token;
    };

protected:
    // Wednesday 2026-12-30 12:00 UTC: its week began on Monday 2026-12-28, its month on 2026-12-01.
    static constexpr std::int64_t kWednesday = 1798632000;
    // Midnight UTC, 216000 s (2.5 days) before kWednesday.
    static constexpr std::int64_t kMonday = 1798416000;
    // Also midnight UTC, 2548800 s (29.5 days) before kWednesday. The month starts well before the
    // week, so a time between the two is in this month but not in this week.
    static constexpr std::int64_t kFirstOfMonth = 1796083200;
    // Given to the server as an option and to admin_ as a default header; the two must stay equal
    // for Admin calls to be accepted.
    static constexpr const char* kAdminToken = "admin-token-for-tests";

    void SetUp() override {
        folder_ = TestFolder("korvane-social-");
        // A process id can be reused, so a run that was cut short may have left a folder of the
        // same name; its database must not leak into this test.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        StartServer();
    }

    void TearDown() override {
        // The store has the database open in this folder, so it is closed before the files are
        // deleted.
        StopServer();
        std::filesystem::remove_all(folder_);
    }

    void StartServer() {
        store_ = std::make_unique<socialserver::SocialStore>((folder_ / "social.sqlite").string());
        socialserver::SocialServer::Options options;
        options.apiKey = std::string(socialserver::kDefaultApiKey);
        options.hmacKey = std::string(socialserver::kDefaultHmacKey);
        options.adminToken = kAdminToken;
        options.country = "PT";
        options.tokenLifetimeSeconds = 3600;
        // Reads now_ at each call instead of copying it, so a test moves the server's time by
        // assigning now_, without a restart.
        options.clock = [this] { return now_.load(); };
        server_ = std::make_unique<socialserver::SocialServer>(*store_, options);
        // Both ports are 0, so the real numbers are known only after Start, and the clients have
        // to be made below it. If Start fails, the assertion leaves this method with both clients
        // null; called from SetUp, that also keeps the test body from running.
        ASSERT_TRUE(server_->Start("127.0.0.1", 0, 0));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
        client_->set_read_timeout(10, 0);
        admin_ = std::make_unique<httplib::Client>("127.0.0.1", server_->AdminPort());
        admin_->set_read_timeout(10, 0);
        admin_->set_default_headers({{"X-Admin-Token", kAdminToken}});
    }

    void StopServer() {
        // Reverse of the order in StartServer: the server was built on *store_, so it goes before
        // the store. Resetting an empty pointer does nothing, which lets this run after a failed
        // start or a second time.
        client_.reset();
        admin_.reset();
        server_.reset();
        store_.reset();
    }

    /// The reply to a POST of the given text, parsed; the HTTP status in `status` when asked for.
    Json PostText(const std::string& path, const std::string& body, int* status = nullptr) {
        auto result = client_->Post(("/v1/" + path).c_str(), body, "application/x-www-form-urlencoded");
        // No reply at all is a test failure and gives a null Json, with the status left untouched.
        // Error turns that null into "<no error member>", so callers need no check of their own.
        if (!result) {
            ADD_FAILURE() << "no reply to " << path;
            return Json();
        }
        if (status) {
            *status = result->status;
        }
        // With exceptions off, a body that is not JSON becomes a discarded value, which Error also
        // reports as "<no error member>".
        return Json::parse(result->body, nullptr, false);
    }

    Json Post(const std::string& path, const Json& body) { return PostText(path, body.dump()); }

    /// The error word of a reply.
    static std::string Error(const Json& reply) {
        return reply.is_object() && reply.contains("error") && reply["error"].is_string()
                   ? reply["error"].get<std::string>()
                   : "<no error member>";
    }

    Player Login() {
        const Json reply = Post("user/authenticate", {{"api_key", socialserver::kDefaultApiKey}});
        EXPECT_EQ(Error(reply), "ok");
        const Json& data = reply["data"];
        return {data.value("user_id", ""), data.value("name", ""), data.value("token", "")};
    }

    Json PostScore(const Player& player, std::int64_t score, const std::string& leaderboard = "loc1",
                   const std::string& country = "current") {
        // The signature covers the player's id and the score, made with the same key StartServer
        // gives the server. Leaderboard and country are sent outside it. A test of a bad signature
        // has to build its own body and use Post.
        return Post("scores/store",
                    {{"token", player.token},
                     {"score", score},
                     {"bacon", socialserver::ScoreSignature::Sign(socialserver::kDefaultHmacKey, player.id, score)},
                     {"leaderboard", leaderboard},
                     {"country", country}});
    }

    Json Scores(const Player& player, bool top, std::int64_t spread, const char* type = nullptr,
                const std::string& leaderboard = "loc1", const std::string& country = "all", bool friends = false) {
        Json body = {{"token", player.token}, {"topscores", top}, {"friends", friends}};
        // A null type leaves the member out of the request altogether, which is not the same as
        // sending a JSON null.
        if (type) {
            body["type"] = type;
        }
        body["spread"] = spread;
        body["country"] = country;
        body["leaderboard"] = leaderboard;
        return Post("scores/retrieve", body);
    }

    /// "user_id:score" of each entry of a scores reply, in reply order, with its rank checked.
    static std::vector<std::string> Board(const Json& reply, const std::vector<Player>& players) {
        // Each entry becomes "rank:who:score", where a known player is written as P and its index
        // in players: players[0] at rank 1 with 500 gives "1:P0:500". An id not in the list stays
        // as it is. An error reply becomes a single "error ..." entry, so a comparison shows the
        // reason.
        std::vector<std::string> board;
        if (Error(reply) != "ok") {
            board.push_back("error " + Error(reply));
            return board;
        }
        std::int64_t previousRank = 0;
        for (const Json& entry : reply["data"]) {
            std::string who = entry.value("user_id", "");
            for (std::size_t i = 0; i < players.size(); ++i) {
                if (players[i].id == who) {
                    who = "P" + std::to_string(i);
                }
            }
            const std::int64_t rank = entry.value("rank", std::int64_t{-1});
            // Strictly rising from 0: the first rank must be at least 1, a shared rank fails, and
            // so does a missing one, which reads as -1.
            EXPECT_GT(rank, previousRank) << "ranks rise through the reply";
            previousRank = rank;
            board.push_back(std::to_string(rank) + ":" + who + ":" + std::to_string(entry.value("score", 0)));
        }
        return board;
    }

    Json Admin(const std::string& path, const Json& body = Json::object()) {
        // The path is used as given, without the "/v1/" that PostText adds.
        auto result = admin_->Post(path.c_str(), body.dump(), "application/json");
        if (!result) {
            ADD_FAILURE() << "no admin reply to " << path;
            return Json();
        }
        return Json::parse(result->body, nullptr, false);
    }

    std::filesystem::path folder_;
    // Atomic because the test thread writes it while the server's threads may be reading it
    // through the clock. It is declared before server_, so it outlives the server on destruction.
    std::atomic<std::int64_t> now_{kWednesday};
    std::unique_ptr<socialserver::SocialStore> store_;
    std::unique_ptr<socialserver::SocialServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::unique_ptr<httplib::Client> admin_;
};
