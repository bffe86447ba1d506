/*
 * Follows the weekly challenges over several application runs that share one preference store. The
 * test owns the device date and the tick count, so a week can pass in one step, either during play
 * or while the application is closed. Each launch builds a new world with a sessions manager and
 * the challenges, and the record's "Load" and "Save" messages are sent by hand. The tests check
 * that a week starts once, that goals grow up to a ceiling, and that progress stays between zero
 * and the goal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "data/DeviceClock.h"
#include "data/KorvaneSessionsManager.h"
#include "data/KorvaneWeeklyChallenges.h"
#include "data/UtcDate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kWeekMs = 7LL * 24 * 3600 * 1000;

// One run of the application: the sessions manager and the challenges on the race controller's object.
struct AppRun {
    // The pointers below refer to objects inside this world and are valid only as long as it
    // lives.
    engine::World world;
    KorvaneSessionsManager* sessions = nullptr;
    KorvaneWeeklyChallenges* challenges = nullptr;
    engine::Object* gameplay = nullptr;
};

// Runs in a row on one store, with the device date and the tick count (the sessions manager's clocks) in the
// test's hands; the configuration loader lives across the runs.
class WeeklyChallengesTest : public SavedStateFixture {
protected:
    WeeklyChallengesTest() {
        // Both lambdas read this fixture's members, so the destructor has to replace them before
        // the members are gone.
        DeviceClock::SetUtcNowSource([this] { return deviceNow; });
        DeviceClock::SetTickCountSource([this] { return tick; });
        std::string config = GameData();
        // Puts the diamond reward of 3 just before the closing tag. If the game data had no such
        // tag, replace would throw and the fixture would fail at once.
        config.replace(config.find("</general>"), 0, "<weekly_challemge_reward quantity=\"3\"/>");
        StartLoader(std::move(config));
    }
    ~WeeklyChallengesTest() override {
        // The run goes first, so its components are destroyed while the test's clocks are still in
        // place.
        run.reset();
        engine::Application::Reset();
        DeviceClock::SetUtcNowSource({});
        DeviceClock::SetTickCountSource({});
    }

    /// A new process; the record's "Load" reaches the challenges before the session has begun (the race core
    /// wakes before the first frame) or after.
    AppRun& Launch(bool loadBeforeSessionBegins = true) {
        // The old world is destroyed before the state is reset, so two runs never exist side by
        // side.
        run.reset();
        engine::Application::Reset();
        Restart();
        run = std::make_unique<AppRun>();
        run->world.GetTime().UseManualSource();
        run->sessions = &run->world.CreateObject("Managers").AddComponent<KorvaneSessionsManager>();
        run->gameplay = &run->world.CreateObject("GameplayManagers");
        run->challenges = &run->gameplay->AddComponent<KorvaneWeeklyChallenges>();
        if (loadBeforeSessionBegins) {
            // The message comes before the first step, when the session has not begun, so the
            // challenges must cope with a sessions manager that is not running yet.
            run->gameplay->SendMessage("Load");
        }
        run->world.Step(0.0);
        if (!loadBeforeSessionBegins) {
            run->gameplay->SendMessage("Load");
        }
        return *run;
    }

    // Must come before the next Launch, which destroys the world the hooks run on.
    void Quit() { engine::Application::RunQuitHooks(run->world); }

    // Moves both clocks by the same amount, as in real play, and then runs one frame so that ended
    // timers are noticed.
    void FrameAfter(std::int64_t ms) {
        tick += ms;
        deviceNow += ms * UtcDate::kTicksPerMillisecond;
        run->world.Step(0.0);
    }

    // -1 stands for a key that is not in the store; the values these tests expect there are 0 or
    // more.
    static std::int32_t Stored(const char* key) { return EncryptedPlayerPrefs::GetInt(key, -1); }

    std::int64_t deviceNow = UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond;
    std::int64_t tick = 1'000'000;
    std::unique_ptr<AppRun> run;
};

TEST_F(WeeklyChallengesTest, FirstStartBeginsAWeekWhoseGoalsReachTheStoreOnSave) {
    KorvaneWeeklyChallenges& challenges = *Launch().challenges;
    EXPECT_EQ(challenges.WeeklyChallengeTimer(), std::chrono::hours(24 * 7));
    EXPECT_EQ(challenges.WeeklyMeters().goalValue, 140000);
    EXPECT_EQ(challenges.WeeklyCoins().goalValue, 140000);
    EXPECT_EQ(challenges.WeeklyMeters().currentValue, 0);
    EXPECT_EQ(challenges.WeeklyMeters().diamondsReward, 3);
    EXPECT_EQ(challenges.WeeklyCoins().diamondsReward, 3);
    EXPECT_EQ(Stored("delta_day"), 1);
    EXPECT_EQ(Stored("w_mg"), -1);  // goals live in memory until the record saves

    challenges.UpdateWeeklyChallenges(1200, 800);
    // The flag is set without the goal being reached, to show that it is stored separately from
    // progress.
    challenges.WeeklyCoins().SetRewardTaken(true);
    run->gameplay->SendMessage("Save");
    EXPECT_EQ(Stored("w_mt"), 1200);
    EXPECT_EQ(Stored("w_mg"), 140000);
    EXPECT_EQ(Stored("w_mrt"), 0);
    EXPECT_EQ(Stored("w_cn"), 800);
    EXPECT_EQ(Stored("w_cg"), 140000);
    EXPECT_EQ(Stored("w_crt"), 1);

    // The next start finds the week running: progress and flags come back, nothing starts over.
    FrameAfter(3600 * 1000);
    Quit();
    KorvaneWeeklyChallenges& next = *Launch().challenges;
    EXPECT_EQ(next.WeeklyMeters().currentValue, 1200);
    EXPECT_EQ(next.WeeklyCoins().currentValue, 800);
    EXPECT_TRUE(next.WeeklyCoins().RewardTaken());
    EXPECT_FALSE(next.WeeklyMeters().RewardTaken());
    EXPECT_EQ(next.WeeklyCoins().goalValue, 140000);
    // One hour of the week was played in the first run, and the countdown goes on from there.
    EXPECT_EQ(next.WeeklyChallengeTimer(), std::chrono::hours(24 * 7 - 1));
    // Still 1: a restart within the week does not count as a new week.
    EXPECT_EQ(Stored("delta_day"), 1);
}

TEST_F(WeeklyChallengesTest, TheWeekEndingDuringPlayStartsTheNextWeekOnce) {
    AppRun& first = Launch();
    first.gameplay->SendMessage("Save");  // as the record does after each load
    first.gameplay->SendMessage("Load");  // every record load registers again, never twice
    first.challenges->UpdateWeeklyChallenges(5000, 7000);

    // One millisecond before the end the old progress must still stand; the next step lands
    // exactly on the week's length.
    FrameAfter(kWeekMs - 1);
    EXPECT_EQ(first.challenges->WeeklyMeters().currentValue, 5000);
    FrameAfter(1);
    const KorvaneWeeklyChallenges& challenges = *first.challenges;
    EXPECT_EQ(challenges.WeeklyMeters().currentValue, 0);
    EXPECT_EQ(challenges.WeeklyCoins().currentValue, 0);
    // The second week adds one step of 5000 to the first week's 140000.
    EXPECT_EQ(challenges.WeeklyMeters().goalValue, 145000);
    EXPECT_EQ(challenges.WeeklyCoins().goalValue, 145000);
    // One step further, although "Load" was sent twice; a second registration would have started
    // two weeks.
    EXPECT_EQ(Stored("delta_day"), 2);
    EXPECT_EQ(challenges.WeeklyChallengeTimer(), std::chrono::hours(24 * 7));
}

TEST_F(WeeklyChallengesTest, WeeksMissedWhileClosedCountAsOneAtTheNextStart) {
    for (const bool loadFirst : {true, false}) {
        SCOPED_TRACE(loadFirst ? "record loaded before the session begins" : "record loaded after");
        Launch().challenges->UpdateWeeklyChallenges(9000, 9000);
        run->gameplay->SendMessage("Save");
        Quit();
        // Only the device date moves. The tick count stays, so the time spent closed has to be
        // measured by the date.
        deviceNow += 3 * kWeekMs * UtcDate::kTicksPerMillisecond;  // closed for three weeks

        KorvaneWeeklyChallenges& challenges = *Launch(loadFirst).challenges;
        EXPECT_EQ(challenges.WeeklyMeters().currentValue, 0);
        // One step of 5000, not three: three counted weeks would give 155000.
        EXPECT_EQ(challenges.WeeklyMeters().goalValue, 145000);
        EXPECT_EQ(Stored("delta_day"), 2);
        EXPECT_EQ(challenges.WeeklyChallengeTimer(), std::chrono::hours(24 * 7));
        Quit();
        EncryptedPlayerPrefs::DeleteAll();  // a fresh install for the next case
        EncryptedPlayerPrefs::Save();
    }
}

TEST_F(WeeklyChallengesTest, GoalsGrowEachWeekUpToTheCeiling) {
    KorvaneWeeklyChallenges& challenges = *Launch().challenges;  // the first week: 140000
    for (int week = 2; week <= 15; ++week) {
        challenges.ResetWeeklyChallenge();
        // Week 13 gives 140000 + 5000 * 12 = 200000, which is the ceiling, so weeks 14 and 15 stay
        // there.
        const std::int32_t expected = week <= 13 ? 140000 + 5000 * (week - 1) : 200000;
        EXPECT_EQ(challenges.WeeklyMeters().goalValue, expected) << "week " << week;
        EXPECT_EQ(challenges.WeeklyCoins().goalValue, expected) << "week " << week;
    }
    // The first week stored 1 and each reset added one until 12. A goal follows the count stored
    // before its reset: 1 gives 145000, and 12 gives 200000.
    EXPECT_EQ(Stored("delta_day"), 12);

    // A damaged count of extra runs neither overflows nor sticks.
    EncryptedPlayerPrefs::SetInt("delta_day", std::numeric_limits<std::int32_t>::max());
    challenges.ResetWeeklyChallenge();
    // The product would not fit in 32 bits, so the goal stops at the largest value, and the count
    // returns to its limit of 12.
    EXPECT_EQ(challenges.WeeklyMeters().goalValue, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Stored("delta_day"), 12);
}

TEST_F(WeeklyChallengesTest, ProgressStaysWithinTheGoalAndTheTextSwitchesExactlyAtIt) {
    KorvaneWeeklyChallenges& challenges = *Launch().challenges;
    // A reference to the live challenge, so later updates show through it.
    KorvaneWeeklyChallenges::WeeklyChallenge& meters = challenges.WeeklyMeters();
    EXPECT_EQ(meters.Description(), "meters");  // the keys themselves: the test translations lack them
    EXPECT_EQ(challenges.WeeklyCoins().Description(), "coins");

    challenges.UpdateWeeklyChallenges(138999, 0);
    challenges.UpdateWeeklyChallenges(1000, 0);
    // 138999 + 1000 is one short of the goal, so the text must not have switched yet.
    EXPECT_EQ(meters.currentValue, 139999);
    EXPECT_FALSE(meters.Passed());
    EXPECT_EQ(meters.Description(), "meters");
    challenges.UpdateWeeklyChallenges(1, 0);
    EXPECT_TRUE(meters.Passed());
    EXPECT_EQ(meters.Description(), "challenge_completed");

    meters.currentValue = 139000;
    challenges.UpdateWeeklyChallenges(5000, 0);
    // 139000 + 5000 would be 144000; progress is cut to the goal.
    EXPECT_EQ(meters.currentValue, 140000);
    // A plain 32-bit addition to 140000 would overflow here.
    challenges.UpdateWeeklyChallenges(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(meters.currentValue, 140000);
    EXPECT_EQ(challenges.WeeklyCoins().currentValue, 140000);
    // Negative amounts lower progress, down to 0 at the least; the coins lose just one.
    challenges.UpdateWeeklyChallenges(std::numeric_limits<std::int32_t>::min(), -1);
    EXPECT_EQ(meters.currentValue, 0);
    EXPECT_EQ(challenges.WeeklyCoins().currentValue, 139999);
}

TEST_F(WeeklyChallengesTest, WithoutASessionsManagerNoWeekRuns) {
    // A separate world without the sessions manager; the fixture's own run is never launched here.
    engine::World alone;
    alone.GetTime().UseManualSource();
    engine::LogCapture log;
    engine::Object& gameplay = alone.CreateObject("GameplayManagers");
    KorvaneWeeklyChallenges& challenges = gameplay.AddComponent<KorvaneWeeklyChallenges>();
    gameplay.SendMessage("Load");
    // A negative time means that no week is running, and the goal stays 0 because no week has set
    // one.
    EXPECT_EQ(challenges.WeeklyChallengeTimer(), -1s);
    EXPECT_EQ(challenges.WeeklyMeters().goalValue, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no sessions manager"));
}

}  // namespace
