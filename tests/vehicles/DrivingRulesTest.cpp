#include <gtest/gtest.h>

#include "vehicles/detail/CrashRules.h"
#include "vehicles/detail/ForwardDrive.h"
#include "vehicles/detail/JumpMotion.h"
#include "vehicles/detail/LaneSteering.h"

#include "race/gameplay/KorvaneEnvironment.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using vehicles::detail::CrashRules;
using vehicles::detail::ForwardDrive;
using vehicles::detail::JumpMotion;
using vehicles::detail::LaneSteering;

constexpr float kRoad = 17.5f;

TEST(LaneSteering, TurningBackMidChangeWaitsUntilTheCarIsBackOnItsLane) {
    LaneSteering lanes;
    LaneSteering::Tuning tuning;
    lanes.Step(+1, 0.0f, 0.0f, 0.0f, kRoad, 0.02f, tuning);  // from lane 2 toward 3
    ASSERT_EQ(lanes.currentLane, 3);
    lanes.Step(-1, 1.0f, 5.0f, 0.0f, kRoad, 0.02f, tuning);  // still far from lane 3: back to 2
    EXPECT_EQ(lanes.currentLane, 2);
    lanes.Step(+1, 1.2f, 2.0f, 0.0f, kRoad, 0.02f, tuning);  // not yet within 0.5 m of lane 2
    EXPECT_EQ(lanes.currentLane, 2) << "neither back to 3 nor on to 4";
    lanes.Step(+1, 0.3f, 0.0f, 0.0f, kRoad, 0.02f, tuning);  // on lane 2 again: the new change starts
    EXPECT_EQ(lanes.currentLane, 3);
}

TEST(LaneSteering, EdgeLanesIgnoreInputsOutward) {
    LaneSteering lanes;
    LaneSteering::Tuning tuning;
    for (const auto& [lane, d] : std::vector<std::pair<int, int>>{{4, 1}, {0, -1}}) {
        lanes.currentLane = lanes.prevLane = lane;
        const auto result = lanes.Step(d, KorvaneEnvironment::LaneX(lane), 0.0f, 0.0f, kRoad, 0.02f, tuning);
        EXPECT_EQ(lanes.currentLane, lane);
        EXPECT_EQ(lanes.isChangingLane, -1);
        EXPECT_FALSE(result.laneChanged);
    }
}

TEST(LaneSteering, SidewaysAccelerationPullsTowardTheLaneAndGripDamps) {
    LaneSteering lanes;
    LaneSteering::Tuning tuning;
    const float dt = 0.02f;
    const std::vector<std::tuple<float, float, float>> cases = {
        {-2.0f, 0.0f, dt * 1.5f * 180.0f},            // far to the left: full pull to the right
        {-0.3f, 0.0f, dt * 1.5f * 40.0f},             // near: the gentle pull
        {0.05f, 0.0f, 0.0f},                          // on the centre line: none
        {0.0f, 4.0f, -dt * 16.0f * 4.0f},             // only the grip's damping
    };
    for (const auto& [x, vx, expected] : cases) {
        lanes.currentLane = lanes.prevLane = 2;
        EXPECT_NEAR(lanes.Step(0, x, vx, 0.0f, kRoad, dt, tuning).deltaVx, expected, 1e-4f) << x;
    }
}

TEST(LaneSteering, ThePullGrowsAlongItsRampAndARampOfNoLengthPullsAtItsMaximum) {
    LaneSteering::Tuning tuning;
    tuning.minSideAccRatio = 1.0f;
    tuning.maxSideAccRatio = 2.0f;
    const float dt = 0.02f;
    // Each case: the ramp's start and end, the car's z, the ratio that multiplies the full pull.
    const std::vector<std::tuple<float, float, float, float>> cases = {
        {400.0f, 4800.0f, 0.0f, 1.0f},     // before the ramp
        {400.0f, 4800.0f, 2600.0f, 1.5f},  // half way
        {400.0f, 4800.0f, 9000.0f, 2.0f},  // past it
        {500.0f, 500.0f, 0.0f, 2.0f},      // no length: the maximum, wherever the car is
        {500.0f, 500.0f, 900.0f, 2.0f},
    };
    for (const auto& [start, end, z, ratio] : cases) {
        tuning.startSideAccLane = start;
        tuning.endSideAccLane = end;
        LaneSteering lanes;
        const float delta = lanes.Step(0, -2.0f, 0.0f, z, kRoad, dt, tuning).deltaVx;
        EXPECT_TRUE(std::isfinite(delta)) << start << " " << end << " " << z;
        EXPECT_NEAR(delta, dt * ratio * 180.0f, 1e-4f) << start << " " << end << " " << z;
    }
}

TEST(ForwardDrive, TargetAndAccelerationFollowTheBoosts) {
    ForwardDrive::State s;
    s.maxSpeed = 200.0f;
    s.turboSpeed = 400.0f;
    s.forwardAcc = 12.0f;
    const float k = ForwardDrive::kToMetersPerSecond;
    const float dt = 0.02f;
    EXPECT_NEAR(ForwardDrive::TargetSpeed(s), 200.0f * k, 1e-4f);
    EXPECT_FLOAT_EQ(ForwardDrive::DeltaVz(s, 40.0f, dt), dt * 12.0f);
    EXPECT_FLOAT_EQ(ForwardDrive::DeltaVz(s, 200.0f * k + 5.0f, dt), 0.0f) << "5 m/s over: no force";
    EXPECT_FLOAT_EQ(ForwardDrive::DeltaVz(s, 200.0f * k + 10.0f, dt), dt * -75.0f);
    s.turboOn = true;
    s.turboRatio = 0.5f;
    EXPECT_NEAR(ForwardDrive::TargetSpeed(s), 400.0f * k, 1e-4f);
    s.turboRatio = 0.2f;  // a fading turbo no longer lifts the target, but still pulls hard below it
    EXPECT_NEAR(ForwardDrive::TargetSpeed(s), 200.0f * k, 1e-4f);
    EXPECT_FLOAT_EQ(ForwardDrive::DeltaVz(s, 40.0f, dt), dt * 75.0f);
    s.turboOn = false;
    s.draftOn = true;
    s.draftDeltaSpeed = 40.0f;
    EXPECT_NEAR(ForwardDrive::TargetSpeed(s), 240.0f * k, 1e-4f);
    s.alternativeSlipstreamMode = true;
    s.draftAcceleration = 40.0f;
    EXPECT_FLOAT_EQ(ForwardDrive::DeltaVz(s, 40.0f, dt), dt * 40.0f);
}

TEST(CrashRules, KnocksSendOuterLanesInwardAndDrawInTheInnerOnes) {
    const std::vector<std::tuple<int, int, float, bool>> cases = {
        {0, 99, -2500.0f, true}, {0, 1, -2500.0f, true},   // lane 0 always toward +x
        {4, 99, 2500.0f, false}, {4, 1, 2500.0f, false},   // lane 4 always toward -x
        {2, 51, -2500.0f, true}, {2, 50, 2500.0f, false}, {1, 80, -2500.0f, true},
    };
    for (const auto& [lane, draw, impulse, towardPlusX] : cases) {
        const CrashRules::Knock knock = CrashRules::KnockAside(lane, draw);
        EXPECT_FLOAT_EQ(knock.impulseX, impulse) << lane << " " << draw;
        EXPECT_EQ(knock.goOneLaneDx, towardPlusX);
        EXPECT_EQ(knock.goOneLaneSx, !towardPlusX);
    }
    EXPECT_TRUE(CrashRules::IsSideCrash(-0.95f));
    EXPECT_FALSE(CrashRules::IsSideCrash(0.5f));
}

TEST(CrashRules, WeakDriveLastsByTheResistanceLevelWithinItsRange) {
    EXPECT_FLOAT_EQ(CrashRules::TimeLostForHit(0.5f, 0.15f, 0), 0.5f);
    EXPECT_FLOAT_EQ(CrashRules::TimeLostForHit(0.5f, 0.15f, 10), 0.15f);
    EXPECT_FLOAT_EQ(CrashRules::TimeLostForHit(0.5f, 0.15f, 25), 0.15f);
    EXPECT_FLOAT_EQ(CrashRules::TimeLostForHit(0.5f, 0.15f, -4), 0.5f);
}

TEST(JumpMotion, TheClimbAndTheLongJumpFollowTheRampsGeometry) {
    engine::World world;
    engine::Object& car = world.CreateObject("Car");
    JumpMotion jump;
    const float vz = jump.StartLifting(car.GetTransform(), 40.0f, 30.0f);
    EXPECT_FLOAT_EQ(vz, 70.0f);
    const float climb = 3.0f * 3.6f / 80.0f;  // S = max(70, 30 + 50)
    EXPECT_NEAR(climb, 0.135f, 1e-6f);
    EXPECT_NEAR(jump.Vz, 3.0f / climb, 1e-3f);
    EXPECT_NEAR(jump.Vy, 4.2426407f / climb, 1e-3f);
    EXPECT_FLOAT_EQ(jump.jumpTarget.y, 3.0f);
    // At the top of the ramp the long jump is aimed 7 m along the (level) nose, at road height.
    car.GetTransform().SetPosition({0.0f, 3.0f, 10.0f});
    jump.StartJump(car.GetTransform(), nullptr, 7.0f);
    const float d = std::sqrt(3.0f * 3.0f + 7.0f * 7.0f);
    EXPECT_NEAR(jump.Vz, std::sqrt(d * 9.8f / 2.0f), 1e-3f);
    EXPECT_NEAR(jump.Vy, jump.Vz, 1e-3f);
    // It lands once (the bounce follows at once) and a second time after the bounce.
    int first = 0;
    int second = 0;
    for (int i = 0; i < 400 && second == 0; ++i) {
        const auto events = jump.JumpUpdate(car.GetTransform(), nullptr, 0.02f, false);
        first += events.firstLanding ? 1 : 0;
        second += events.secondLanding ? 1 : 0;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(jump.isJumping);
    EXPECT_FLOAT_EQ(car.GetTransform().Position().y, 0.0f);
}

}  // namespace
