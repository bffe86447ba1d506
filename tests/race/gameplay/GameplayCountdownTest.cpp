/*
 * Checks the race clock by itself, with no world or scene. A helper fills in the time settings and
 * starts the race, and the tests then reach checkpoints or step the clock with chosen frame times.
 * They follow the time granted at checkpoints, the stand-still after a grant, the warnings near
 * the end, the end of the run and its continuation.
 */
#include <gtest/gtest.h>

#include "race/detail/GameplayCountdown.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using race::detail::GameplayCountdown;

// The settings must be filled in before the two calls that start the clock, because the start
// already grants the first list entry. It adds no bonus second, so a list starting with 30 starts
// at 30.
GameplayCountdown Countdown(std::vector<float> list, float init, float decrease, float min) {
    GameplayCountdown c;
    c.checkpointTimeList = std::move(list);
    c.checkpointInitTime = init;
    c.checkpointDecreaseTime = decrease;
    c.checkpointMinTime = min;
    c.InitGameplayTime();
    c.UpdateGameplayTime(true);  // the race starts
    return c;
}

// One checkpoint reached with `left` seconds on the clock.
float Checkpoint(GameplayCountdown& c, float left) {
    // Overwrites the running clock, so a case does not depend on what the previous one granted.
    c.gameplayTime = left;
    return c.UpdateGameplayTime(false);
}

struct CheckpointCase {
    float left;
    float expected;
};

TEST(GameplayCountdown, CheckpointsGrantTheNextEntryThenAShrinkingTime) {
    GameplayCountdown c = Countdown({30.0f, 25.0f, 20.0f}, 120.0f, 1.0f, 10.0f);
    EXPECT_FLOAT_EQ(c.gameplayTime, 30.0f);
    const std::vector<CheckpointCase> cases = {
        {12.7f, 1.0f + 12.0f + 25.0f},  // the bonus second, the whole seconds left, entry 1
        {4.2f, 1.0f + 4.0f + 20.0f},
        {3.0f, 1.0f + 3.0f + 120.0f},   // past the list: the initial time...
        {8.9f, 1.0f + 8.0f + 119.0f},   // ...less one second per checkpoint
    };
    for (const CheckpointCase& k : cases) {
        EXPECT_FLOAT_EQ(Checkpoint(c, k.left), k.expected) << "left " << k.left;
    }
}

TEST(GameplayCountdown, ShrinkingTimeStopsAtItsFloor) {
    GameplayCountdown c = Countdown({40.0f}, 20.0f, 5.0f, 10.0f);
    std::vector<float> granted;
    for (int i = 0; i < 4; ++i) {
        // With nothing left on the clock, the result is the granted time plus the bonus second,
        // which is taken off here. The grants go 20, 15, 10, and the next would be 5 but is held
        // at the floor of 10.
        granted.push_back(Checkpoint(c, 0.0f) - 1.0f);
    }
    EXPECT_EQ(granted, (std::vector<float>{20.0f, 15.0f, 10.0f, 10.0f}));
}

TEST(GameplayCountdown, EmptyListFallsBackToTheInitialTimeAndSaysSoOnce) {
    std::vector<std::string> lines;
    // The sink keeps a reference to `lines`, so it has to be removed before that vector goes out
    // of scope.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    GameplayCountdown c = Countdown({}, 35.0f, 1.0f, 10.0f);
    EXPECT_FLOAT_EQ(c.gameplayTime, 35.0f);
    // Past the (empty) list from the first checkpoint on: the initial time less a second per checkpoint.
    EXPECT_FLOAT_EQ(Checkpoint(c, 10.0f), 1.0f + 10.0f + 34.0f);
    EXPECT_FLOAT_EQ(Checkpoint(c, 10.0f), 1.0f + 10.0f + 33.0f);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("list is empty") != std::string::npos; }),
              1);
}

TEST(GameplayCountdown, StandsStillAfterTheStartAndEachCheckpoint) {
    GameplayCountdown c = Countdown({30.0f, 25.0f}, 120.0f, 1.0f, 10.0f);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 89; ++i) {  // just under 1.5 s
        c.Step(dt, false, false, false);
    }
    EXPECT_FLOAT_EQ(c.gameplayTime, 30.0f);
    for (int i = 0; i < 60; ++i) {
        c.Step(dt, false, false, false);
    }
    // In total 149 frames make about 2.48 s. Less the 1.5 s stand-still, the clock has run for
    // 0.98 s, which leaves about 29.02.
    EXPECT_NEAR(c.gameplayTime, 29.0f, 0.05f);
    Checkpoint(c, c.gameplayTime);
    const float granted = c.gameplayTime;
    for (int i = 0; i < 89; ++i) {
        c.Step(dt, false, false, false);
    }
    EXPECT_FLOAT_EQ(c.gameplayTime, granted);
}

TEST(GameplayCountdown, TimeEndsOnlyOutsideATurboAndWarnsOncePerGrant) {
    GameplayCountdown c = Countdown({2.0f}, 120.0f, 1.0f, 10.0f);
    // A negative timer skips the stand-still, so the clock runs from the first step.
    c.freezeGameplayTimeTimer = -1.0f;
    int endingSounds = 0;
    int hurries = 0;
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        // Two seconds at 0.02 s a step are gone after about 100 steps, while the turbo lasts for
        // 200. The clock therefore waits at zero for some 100 steps, and the sound and the warning
        // must not repeat in that time.
        const auto events = c.Step(0.02f, false, /*checkpointFar=*/i > 10, /*inTurbo=*/i < 200);
        endingSounds += events.playEndingSound ? 1 : 0;
        hurries += events.playHurry ? 1 : 0;
        ended = events.timeEnded;
        if (i < 200) {
            ASSERT_FALSE(events.timeEnded) << "a turbo holds the run at 0 s";
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_FLOAT_EQ(c.gameplayTime, 0.0f);
    EXPECT_FALSE(c.gameplaystarted);
    EXPECT_EQ(endingSounds, 1);
    EXPECT_EQ(hurries, 1);
}

TEST(GameplayCountdown, HurryWaitsForAFarCheckpoint) {
    GameplayCountdown c = Countdown({2.9f}, 120.0f, 1.0f, 10.0f);
    c.freezeGameplayTimeTimer = -1.0f;
    EXPECT_FALSE(c.Step(0.01f, false, /*checkpointFar=*/false, false).playHurry);
    // The step held back by a near checkpoint does not use up the warning: it comes as soon as the
    // checkpoint is far, and then not again.
    EXPECT_TRUE(c.Step(0.01f, false, /*checkpointFar=*/true, false).playHurry);
    EXPECT_FALSE(c.Step(0.01f, false, true, false).playHurry);
}

TEST(GameplayCountdown, ContinueRestartsWithTheBoughtSecondsAndNoStandStill) {
    GameplayCountdown c = Countdown({30.0f}, 120.0f, 1.0f, 10.0f);
    c.gameplayTime = 0.0f;
    c.gameplaystarted = false;
    c.Continue(10);
    // Ten bought seconds plus the bonus second. The half-second step below takes effect in full,
    // which a stand-still would have swallowed.
    EXPECT_FLOAT_EQ(c.gameplayTime, 11.0f);
    EXPECT_TRUE(c.gameplaystarted);
    c.Step(0.5f, false, false, false);
    EXPECT_FLOAT_EQ(c.gameplayTime, 10.5f);
}

}  // namespace
