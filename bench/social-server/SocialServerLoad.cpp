// korvane_social_server_load: a load test of the social server, run by hand. It starts the server in this
// process on a free port of 127.0.0.1 over a fresh database, lets many clients play the game's traffic
// against it (score posts, leaderboard reads, stored fields, friends, the mailbox), and prints the figures.
// Bounded: every client makes a fixed number of requests, and the whole run stops at its time limit.
//
//   korvane_social_server_load [--clients N] [--requests-per-client M] [--seconds S]
#include "DefaultKeys.h"
#include "ScoreSignature.h"
#include "SocialServer.h"
#include "SocialStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// One set per client thread, plus one total. A thread fills its own set without locking and adds
// it to the total once, when it is done.
struct Figures {
    std::vector<double> latenciesMs;
    long errors = 0;
};

// Looks for the name and reads the argument after it; a name in last place has no value and is
// passed over. Values are clamped, so --clients 500 gives 256, and text that is not a number reads
// as 0 and is raised to the lower limit. The fallback is returned as it is, so it must lie in
// range itself.
int Option(int argc, char** argv, const char* name, int fallback, int low, int high) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == name) {
            return std::clamp(std::atoi(argv[i + 1]), low, high);
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = Option(argc, argv, "--clients", 32, 1, 256);
    const int perClient = Option(argc, argv, "--requests-per-client", 1000, 1, 100000);
    const int seconds = Option(argc, argv, "--seconds", 60, 1, 600);

    // The process id keeps runs that go on at the same time in separate folders, each with its own
    // database.
    const auto folder = std::filesystem::temp_directory_path() / ("korvane-social-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int exitCode = 0;
    {
        // The store and the server live in this inner block so that both are destroyed before the
        // folder with the database is removed below. The server is declared after the store it
        // works on and is therefore destroyed first.
        socialserver::SocialStore store((folder / "load.sqlite").string());
        socialserver::SocialServer::Options options;
        options.apiKey = std::string(socialserver::kDefaultApiKey);
        options.hmacKey = std::string(socialserver::kDefaultHmacKey);
        options.adminToken = "load";
        socialserver::SocialServer server(store, options);
        if (!server.Start("127.0.0.1", 0, 0)) {
            std::fprintf(stderr, "cannot start the server\n");
            return 1;
        }
        // One deadline for all clients. It is tested between requests, so a call already under way
        // is finished first.
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        std::mutex figuresMutex;
        Figures all;
        std::atomic<long> writes{0};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int c = 0; c < clients; ++c) {
            // c is captured by value because the loop goes on changing it while the thread runs.
            // Everything else is shared by reference, which holds because the threads are joined
            // before these variables go out of scope.
            threads.emplace_back([&, c] {
                Figures mine;
                // Each thread has its own client and so its own kept-alive connection; requests
                // within a client go strictly one after the other.
                httplib::Client client("127.0.0.1", server.Port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);  // as the game's HTTP client does
                client.set_read_timeout(10, 0);
                // Sends one request, times it and checks the answer. Failed calls are timed as
                // well, so they count in the totals and the percentiles.
                auto call = [&](const char* path, const Json& body) -> Json {
                    const auto sent = Clock::now();
                    auto result = client.Post((std::string("/v1/") + path).c_str(), body.dump(),
                                              "application/x-www-form-urlencoded");
                    mine.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    // With exceptions switched off, a malformed body gives a discarded value,
                    // which is not an object. The test below relies on that, and on asking
                    // is_object() before value(), which throws on other types.
                    Json reply = result ? Json::parse(result->body, nullptr, false) : Json();
                    if (!result || result->status != 200 || !reply.is_object() || reply.value("error", "") != "ok") {
                        // Only the first fault of each client is printed, so a dead server gives
                        // at most one line per client instead of one per request.
                        if (mine.errors++ == 0) {
                            std::fprintf(stderr, "first fault: %s %d %s\n", path, result ? result->status : -1,
                                         result ? result->body.c_str() : httplib::to_string(result.error()).c_str());
                        }
                    }
                    return reply;
                };
                // The login comes first because the later requests carry its token and the score
                // signature needs its user id.
                const Json login = call("user/authenticate", {{"api_key", socialserver::kDefaultApiKey}});
                const std::string id = login.is_object() ? login["data"].value("user_id", "") : "";
                const std::string token = login.is_object() ? login["data"].value("token", "") : "";
                // Clients share four boards, so with the default 32 clients eight of them write to
                // and read from each one.
                const std::string board = "loc" + std::to_string(c % 4);
                // Starts at 1 because the login already used one request of the quota. With the
                // default 1000, i runs from 1 to 999, which gives 124 score posts and 125 field
                // stores, or 249 writes if the deadline does not cut in.
                for (int i = 1; i < perClient && Clock::now() < deadline; ++i) {
                    // Roughly a run's traffic: mostly reads, a score and a field now and then.
                    switch (i % 8) {
                        case 0: {
                            const std::int64_t score = (c * 7919 + i * 104729) % 100000;
                            // The signature covers this user's id and this very score, and uses
                            // the key that the server was given in its options. Changing one of
                            // the three on one side only breaks the match.
                            call("scores/store", {{"token", token},
                                                  {"score", score},
                                                  {"bacon", socialserver::ScoreSignature::Sign(
                                                                socialserver::kDefaultHmacKey, id, score)},
                                                  {"leaderboard", board},
                                                  {"country", "current"}});
                            ++writes;
                            break;
                        }
                        case 4:
                            call("data/store", {{"token", token},
                                                {"fields", {{{"name", "level"}, {"value", i}, {"public", true}}}}});
                            ++writes;
                            break;
                        case 1:
                        case 5:
                            // Both cases land here, but i % 16 is 1 only for every second i of
                            // case 1. Out of i = 1, 5, 9 and 13 only the first asks for the weekly
                            // board.
                            call("scores/retrieve", {{"token", token}, {"topscores", true}, {"friends", true},
                                                     {"type", i % 16 == 1 ? "weekly" : "latest"}, {"spread", 49},
                                                     {"country", "all"}, {"leaderboard", board}});
                            break;
                        case 2:
                            call("scores/retrieve", {{"token", token}, {"topscores", false}, {"friends", true},
                                                     {"type", "monthly"}, {"spread", 0}, {"country", "all"},
                                                     {"leaderboard", board}});
                            break;
                        case 3:
                            call("data/retrieve", {{"token", token}, {"fields", {"level"}}});
                            break;
                        case 6:
                            call("mailbox/list", {{"token", token}});
                            break;
                        default:
                            call("user/friends", {{"token", token}});
                            break;
                    }
                }
                // Merging once per thread keeps lock waits out of the measured calls.
                std::lock_guard lock(figuresMutex);
                all.latenciesMs.insert(all.latenciesMs.end(), mine.latenciesMs.begin(), mine.latenciesMs.end());
                all.errors += mine.errors;
            });
        }
        // After the joins no thread touches the totals any more, so the code below reads them
        // without the lock.
        for (auto& thread : threads) {
            thread.join();
        }
        // Covers starting the threads and the logins too, and is taken before Stop() so that the
        // shutdown does not lower the throughput.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        server.Stop();
        std::sort(all.latenciesMs.begin(), all.latenciesMs.end());
        // Needs the sorted list. The index is p times the size, capped at the last element: for
        // 1000 latencies p99 reads index 990. An empty list gives 0.
        auto percentile = [&](double p) {
            return all.latenciesMs.empty()
                       ? 0.0
                       : all.latenciesMs[std::min(all.latenciesMs.size() - 1,
                                                  static_cast<std::size_t>(p * static_cast<double>(all.latenciesMs.size())))];
        };
        const double total = static_cast<double>(all.latenciesMs.size());
        std::printf("clients %d, requests %.0f (%ld writes), errors %ld, %.2f s\n", clients, total, writes.load(),
                    all.errors, elapsed);
        std::printf("throughput %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", total / elapsed,
                    percentile(0.50), percentile(0.99), all.latenciesMs.empty() ? 0.0 : all.latenciesMs.back());
        // A single failed request makes the process exit with 1, so a calling script can tell a
        // faulty run from its exit code.
        exitCode = all.errors == 0 ? 0 : 1;
    }
    std::filesystem::remove_all(folder);
    return exitCode;
}
