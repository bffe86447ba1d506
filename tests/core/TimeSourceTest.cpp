/*
 * Drives a clock with hand-advanced engine time and checks how real frames become game time. The
 * fixture switches the world to a manual source, so time moves through Advance alone, and the
 * tests then call Update before reading the new totals. Between them they cover nested pauses, the
 * cap on one step, the multiplier, a clock created late, and a reset during a pause.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/TimeSource.h"
#include "engine/scene/World.h"

namespace {

// About 0.083 s, so the frames of 0.04 and 0.05 s used below pass unclamped.
constexpr float kMaxStep = 1.0f / 12.0f;

class CountingClock : public XOL::Core::TimeSource {
public:
    int pauses = 0;
    int resumes = 0;

protected:
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }
};

// Plain clocks (no time manager): only the engine's real time matters.
class TimeSourceTest : public ::testing::Test {
protected:
    TimeSourceTest() { world.GetTime().UseManualSource(); }
    void Advance(double seconds) { world.GetTime().Advance(seconds); }

    engine::World world;
    CountingClock clock;
};

TEST_F(TimeSourceTest, NestedPausesExcludeTheWholePausedSpan) {
    Advance(0.05);
    clock.Update();
    EXPECT_FLOAT_EQ(clock.TotalTime(), 0.05f);

    // Two pauses need two resumes. The 1.0 s and the 0.5 s both fall inside the pause, so the
    // total goes from 0.05 to 0.10 by the last 0.05 s alone.
    clock.Pause();
    clock.Pause();
    Advance(1.0);
    clock.Resume();
    EXPECT_TRUE(clock.IsPaused());
    clock.Update();
    EXPECT_FLOAT_EQ(clock.TotalTime(), 0.05f);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.TimeMultiplier(), 0.0f);

    Advance(0.5);
    clock.Resume();
    EXPECT_FALSE(clock.IsPaused());
    EXPECT_FLOAT_EQ(clock.TimeMultiplier(), 1.0f);
    Advance(0.05);
    clock.Update();
    EXPECT_NEAR(clock.TotalTime(), 0.10f, 1e-5f);
    EXPECT_NEAR(clock.DeltaTime(), 0.05f, 1e-5f);
    EXPECT_EQ(clock.pauses, 1);  // hooks only on the first pause and the last resume
    EXPECT_EQ(clock.resumes, 1);
}

TEST_F(TimeSourceTest, ResumeWithoutPauseMakesTheNextPauseOnlyCancelIt) {
    // Acts like a pause count that drops to -1: the next Pause brings it to 0, still running and
    // with no hook called, and the one after that really pauses.
    clock.Resume();
    EXPECT_FALSE(clock.IsPaused());
    clock.Pause();
    EXPECT_FALSE(clock.IsPaused());
    EXPECT_EQ(clock.pauses, 0);
    clock.Pause();
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_EQ(clock.pauses, 1);
}

TEST_F(TimeSourceTest, StepsAreClampedToTheMaximumTimesTheMultiplier) {
    struct Case {
        float multiplier;
        double frame;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 2.0, kMaxStep},         // a hitch advances game time by the maximum step only
        {3.0f, 2.0, 3.0f * kMaxStep},  // clamped before scaling
        {0.5f, 0.05, 0.025f},
        {-3.0f, 0.05, 0.0f},  // stored as 0
    };
    for (const Case& c : cases) {
        CountingClock fresh;
        fresh.Update();  // a new clock's first step is the time since start-up, clamped
        fresh.SetTimeMultiplier(c.multiplier);
        // The first Update has already added a step, so only the growth from here is compared.
        // With multiplier 3 and a 2 s frame that is 1/12 * 3 = 0.25 s.
        const float before = fresh.TotalTime();
        Advance(c.frame);
        fresh.Update();
        EXPECT_NEAR(fresh.TotalTime() - before, c.expected, 1e-5f) << c.multiplier << " " << c.frame;
    }
}

TEST_F(TimeSourceTest, FirstStepOfANewClockIsTheTimeSinceStartUpClamped) {
    Advance(0.04);
    clock.Update();
    EXPECT_FLOAT_EQ(clock.TotalTime(), 0.04f);
    // Engine time is now 10.04 s, all of which the late clock would otherwise take as its first
    // step.
    Advance(10.0);
    CountingClock late;
    late.Update();
    EXPECT_FLOAT_EQ(late.TotalTime(), kMaxStep);
}

TEST_F(TimeSourceTest, ResetRestartsTheTotalsButKeepsThePause) {
    clock.SetTimeMultiplier(2.0f);
    Advance(0.05);
    clock.Update();
    clock.Pause();
    Advance(3.0);
    clock.Reset();
    EXPECT_EQ(clock.TotalTime(), 0.0f);
    EXPECT_TRUE(clock.IsPaused());
    Advance(1.0);
    clock.Resume();
    Advance(0.05);
    clock.Update();
    // A multiplier still at 2 would give 0.10 here.
    EXPECT_NEAR(clock.TotalTime(), 0.05f, 1e-5f);  // multiplier back to 1, pause since the reset excluded
}

}  // namespace
