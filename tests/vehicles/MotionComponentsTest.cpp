/*
 * Runs three moving-object components, plus a guard against tunnelling, in a stepped world and
 * checks where the objects end up. Each test builds its own object under the shared level, sets
 * the component's public fields, lets Steps advance the world and then reads the transform or the
 * reported state.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/DontGoThroughThings.h"
#include "vehicles/FlyingBehaviour.h"
#include "vehicles/RotationAround.h"

#include <algorithm>
#include <cmath>

namespace {

using Flying = FlyingBehaviour::FlyingStates;

class MotionComponentsTest : public VehicleTestWorld {};

TEST_F(MotionComponentsTest, ASwingWithLimitsOf25And335TurnsBetweenPlusAndMinus25Degrees) {
    engine::Object& turret = world.CreateObject("Turret", level);
    auto& swing = turret.AddComponent<RotationAround>();
    swing.type = RotationAround::RotationType::ABClassic;
    swing.RotateX = false;
    swing.RotateY = true;
    swing.speed = 90.0f;
    // 335 is the Euler form of -25 (335 - 360), so the two limits lie on either side of zero.
    swing.ABAngles = {25.0f, 335.0f};
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < 400; ++i) {
        Steps(1);
        float yaw = turret.GetTransform().LocalEulerAngles().y;
        // Folds the angle into -180..180 before comparing. Without it 335 would count as a high of
        // 335, and low would never leave 0.
        yaw = yaw > 180.0f ? yaw - 360.0f : yaw;
        low = std::min(low, yaw);
        high = std::max(high, yaw);
    }
    EXPECT_NEAR(high, 25.0f, 2.0f);
    EXPECT_NEAR(low, -25.0f, 2.0f);
}

TEST_F(MotionComponentsTest, ASpinAboutAPivotKeepsThePivotWhereItIsAndASwingWithoutLimitsStandsStill) {
    engine::Object& propeller = world.CreateObject("Propeller", level);
    propeller.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto& spin = propeller.AddComponent<RotationAround>();
    spin.Pivot = {0.0f, 0.5f, 0.0f};
    // Pivot is an offset in the object's own space. The object is still unturned here, so a plain
    // sum gives the fixed point: (1, 2.5, 3).
    const engine::Vector3 pivot = propeller.GetTransform().LocalPosition() + spin.Pivot;
    Steps(37);
    const engine::Transform& t = propeller.GetTransform();
    // The object itself circles, so its position changes; only position plus turned offset must
    // stay put.
    const engine::Vector3 now = t.LocalPosition() + t.LocalRotation().Rotate(spin.Pivot);
    EXPECT_NEAR(engine::Vector3::Distance(now, pivot), 0.0f, 1e-4f);
    // A component that did nothing would pass the distance check, so the turn is checked too.
    EXPECT_GT(std::fabs(t.LocalEulerAngles().x), 1.0f);

    engine::Object& still = world.CreateObject("Still", level);
    auto& broken = still.AddComponent<RotationAround>();
    broken.type = RotationAround::RotationType::ABClassic;
    broken.ABAngles = {25.0f};  // one limit of the two a swing needs
    Steps(10);
    EXPECT_NEAR(engine::Vector3::Distance(still.GetTransform().LocalEulerAngles(), {}), 0.0f, 1e-4f);
}

TEST_F(MotionComponentsTest, AFlightTakesOffHoldsItsHeightAndLandsAndATestHalfwayChangesNothing) {
    engine::Object& plane = world.CreateObject("Plane", level);
    auto& rb = plane.AddComponent<engine::Rigidbody>();
    rb.SetIsKinematic(true);
    auto& fly = plane.AddComponent<FlyingBehaviour>();
    // The same call starts a take-off from rest and a landing from level flight; during either
    // move it is ignored.
    fly.TestFlying();
    ASSERT_EQ(fly.State(), Flying::TakeOff);
    Steps(10);
    fly.TestFlying();
    EXPECT_EQ(fly.State(), Flying::TakeOff) << "halfway up nothing changes";
    Steps(200);
    EXPECT_EQ(fly.State(), Flying::Flying);
    // Equality at float precision means that the climb ends on the height itself, not one step
    // beyond it.
    EXPECT_FLOAT_EQ(plane.GetTransform().Position().y, fly.flyingHeight);
    fly.TestFlying();
    ASSERT_EQ(fly.State(), Flying::Landing);
    Steps(10);
    fly.TestFlying();
    EXPECT_EQ(fly.State(), Flying::Landing) << "halfway down nothing changes";
    Steps(200);
    EXPECT_EQ(fly.State(), Flying::None);
    EXPECT_FLOAT_EQ(plane.GetTransform().Position().y, 0.0f);
    EXPECT_FALSE(fly.IsFLying());
}

TEST_F(MotionComponentsTest, AFastBodyIsStoppedAtAThinWallItWouldHaveJumpedOver) {
    engine::Object& wall = world.CreateObject("Wall", level);
    // The wall spans z 19.95 to 20.05. Unguarded, the ball's centre would go 8, 16, 24 and never
    // overlap it.
    wall.GetTransform().SetPosition({0.0f, 1.0f, 20.0f});
    wall.AddComponent<engine::BoxCollider>(engine::Vector3{10.0f, 4.0f, 0.1f});
    engine::Object& ball = world.CreateObject("Ball", level);
    ball.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& rb = ball.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    ball.AddComponent<engine::BoxCollider>(engine::Vector3{0.4f, 0.4f, 0.4f});
    auto& guard = ball.AddComponent<DontGoThroughThings>();
    // Half the shortest side, 0.4 / 2. It is read before any step, so the collider has to be added
    // before the guard.
    EXPECT_NEAR(guard.MinimumExtent(), 0.2f, 1e-4f);
    rb.SetVelocity({0.0f, 0.0f, 400.0f});  // 8 m a step
    Steps(5);
    EXPECT_LT(ball.GetComponent<engine::Rigidbody>()->Position().z, 20.0f) << "never past the wall";
}

}  // namespace
