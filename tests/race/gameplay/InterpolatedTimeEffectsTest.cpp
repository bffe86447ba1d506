#include <gtest/gtest.h>

#include "race/gameplay/InterpolatedTimeEffects.h"

#include "core/TimeManager.h"

#include "engine/scene/World.h"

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
        for (float t = 0.0f; t < seconds - 1e-6f; t += 0.02f) {
            world.Step(0.02);
        }
    }

    engine::World world;
    InterpolatedTimeEffects* effects = nullptr;
};

TEST_F(InterpolatedTimeEffectsTest, ARampToZeroStopsTheClockAndThePhysics) {
    const float step = world.GetTime().FixedDeltaTime();
    effects->AddInterpEffect(0.5f, 1.0f, 0.0f);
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
    Run(0.5f);
    EXPECT_FLOAT_EQ(Multiplier(), 0.0f);
    Run(0.6f);  // past its end
    EXPECT_EQ(effects->PendingEffects(), 0u);
    EXPECT_FLOAT_EQ(Multiplier(), 0.0f);
    EXPECT_FLOAT_EQ(world.GetTime().FixedDeltaTime(), 0.0f);
}

// A return to normal speed made while slow motion holds the game slowed or stopped brings the physics step
// back with the clock, to the step the game had before slow motion, and no further.
TEST_F(InterpolatedTimeEffectsTest, ReturningToNormalFromASlowedOrStoppedGameRestoresThePhysicsStep) {
    const float step = world.GetTime().FixedDeltaTime();
    for (const float low : {0.0f, 0.5f}) {
        SCOPED_TRACE(low);
        effects->AddInterpEffect(0.2f, 1.0f, low);
        Run(0.3f);
        ASSERT_FLOAT_EQ(Multiplier(), low);
        ASSERT_NEAR(world.GetTime().FixedDeltaTime(), low * step, 1e-6f);
        effects->ReturnToNormal(0.25f);  // 0.02 s frames land past its end, at 0.26 s
        Run(0.1f);
        EXPECT_NEAR(world.GetTime().FixedDeltaTime(), Multiplier() * step, 1e-6f) << "the step follows the clock";
        Run(0.3f);
        EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
        EXPECT_FLOAT_EQ(world.GetTime().FixedDeltaTime(), step);
    }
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
