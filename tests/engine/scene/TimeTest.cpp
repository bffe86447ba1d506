/*
 * Checks the clock by feeding it chosen frame lengths or a replaced time source. A table of cases
 * counts the physics steps that come out of a run of frames, and two single tests cover clamping,
 * scaling and real time.
 */
#include <gtest/gtest.h>

#include "engine/scene/Time.h"
#include "tests/support/TestNames.h"

namespace {

struct StepCase {
    const char* name;
    float fixedStep;
    float timeScale;
    double frame;
    int frames;
    std::uint64_t expectedSteps;
};

class TimeSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TimeSteps, PhysicsStepsOwedPerFrame) {
    const StepCase c = GetParam();
    engine::Time t;
    t.UseManualSource();
    t.SetFixedDeltaTime(c.fixedStep);
    t.SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) {
        t.Advance(c.frame);
        t.BeginFrame();
        const int due = t.PhysicsStepsDue();
        // Runs what the frame owes as begin and end pairs; the number is read once, before the
        // first step.
        for (int s = 0; s < due; ++s) {
            t.BeginPhysicsStep();
            t.EndPhysicsStep();
        }
    }
    EXPECT_EQ(t.PhysicsStepCount(), c.expectedSteps);
}

// Sixty frames of 1/60 make one second: 50 steps of 0.02, or 25 at half speed. In the last case
// 0.25 seconds would hold 250 steps of 0.001, but one frame gives out only 8.
INSTANTIATE_TEST_SUITE_P(Table, TimeSteps,
                         ::testing::Values(StepCase{"OneSecond", 0.02f, 1.0f, 1.0 / 60.0, 60, 50},
                                           StepCase{"SlowMotion", 0.02f, 0.5f, 1.0 / 60.0, 60, 25},
                                           StepCase{"StepZeroRunsNoneAndNeverSpins", 0.0f, 1.0f, 1.0 / 60.0, 60, 0},
                                           StepCase{"Paused", 0.02f, 0.0f, 1.0 / 60.0, 60, 0},
                                           StepCase{"CappedPerFrame", 0.001f, 1.0f, 0.25, 1, 8}),
                         CaseName{});

TEST(Time, LongFrameIsClampedToTheMaximumStepButUnscaledIsNot) {
    engine::Time t;
    t.UseManualSource();
    t.SetTimeScale(2.0f);
    t.Advance(2.0);
    t.BeginFrame();
    EXPECT_FLOAT_EQ(t.UnscaledDeltaTime(), 2.0f);
    // The frame is cut to the maximum first and scaled afterwards, so the result may exceed the
    // maximum.
    EXPECT_FLOAT_EQ(t.DeltaTime(), t.MaximumDeltaTime() * 2.0f);
    t.SetTimeScale(-3.0f);
    EXPECT_EQ(t.TimeScale(), 0.0f);
}

TEST(Time, InjectedSourceDrivesRealTime) {
    double now = 100.0;
    engine::Time t;
    // The lambda reads now by reference, so changing the variable moves the clock.
    t.SetSource([&now] { return now; });
    const double start = t.RealtimeSinceStartup();
    now += 1.5;
    EXPECT_DOUBLE_EQ(t.RealtimeSinceStartup() - start, 1.5);
}

}  // namespace
