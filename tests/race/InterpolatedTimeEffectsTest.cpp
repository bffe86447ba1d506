/*
 * Runs time ramps on a hand-driven clock and checks the master source's multiplier and the fixed
 * physics step, which scales with it. A ramp is given as its length in seconds, its start and its
 * end multiplier.
 */
#include <gtest/gtest.h>

#include "race/InterpolatedTimeEffects.h"

#include "core/TimeManager.h"

#include "engine/World.h"

namespace {

class InterpolatedTimeEffectsTest : public ::testing::Test {
protected:
    InterpolatedTimeEffectsTest() {
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        effects = &world.CreateObject("Effects").AddComponent<InterpolatedTimeEffects>();
        world.Step();
    }
    [[nodiscard]] float Multiplier() const { return TimeManager::Instance()->MasterSource()->TimeMultiplier(); }
    void Run(float seconds) {
        // The small margin keeps rounding in the repeated sum from adding a step: 0.2 seconds
        // gives ten steps.
        for (float t = 0.0f; t < seconds - 1e-6f; t += 0.02f) {
            world.Step(0.02);
        }
    }

    engine::World world;
    InterpolatedTimeEffects* effects = nullptr;
};

TEST_F(InterpolatedTimeEffectsTest, ARampToZeroStopsTheClockAndThePhysics) {
    // Taken before the ramp, as the measure for the scaled step and for the full restore at the
    // end.
    const float step = world.GetTime().FixedDeltaTime();
    effects->AddInterpEffect(0.5f, 1.0f, 0.0f);
    // After 0.26 of 0.5 seconds the multiplier should be near 1 - 0.52 = 0.48. One step moves it
    // by 0.04, hence the wide tolerance.
    Run(0.26f);
    EXPECT_NEAR(Multiplier(), 0.5f, 0.06f);
    EXPECT_NEAR(world.GetTime().FixedDeltaTime(), 0.5f * step, 0.06f * step);
    EXPECT_TRUE(effects->IsRallenty());
    Run(0.4f);  // the ramp's own clock runs on while the game stands still
    EXPECT_FLOAT_EQ(Multiplier(), 0.0f);
    EXPECT_FLOAT_EQ(world.GetTime().FixedDeltaTime(), 0.0f);
    EXPECT_EQ(effects->PendingEffects(), 0u);
    effects->RemoveAllInterpEffects();
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
    EXPECT_FLOAT_EQ(world.GetTime().FixedDeltaTime(), step);
}

TEST_F(InterpolatedTimeEffectsTest, ARampIsNeverDrivenBelowZero) {
    effects->AddInterpEffect(1.0f, 0.2f, -1.0f);
    // Falling from 0.2 by 1.2 a second, the ramp crosses zero after about 0.17 seconds and would
    // stand at -0.4 here without the limit.
    Run(0.5f);
    EXPECT_FLOAT_EQ(Multiplier(), 0.0f);
}

TEST_F(InterpolatedTimeEffectsTest, ARampOfNoLengthAppliesItsEndAtOnce) {
    effects->AddInterpEffect(0.0f, 1.0f, 0.25f);
    world.Step(0.02);
    EXPECT_FLOAT_EQ(Multiplier(), 0.25f);
    EXPECT_EQ(effects->PendingEffects(), 0u);
    effects->ReturnToNormal(0.0f);
    world.Step(0.02);
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
}

TEST_F(InterpolatedTimeEffectsTest, APausedGameHoldsTheRampWhileItsClockRunsOn) {
    effects->AddInterpEffect(1.0f, 1.0f, 0.0f);
    Run(0.2f);
    TimeManager::Instance()->MasterSource()->Pause();
    Run(0.5f);
    TimeManager::Instance()->MasterSource()->Resume();
    world.Step(0.02);
    // On resume the ramp is where real time has got to, about 0.72 s into its second.
    EXPECT_NEAR(Multiplier(), 0.28f, 0.05f);
}

}  // namespace
