#include <gtest/gtest.h>

#include <cmath>

#include "tests/vehicles/framework/VehicleTestWorld.h"

using engine::Vector3;
using vehicle_test::VehicleTestWorld;

namespace {

class WheelRayTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(WheelRayTest, ACarSettlesOnItsSpringsWithItsWeightSharedByTheFourWheels) {
    Ground();
    engine::Object& car = SimpleCar({0, 0.6f, 0});
    Steps(200);
    WheelRay& w = Wheels(car);
    // 1000 kg × 12 m/s² on four springs of 20000 N/m: 0.15 m each, so the ray positions sit 0.40 m up.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(w.GetWheelOnGround(i));
        EXPECT_NEAR(w.GetDisplacement(i), 0.15f, 0.005f);
        EXPECT_NEAR(w.GetLastForce(i).y, 3000.0f, 60.0f);
        EXPECT_NEAR(w.GetWorldPosition(i).y, w.radius, 0.005f);  // the wheel stands on the ground
        EXPECT_EQ(w.GetRaycastHit(i).GetCollider(), world.Find("ground")->GetComponent<engine::Collider>());
    }
    EXPECT_NEAR(car.GetTransform().Position().y, 0.40f, 0.005f);
    EXPECT_LT(Body(car).Velocity().Magnitude(), 0.02f);
    EXPECT_TRUE(Simple(car).frontWheelsOnGround);
    EXPECT_TRUE(Simple(car).rearWheelsOnGround);
}

TEST_F(WheelRayTest, ADroppedCarComesToRestWithoutBouncingAway) {
    Ground();
    engine::Object& car = SimpleCar({0, 1.5f, 0});
    float highest = 0.0f;
    bool landed = false;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        landed = landed || Wheels(car).GetWheelOnGround(0);
        if (landed) {
            highest = std::max(highest, car.GetTransform().Position().y);
        }
    }
    EXPECT_LT(highest, 0.75f);  // after touching down it never rose near where it fell from
    EXPECT_NEAR(car.GetTransform().Position().y, 0.40f, 0.01f);
}

TEST_F(WheelRayTest, RaysSkipTheVehiclesOwnCollidersAndGroundTooSteepToDriveOn) {
    struct Case {
        float tilt;
        bool found;
    };
    const Case cases[] = {{0.0f, true}, {60.0f, true}, {74.0f, true}, {76.0f, false}, {89.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        VehicleTestWorld w;
        w.Ground(c.tilt);
        engine::Object& probe = w.world.CreateObject("probe");
        probe.GetTransform().SetPosition({0, 1, 0});
        probe.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        // Its own collider sits between the ray's origin and the ground.
        engine::Object& own = w.world.CreateObject("own", &probe);
        own.AddComponent<engine::BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
        auto& ray = probe.AddComponent<WheelRay>();
        ray.positions = {{0, 0, 0}};
        w.Steps(1);
        Vector3 force;
        Vector3 torque;
        ray.AccumForces(0.02f, force, torque);
        EXPECT_EQ(ray.GetRaycastHit(0).GetCollider() != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(ray.GetRaycastHit(0).GetCollider(), w.world.Find("ground")->GetComponent<engine::Collider>());
            EXPECT_NEAR(ray.GetGroundDistance(0), 1.0f, 0.05f);  // Bullet's margin shows on tilted boxes
        }
        EXPECT_FALSE(ray.GetWheelOnGround(0));  // 1 m down is beyond the wheel's reach of 0.55 m
        EXPECT_EQ(force, Vector3{});
    }
}

TEST_F(WheelRayTest, TheBumpStopHoldsACarThatHitsTheGroundHard) {
    Ground();
    engine::Object& car = SimpleCar({0, 0.45f, 0});
    Body(car).SetVelocity({0, -12, 0});
    float lowest = 10.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowest = std::min(lowest, car.GetTransform().Position().y);
    }
    // Fully compressed the ray positions sit radius + restingPos − travelMax = 0.35 m up. At 12 m/s the car
    // passes that within one step, but the stop holds it before its chassis (0.05 m above the ray positions)
    // reaches the ground; the springs alone could not (their 16 kN barely exceed the car's weight).
    EXPECT_GT(lowest, 0.1f);
    EXPECT_NEAR(car.GetTransform().Position().y, 0.40f, 0.01f);
}

TEST_F(WheelRayTest, WheelGraphicsSitAtTheirWheelsAndRollWithTheCar) {
    Ground();
    engine::Object& car = SimpleCar();
    engine::Object& node = world.CreateObject("wheel_fl");
    Wheels(car).nodes = {node.GetHandle()};
    Steps(50);
    // Placed during the step, before the body moved on by its last millimetre.
    EXPECT_TRUE(Vector3::Approximately(node.GetTransform().Position(), Wheels(car).GetWorldPosition(0), 2e-3f));
    const engine::Quaternion before = node.GetTransform().Rotation();
    // Rolling 0.35 × π/4 m forward turns a wheel of radius 0.35 by 45 degrees.
    Body(car).SetVelocity({0, 0, 0.35f * 3.14159265f / 4.0f / 0.02f});
    Steps(1);
    EXPECT_NEAR(engine::Quaternion::Angle(before, node.GetTransform().Rotation()), 45.0f, 3.0f);
}

}  // namespace
