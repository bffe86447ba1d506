/*
 * Tests SocialStore directly, without a server in front of it. The first test runs accepted and
 * refused writes side by side from eight threads and then reads back fields and scores to see that
 * each user holds exactly what its own thread stored. The second checks that a database which
 * cannot be opened is reported by an exception from the constructor.
 */
#include "SocialStore.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using socialserver::SocialStore;

// Writes from many threads share commits; a refused write must undo only itself, never its batch-mates.
TEST(SocialStoreTest, RefusedWritesAmongConcurrentOnesUndoOnlyThemselves) {
    const auto folder = TestFolder("korvane-social-store-");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The store lives in an inner scope so that it is closed before the folder is removed at
        // the end.
        SocialStore store((folder / "store.sqlite").string());
        constexpr int kThreads = 8;
        constexpr int kRounds = 60;
        std::vector<SocialStore::Login> users;
        for (int i = 0; i < kThreads; ++i) {
            // Users are created before any thread starts, so the vector no longer grows and the
            // threads can hold references to its ids.
            users.push_back(store.CreateUser("", 1000, 100000));
        }
        // One slot per thread: no two threads write the same int, so no lock is needed, and the
        // totals are read only after the joins.
        std::vector<int> refusedCount(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while the threads run; the rest
            // is shared by reference and outlives the joins.
            threads.emplace_back([&, t] {
                const std::string& id = users[static_cast<std::size_t>(t)].userId;
                for (int round = 1; round <= kRounds; ++round) {
                    if (t % 2 == 0) {
                        // Three fields against a quota of two: always refused, whatever else is in the batch.
                        const bool stored = store.StoreFields(id, {{"a", "1", true}, {"b", "2", true}, {"c", "3", true}}, 2);
                        refusedCount[static_cast<std::size_t>(t)] += stored ? 0 : 1;
                    } else {
                        store.PostScore(id, "loc1", round, "PT", 1000 + round);
                        // One field against the quota of two, under the same name each round, so
                        // it replaces itself and never fills the quota. A failed assertion here
                        // ends only this thread's work.
                        ASSERT_TRUE(store.StoreFields(id, {{"n", std::to_string(round), true}}, 2));
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        std::vector<std::string> ids;
        for (const auto& user : users) {
            ids.push_back(user.userId);
        }
        const auto fields = store.Fields(ids[0], ids, {});
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(kThreads));
        for (int t = 0; t < kThreads; ++t) {
            // Relies on the entries coming back in the order of ids, so that index t is the user
            // of thread t.
            const auto& entry = fields[static_cast<std::size_t>(t)];
            if (t % 2 == 0) {
                EXPECT_EQ(refusedCount[static_cast<std::size_t>(t)], kRounds);
                EXPECT_TRUE(entry.fields.empty()) << "thread " << t;
            } else {
                ASSERT_EQ(entry.fields.size(), 1u) << "thread " << t;
                // Rounds run in order within a thread, so the last value, "60", must be the one
                // kept. An older value would mean that a refused write had undone an accepted one.
                EXPECT_EQ(entry.fields[0].second, std::to_string(kRounds));
            }
        }
        SocialStore::ScoreQuery query;
        query.leaderboard = "loc1";
        query.period = socialserver::ScorePeriods::Period::Latest;
        // Well above the four users who posted, so the limit cannot hide a missing or surplus
        // entry.
        query.spread = 99;
        const auto board = store.Scores(query);
        ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads / 2));
        for (const auto& entry : board) {
            // Scores rise with the rounds, so 60 is both the newest and the highest score of each
            // odd-numbered thread.
            EXPECT_EQ(entry.score, kRounds);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(SocialStoreTest, UnopenableDatabaseIsAnErrorNotACrash) {
    // The parent folder does not exist, so the database file can be neither opened nor created.
    EXPECT_THROW(SocialStore("/nonexistent-folder/korvane/social.sqlite"), std::runtime_error);
}

}  // namespace
