/*
 * Kills the real server binary in the middle of concurrent writes, starts it again over the same
 * database and checks that everything it had acknowledged is still there. ServerProcess starts and
 * ends the binary, Post reduces each exchange to a reply or nothing, and the writer threads note a
 * value only after its reply has arrived. Those notes are the lower bounds for what the restarted
 * server must return.
 */
#include "DefaultKeys.h"
#include "ScoreSignature.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;

// The real server binary over one database file, started and ended as a player's shell would.
class ServerProcess {
public:
    // Starts the server on port 0, which lets the system pick a free port, and learns the number
    // from the server's own output through a pipe. Port() stays 0 when the start fails, and the
    // tests check for that.
    explicit ServerProcess(const std::filesystem::path& db) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(KORVANE_SOCIAL_SERVER_BINARY, KORVANE_SOCIAL_SERVER_BINARY, "--port", "0", "--db", db.c_str(),
                  "--admin-token", "durability", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied
            // from the test process, which must not run or be written twice.
            _exit(127);
        }
        // While the parent held this write end, fgets would never see the end of the output, and a
        // server that died early would hang the test.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (lines && std::fgets(line, sizeof line, lines)) {
            const std::string text = line;
            const std::string prefix = "korvane-social-server listening on 127.0.0.1:";
            if (text.rfind(prefix, 0) == 0) {
                // The text after the prefix still has its newline: "40123\n" gives 40123, because
                // stoi stops at the first character that is not a digit.
                port_ = std::stoi(text.substr(prefix.size()));
            }
            if (text.rfind("database ", 0) == 0) {
                break;  // the last line of the start
            }
        }
        // The read end stays open for as long as the server may run. With it closed, a later write
        // to stdout would hit a broken pipe.
        output_ = lines;
    }
    // The process is ended before the pipe is closed. After an explicit End this signals nothing,
    // because the pid is already cleared.
    ~ServerProcess() {
        End(SIGTERM);
        if (output_) {
            std::fclose(output_);
        }
    }
    // A copy would signal the same process and close the same stream a second time.
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] int Port() const { return port_; }

    /// Sends the signal and waits for the process; true when it ended by that signal or exited cleanly.
    bool End(int signal) {
        // A pid of -1 given to kill would signal every process the user may reach, so both a
        // failed start and a second End have to stop here.
        if (pid_ <= 0) {
            return false;
        }
        kill(pid_, signal);
        int status = 0;
        // Waiting means the old process is gone, along with its hold on the database, before a new
        // server opens the file.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return (WIFSIGNALED(status) && WTERMSIG(status) == signal) || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* output_ = nullptr;
};

struct Account {
    std::string id;
    std::string token;
};

// Gives the whole reply, so callers still index "data", or nullopt for a lost connection, a status
// other than 200, invalid JSON or an error word other than ok. The object check comes first
// because value() throws on anything else.
std::optional<Json> Post(httplib::Client& client, const std::string& path, const Json& body) {
    auto result = client.Post(("/v1/" + path).c_str(), body.dump(), "application/x-www-form-urlencoded");
    if (!result || result->status != 200) {
        return std::nullopt;
    }
    Json reply = Json::parse(result->body, nullptr, false);
    if (!reply.is_object() || reply.value("error", "") != "ok") {
        return std::nullopt;
    }
    return reply;
}

TEST(SocialServerDurabilityTest, KillDuringAStreamOfWritesLosesNothingAcknowledged) {
    const auto folder = TestFolder("korvane-social-kill-");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto db = folder / "social.sqlite";

    constexpr int kWriters = 4;
    constexpr int kMaxWritesEach = 4000;  // bounds the stream if the kill never comes
    std::vector<Account> accounts;
    // Plain integers are enough: each writer has its own slot, only the last writer touches the
    // two counters below, and the main thread reads them after the joins.
    std::vector<std::int64_t> ackedScore(kWriters, 0);
    std::int64_t ackedField = 0;
    std::int64_t ackedMessages = 0;
    {
        ServerProcess server(db);
        ASSERT_GT(server.Port(), 0) << "the server did not start";
        httplib::Client setup("127.0.0.1", server.Port());
        // One account more than there are writers: the extra one, accounts.back(), receives the
        // mailbox messages.
        for (int i = 0; i < kWriters + 1; ++i) {
            const auto login = Post(setup, "user/authenticate", {{"api_key", socialserver::kDefaultApiKey}});
            ASSERT_TRUE(login);
            accounts.push_back({(*login)["data"]["user_id"], (*login)["data"]["token"]});
        }

        std::atomic<int> acknowledged{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // w is captured by value because the loop changes it while the threads run. The rest
            // is captured by reference and must outlive the joins.
            writers.emplace_back([&, w] {
                httplib::Client client("127.0.0.1", server.Port());
                client.set_read_timeout(5, 0);
                const Account& me = accounts[static_cast<std::size_t>(w)];
                for (std::int64_t score = 1; score <= kMaxWritesEach; ++score) {
                    const Json body = {
                        {"token", me.token},
                        {"score", score},
                        {"bacon", socialserver::ScoreSignature::Sign(socialserver::kDefaultHmacKey, me.id, score)},
                        {"leaderboard", "loc1"},
                        {"country", "current"}};
                    // Stopping at the first failure leaves each writer with at most one
                    // unconfirmed score, and the upper bound after the restart depends on that.
                    if (!Post(client, "scores/store", body)) {
                        return;
                    }
                    ackedScore[static_cast<std::size_t>(w)] = score;
                    ++acknowledged;
                    // The last writer also keeps a field and a mailbox busy.
                    if (w == kWriters - 1) {
                        if (!Post(client, "data/store",
                                  {{"token", me.token}, {"fields", {{{"name", "n"}, {"value", score}, {"public", true}}}}})) {
                            return;
                        }
                        ackedField = score;
                        if (!Post(client, "mailbox/send",
                                  {{"token", me.token}, {"recipient_id", accounts.back().id},
                                   {"content_type", "fuel"}, {"payload", std::to_string(score)}})) {
                            return;
                        }
                        ackedMessages = std::min<std::int64_t>(score, 500);
                        if (score >= 500) {
                            return;  // the mailbox is full from here on
                        }
                    }
                }
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits until the stream is well under way, so the kill lands among writes in flight. The
        // deadline keeps a stalled server from holding the test forever.
        while (acknowledged < 400 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // SIGKILL cannot be caught, so the server gets no chance to flush or close anything. The
        // writers then fail on their next request and return.
        EXPECT_TRUE(server.End(SIGKILL));
        for (auto& writer : writers) {
            writer.join();
        }
        EXPECT_GE(acknowledged.load(), 400) << "the stream was still running when the server was killed";
    }

    ServerProcess restarted(db);
    ASSERT_GT(restarted.Port(), 0) << "the server did not start again over the killed one's database";
    httplib::Client client("127.0.0.1", restarted.Port());
    const auto board = Post(client, "scores/retrieve",
                            {{"token", accounts[0].token}, {"topscores", true}, {"friends", false}, {"type", "latest"},
                             {"spread", 99}, {"country", "all"}, {"leaderboard", "loc1"}});
    ASSERT_TRUE(board) << "tokens issued before the kill still work";
    for (int w = 0; w < kWriters; ++w) {
        // -1 stays if the writer is missing from the board, and fails even against an acknowledged
        // score of 0.
        std::int64_t stored = -1;
        for (const Json& entry : (*board)["data"]) {
            if (entry["user_id"] == accounts[static_cast<std::size_t>(w)].id) {
                stored = entry["score"];
            }
        }
        // A post can be stored and its reply lost in the kill, so at most one more than acknowledged.
        EXPECT_GE(stored, ackedScore[static_cast<std::size_t>(w)]) << "writer " << w;
        EXPECT_LE(stored, ackedScore[static_cast<std::size_t>(w)] + 1) << "writer " << w;
    }
    const auto field = Post(client, "data/retrieve", {{"token", accounts[kWriters - 1].token}, {"fields", {"n"}}});
    ASSERT_TRUE(field);
    // Scores rise by one, so with 120 acknowledged the field may hold 120, or 121 if the last
    // reply was lost. Anything lower means a confirmed write is gone.
    EXPECT_GE((*field)["data"][0]["data"][0]["value"].get<std::int64_t>(), ackedField);
    const auto inbox = Post(client, "mailbox/list", {{"token", accounts.back().token}});
    ASSERT_TRUE(inbox);
    EXPECT_GE(static_cast<std::int64_t>((*inbox)["data"].size()), ackedMessages);
    std::filesystem::remove_all(folder);
}

}  // namespace
