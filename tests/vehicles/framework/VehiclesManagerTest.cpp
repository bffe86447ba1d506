/*
 * Checks the manager that registers and drives vehicles, and three components used around it: one
 * rights a leaning body, one lays a shadow under the wheels, one sets the centre of mass and the
 * wheel groups. The manager's tests build cars, then query their wheel groups or step the world
 * and see which of them move. The component tests place bodies by hand, run a few steps and
 * compare position, rotation, spin or inertia with expected values.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"
#include "vehicles/framework/VehicleRestore.h"
#include "vehicles/framework/VehicleShadow.h"
#include "vehicles/framework/VehicleSimpleTest.h"

using engine::Vector3;
using vehicle_test::VehicleTestWorld;
using Pos = VehiclesManager::WheelsPosition;

namespace {

class VehiclesManagerTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehiclesManagerTest, WheelGroupsAverageTheirRaysAndAnEmptyGroupStandsAtTheOrigin) {
    engine::Object& car = SimpleCar({3, 1, 0});
    // The side offsets cancel: the front rays at x = -0.8 and 0.8, both at z = 1.3, average to (0,
    // 0, 1.3). World positions add the car's own (3, 1, 0).
    EXPECT_TRUE(Vector3::Approximately(Manager().GetWheelLocalPosition(car, Pos::Front), {0, 0, 1.3f}));
    EXPECT_TRUE(Vector3::Approximately(Manager().GetWheelWorldPosition(car, Pos::Rear), {3, 1, -1.3f}));

    engine::LogCapture log;
    // Custom0 was never set, so its local average falls back to zero and its world position to
    // that of the car. The local and the world query share one warning.
    EXPECT_EQ(Manager().GetWheelLocalPosition(car, Pos::Custom0), Vector3{});
    EXPECT_EQ(Manager().GetWheelWorldPosition(car, Pos::Custom0), (Vector3{3, 1, 0}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);  // once per vehicle and group, not every frame
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no Custom0 wheels"));
}

TEST_F(VehiclesManagerTest, GroupsOutsideTheWheelRaysAreRefused) {
    engine::Object& car = SimpleCar();
    struct Case {
        VehiclesManager::WheelsDesc desc;
        bool accepted;
    };
    // The car has one WheelRay with four rays, so index must be 0 and offset + count may reach 4
    // at most: 3 + 1 fits, 3 + 2 does not.
    const Case cases[] = {{{0, 0, 4}, true}, {{0, 3, 1}, true},  {{0, 3, 2}, false},
                          {{1, 0, 1}, false}, {{-1, 0, 1}, false}, {{0, -1, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc.index * 100 + c.desc.offset * 10 + c.desc.count);
        engine::LogCapture log;
        EXPECT_EQ(Manager().SetWheels(car, Pos::Custom1, c.desc), c.accepted);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.accepted ? 0u : 1u);
    }
    engine::Object& stranger = world.CreateObject("stranger");
    EXPECT_FALSE(Manager().SetWheels(stranger, Pos::Front, {0, 0, 1}));
}

TEST_F(VehiclesManagerTest, OnlyEnabledRegisteredVehiclesAreDriven) {
    Ground();
    engine::Object& driven = SimpleCar({0, 0.4f, 0}, "driven");
    engine::Object& off = SimpleCar({10, 0.4f, 0}, "off");
    engine::Object& gone = SimpleCar({20, 0.4f, 0}, "gone");
    Simple(off).SetEnabled(false);
    Manager().RemoveVehicle(gone);
    for (engine::Object* car : {&driven, &off, &gone}) {
        // All three get full throttle, so what keeps two of them still is the disabled component
        // or the removal, not a missing input.
        Simple(*car).SetThrottle(1.0f);
    }
    Steps(50);
    EXPECT_GT(driven.GetTransform().Position().z, 1.0f);
    // Without the manager's step no force at all reaches them (their own gravity is the model's).
    for (engine::Object* car : {&off, &gone}) {
        EXPECT_TRUE(Vector3::Approximately(car->GetTransform().Position(), {car->GetTransform().Position().x, 0.4f, 0},
                                           1e-4f));
    }
    EXPECT_EQ(Manager().VehicleCount(), 2u);
    world.DestroyImmediate(driven);
    // The car was destroyed without RemoveVehicle; its entry is gone after this step. The one left
    // is the disabled car, which stays registered.
    Steps(1);
    EXPECT_EQ(Manager().VehicleCount(), 1u);
}

TEST_F(VehiclesManagerTest, AVehicleIsListedByItsPhysicsInterface) {
    engine::Object& car = SimpleCar();
    EXPECT_EQ(Manager().GetVehicleInterface(car), static_cast<XOL::Racing::IVehiclePhysics*>(&Simple(car)));
    engine::Object& plain = world.CreateObject("plain");
    Manager().AddVehicle(plain);
    EXPECT_TRUE(Manager().HasVehicle(plain));
    // Registration does not need a physics component, so callers must expect a null interface for
    // such a vehicle.
    EXPECT_EQ(Manager().GetVehicleInterface(plain), nullptr);
}

class VehicleRestoreTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehicleRestoreTest, ALeaningBodyIsTurnedBackEvenFromItsRoof) {
    struct Case {
        float roll;
        float damping;
    };
    // At 180° the body's up is opposite to the world's and their cross product is zero, so it
    // gives no axis to turn about. The last two rows put the damping outside 0 to 1, where the
    // body must still turn back.
    const Case cases[] = {{90.0f, 0.4f}, {180.0f, 0.4f}, {120.0f, 1.5f}, {120.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll * 10 + c.damping);
        VehicleTestWorld w;
        // Without gravity or ground, nothing but the component can turn the body.
        engine::Physics::SetGravity({});
        engine::Object& o = w.world.CreateObject("o");
        o.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, c.roll));
        o.AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.5f, 4.0f});  // a car's body
        o.AddComponent<engine::Rigidbody>().SetMass(1000.0f);
        o.AddComponent<VehicleRestore>().restoreDamping = c.damping;
        engine::LogCapture log;
        w.Steps(5);
        const float angle = engine::Quaternion::Angle(o.GetTransform().Rotation(), engine::Quaternion::Identity());
        // Five steps are only 0.1 s, so the test asks for more than 1° of progress, not a full
        // recovery.
        EXPECT_LT(angle, c.roll - 1.0f);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);  // never a velocity that is not finite
    }
}

TEST_F(VehicleRestoreTest, AnUprightBodyIsLeftAlone) {
    engine::Physics::SetGravity({});
    engine::Object& o = world.CreateObject("o");
    o.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 25.0f));
    o.AddComponent<engine::BoxCollider>();
    auto& body = o.AddComponent<engine::Rigidbody>();
    o.AddComponent<VehicleRestore>();
    body.SetAngularVelocity({0, 0, 0.5f});
    Steps(1);
    // A lean of 25° counts as upright, so the spin must come through the step nearly unchanged.
    EXPECT_NEAR(body.AngularVelocity().z, 0.5f, 0.01f);
}

class VehicleShadowTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehicleShadowTest, TheShadowLiesOnTheGroundUnderTheWheelsAndStaysWhenNoneTouches) {
    Ground();
    engine::Object& car = SimpleCar();
    car.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    engine::Object& shadow = world.CreateObject("shadow");
    auto& s = shadow.AddComponent<VehicleShadow>();
    s.wheelRay = Wheels(car).HandleAs<WheelRay>();
    Steps(30);
    const Vector3 p = shadow.GetTransform().Position();
    EXPECT_NEAR(p.y, 0.05f, 0.01f);
    EXPECT_NEAR(p.x, car.GetTransform().Position().x, 0.01f);
    // The quarter turn about y points the car's forward from +z to +x, so this shows that the
    // shadow takes over the heading.
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Forward(), {1, 0, 0}, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Up(), {0, 1, 0}, 1e-3f));

    // Lifted off the ground the wheels find nothing within reach: the shadow keeps its last place.
    car.GetTransform().SetPosition({0, 30, 0});
    Body(car).SetIsKinematic(true);
    Steps(2);
    EXPECT_FALSE(Wheels(car).GetWheelOnGround(0));
    EXPECT_TRUE(Vector3::Approximately(shadow.GetTransform().Position(), p, 1e-5f));
}

class VehicleSimpleTestTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehicleSimpleTestTest, ItMovesTheCentreOfMassOnceAndRegistersTheWheels) {
    Manager();
    engine::Object& car = world.CreateObject("car");
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(100.0f);
    car.AddComponent<engine::BoxCollider>(Vector3{2, 1, 4});
    auto& wheels = car.AddComponent<WheelRay>();
    wheels.positions = {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}};
    car.AddComponent<VehiclePhysicsSimple>();
    const Vector3 base = body.InertiaTensor();
    // Neither AddVehicle nor SetWheels is called in this test: the setup component has to do both
    // during the first step.
    auto& setup = car.AddComponent<VehicleSimpleTest>();
    setup.centerOfMass = {0, -0.5f, 0.2f};
    Steps(1);
    EXPECT_EQ(body.CenterOfMass(), (Vector3{0, -0.5f, 0.2f}));
    // Each moment grows by m × (|d|² − d along its own axis²).
    const Vector3 expected{base.x + 100.0f * 0.29f, base.y + 100.0f * 0.04f, base.z + 100.0f * 0.25f};
    // With d = (0, -0.5, 0.2), |d|² is 0.25 + 0.04 = 0.29. Taking off each axis's own square
    // leaves 0.29, 0.04 and 0.25, which at 100 kg add 29, 4 and 25.
    EXPECT_TRUE(Vector3::Approximately(body.InertiaTensor(), expected, 1e-3f));
    ASSERT_TRUE(Manager().HasVehicle(car));
    EXPECT_TRUE(Vector3::Approximately(Manager().GetWheelLocalPosition(car, Pos::Front), {0, 0, 1.5f}));
    EXPECT_TRUE(Vector3::Approximately(Manager().GetWheelLocalPosition(car, Pos::Rear), {0, 0, -1.5f}));
    EXPECT_EQ(wheels.Count(), 4u);

    // Switched off and on again it moves the centre again, without stacking the inertia up.
    setup.SetEnabled(false);
    // Adding the shift a second time would raise the x moment by 58 instead of 29.
    setup.SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(body.InertiaTensor(), expected, 1e-3f));
}

}  // namespace
