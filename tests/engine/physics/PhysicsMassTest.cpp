#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using physics_test::PhysicsFixture;

namespace {

class PhysicsMassTest : public ::testing::Test, public PhysicsFixture {
protected:
    Rigidbody& FreeBody(engine::Object& o, float mass = 2.0f) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    }
};

TEST_F(PhysicsMassTest, InertiaComesFromTheCollidersUnlessSet) {
    engine::Object& o = Box("o", {}, {2, 1, 4});
    Rigidbody& rb = FreeBody(o, 12.0f);
    // A solid box: m/12 × (b² + c²) about each axis (Bullet's margin makes it a little larger).
    const Vector3 derived = rb.InertiaTensor();
    EXPECT_NEAR(derived.x, 17.0f, 0.6f);
    EXPECT_NEAR(derived.y, 20.0f, 0.6f);
    EXPECT_NEAR(derived.z, 5.0f, 0.6f);

    rb.SetInertiaTensor({1, 2, 3});
    EXPECT_EQ(rb.InertiaTensor(), (Vector3{1, 2, 3}));
    {
        engine::LogCapture log;
        rb.SetInertiaTensor({1, 0, 3});
        rb.SetInertiaTensor({1, NAN, 3});
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    }
    EXPECT_EQ(rb.InertiaTensor(), (Vector3{1, 2, 3}));
    rb.ResetInertiaTensor();
    EXPECT_EQ(rb.InertiaTensor(), derived);
}

TEST_F(PhysicsMassTest, TorqueTurnsBySetInertia) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    rb.SetInertiaTensor({4, 0.5f, 4});
    rb.AddTorque({0, 1, 0});
    Steps(1);
    EXPECT_NEAR(rb.AngularVelocity().y, 1.0f * 0.02f / 0.5f, 1e-4f);
}

TEST_F(PhysicsMassTest, AForceThroughTheMovedCentreOfMassDoesNotTurn) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    rb.SetCenterOfMass({1, 0, 0});
    EXPECT_TRUE(Vector3::Approximately(rb.WorldCenterOfMass(), {1, 0, 0}));

    rb.AddForceAtPosition({0, 0, 10}, rb.WorldCenterOfMass());
    Steps(1);
    EXPECT_LT(rb.AngularVelocity().Magnitude(), 1e-5f);
    EXPECT_NEAR(rb.Velocity().z, 0.1f, 1e-5f);

    // Pushed forwards at the object's origin instead, left of the centre: the body yaws to the right (+y).
    rb.SetVelocity({});
    rb.AddForceAtPosition({0, 0, 10}, o.GetTransform().Position());
    Steps(1);
    EXPECT_GT(rb.AngularVelocity().y, 1e-3f);
}

TEST_F(PhysicsMassTest, TheObjectTurnsAboutItsCentreOfMassAndKeepsItsPose) {
    engine::Object& o = Box("o", {5, 0, 0});
    Rigidbody& rb = FreeBody(o);
    rb.SetAngularDrag(0.0f);
    rb.SetCenterOfMass({0, 0, 2});
    Steps(1);
    // Moving the centre moves nothing by itself.
    EXPECT_TRUE(Vector3::Approximately(o.GetTransform().Position(), {5, 0, 0}, 1e-5f));

    // Half a turn about the centre of mass at (5, 0, 2) carries the origin to (5, 0, 4).
    rb.SetAngularVelocity({0, 3.14159265f / 0.2f, 0});
    Steps(10);
    EXPECT_TRUE(Vector3::Approximately(o.GetTransform().Position(), {5, 0, 4}, 2e-3f));
    EXPECT_TRUE(Vector3::Approximately(rb.WorldCenterOfMass(), {5, 0, 2}, 2e-3f));

    // A point's velocity follows the spin about that centre.
    const Vector3 atOrigin = rb.GetPointVelocity(o.GetTransform().Position());
    EXPECT_NEAR(atOrigin.x, 3.14159265f / 0.2f * 2.0f, 0.05f);
    EXPECT_NEAR(atOrigin.z, 0.0f, 0.05f);

    // A teleport of the transform puts the object there exactly.
    o.GetTransform().SetPosition({0, 1, 0});
    rb.SetAngularVelocity({});
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(o.GetTransform().Position(), {0, 1, 0}, 1e-5f));
}

TEST_F(PhysicsMassTest, AChildColliderStaysInPlaceAroundAMovedCentre) {
    engine::Object& car = world.CreateObject("car");
    Rigidbody& rb = FreeBody(car);
    engine::Object& chassis = Box("chassis", {0, 0, 3}, Vector3::One(), &car);
    rb.SetCenterOfMass({0, 0, 3});
    Steps(1);
    // A ray from above finds the collider where the scene has it.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 3}, {0, -1, 0}, hit, 20.0f));
    EXPECT_EQ(hit.GetCollider(), &Col(chassis));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.0f));
}

}  // namespace
