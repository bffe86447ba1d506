/*
 * Runs a frame-rate counter inside a small simulated world whose clock moves by the steps the
 * tests give it, so the expected rate is exactly known. Make attaches the counter and Run advances
 * frames; the tests then read the counter's own fields or ask the render device what the last
 * frame drew. Input and time scale are changed between runs, because a change shows in the counter
 * once another frame has been stepped.
 */
#include "core/FpsCounter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/World.h"
#include "tests/support/TestNames.h"

namespace {

class FpsCounterTest : public ::testing::Test {
protected:
    FpsCounterTest() { world.GetTime().UseManualSource(); }

    FpsCounter& Make(int decimals) {
        engine::Object& o = world.CreateObject("Fps");
        auto& counter = o.AddComponent<FpsCounter>();
        counter.nbDecimal = decimals;
        return counter;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(0.1);
        }
    }

    engine::World world;
};

// A count outside 0 to 10 is clamped: 12 gives ten zeros after the point, and -1 acts as 0, which
// drops the point as well.
struct DecimalsCase {
    int nbDecimal;
    const char* shown;
};

class FpsCounterDecimalsTest : public FpsCounterTest, public ::testing::WithParamInterface<DecimalsCase> {};

TEST_P(FpsCounterDecimalsTest, ShowsTheAverageRateWithDecimalsClampedToZeroToTen) {
    FpsCounter& counter = Make(GetParam().nbDecimal);
    Run(12);  // frames of 0.1 s: 10 per second
    EXPECT_EQ(counter.sFPS, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Decimals, FpsCounterDecimalsTest,
                         ::testing::Values(DecimalsCase{1, "10.0"}, DecimalsCase{0, "10"},
                                           DecimalsCase{12, "10.0000000000"}, DecimalsCase{-1, "10"}),
                         [](const ::testing::TestParamInfo<DecimalsCase>& info) {
                             return "Decimals" + TestNamePart(std::to_string(info.param.nbDecimal));
                         });

TEST_F(FpsCounterTest, HiddenUntilAskedThenDrawnOnItsOwnOverlay) {
    FpsCounter& counter = Make(1);
    Run(12);
    engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    EXPECT_EQ(device.FindDrawn("FpsCounterText"), nullptr);

    counter.SetGUIVisibility(true);
    Run(1);
    const auto* drawn = device.FindDrawn("FpsCounterText", "FpsCounterOverlay");
    ASSERT_NE(drawn, nullptr);
    // Centred in the rectangle 10..85 x 10..60 from the top-left of the 960 x 640 screen.
    EXPECT_NEAR(drawn->screenRect.Center().x, 47.5f, 1.0f);
    // The rectangle is measured from the top but screenRect from the bottom, so the centre (10 +
    // 60) / 2 = 35 becomes 640 - 35 = 605.
    EXPECT_NEAR(drawn->screenRect.Center().y, 640.0f - 35.0f, 2.0f);
    const engine::TextMesh* text = world.Find("FpsCounterText")->GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->Text(), "10.0 FPS");

    counter.SetGUIVisibility(false);
    Run(1);
    EXPECT_EQ(device.FindDrawn("FpsCounterText"), nullptr);
}

TEST_F(FpsCounterTest, F1TogglesTheOverlay) {
    FpsCounter& counter = Make(1);
    Run(1);
    world.GetInput().SetKey(engine::KeyCode::F1, true);
    Run(1);
    EXPECT_TRUE(counter.showGUI);
    // Releasing the key must not toggle; the next press does, so the counter reacts to the key
    // going down.
    world.GetInput().SetKey(engine::KeyCode::F1, false);
    Run(1);
    EXPECT_TRUE(counter.showGUI);
    world.GetInput().SetKey(engine::KeyCode::F1, true);
    Run(1);
    EXPECT_FALSE(counter.showGUI);
}

TEST_F(FpsCounterTest, StandingTimeCountsNoFrames) {
    FpsCounter& counter = Make(1);
    Run(12);
    const int frames = counter.frames;
    const float accum = counter.accum;
    world.GetTime().SetTimeScale(0.0f);
    // At scale 0 these 30 steps of 0.1 s add no scaled time.
    Run(30);
    // A frame of no time has no rate to add (dividing by its length would poison the sum), and the
    // read-out waits on scaled time, so it holds its last value.
    EXPECT_EQ(counter.frames, frames);
    EXPECT_EQ(counter.accum, accum);
    EXPECT_EQ(counter.sFPS, "10.0");
}

}  // namespace
