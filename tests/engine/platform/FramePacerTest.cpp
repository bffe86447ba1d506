#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = engine::FramePacer::Clock;

// A clock that only moves when the pacer sleeps or the test says a frame took time.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::duration> sleeps;  // how long each sleep lasted, from the moment it began

    engine::FramePacer Pacer() {
        return engine::FramePacer([this] { return now; },
                                  [this](Clock::time_point until) {
                                      sleeps.push_back(until - now);
                                      now = until;
                                  });
    }
};

TEST(FramePacerTest, SleepsOnAFixedGridSoFastFramesRunAtTheRate) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    // Frames that take 4 ms, then one that takes 10 ms, at 50 frames a second (20 ms apart).
    for (const auto work : {4ms, 4ms, 4ms, 10ms}) {
        time.now += work;
        pacer.Wait(50.0);
    }
    ASSERT_EQ(time.sleeps.size(), 4u);
    EXPECT_EQ(time.sleeps[0], 20ms);  // the first frame sets the grid
    EXPECT_EQ(time.sleeps[1], 16ms);
    EXPECT_EQ(time.sleeps[2], 16ms);
    EXPECT_EQ(time.sleeps[3], 10ms);
    EXPECT_EQ(time.now.time_since_epoch(), 4ms + 20ms + 20ms + 20ms + 20ms);
}

TEST(FramePacerTest, ASlightlyLateFrameKeepsTheGridAndAFarLateOneStartsANewGrid) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    pacer.Wait(100.0);  // due at 10 ms
    time.now += 13ms;   // 3 ms late for the frame due at 20 ms: no sleep, still on the grid
    pacer.Wait(100.0);
    EXPECT_EQ(time.sleeps.size(), 1u);
    time.now += 2ms;  // 25 ms: the frame due at 30 ms
    pacer.Wait(100.0);
    EXPECT_EQ(time.now.time_since_epoch(), 30ms);
    time.now += 100ms;  // a stall: no burst of frames to catch up
    pacer.Wait(100.0);
    pacer.Wait(100.0);
    EXPECT_EQ(time.now.time_since_epoch(), 140ms);
}

TEST(FramePacerTest, NoRateNeverWaits) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    pacer.Wait(0.0);
    pacer.Wait(-1.0);
    EXPECT_TRUE(time.sleeps.empty());
}

}  // namespace
