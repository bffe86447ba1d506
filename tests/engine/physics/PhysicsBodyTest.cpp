/*
 * Checks how a rigidbody turns forces, direct writes and settings into motion, usually over fixed
 * steps of 0.02 s. A typical test places boxes, gives them a body, queues changes and then calls
 * Steps, where AddForce, MovePosition and MoveRotation take effect. SetVelocity acts at once, so
 * the order of calls before a step matters. The expected values are worked out by hand from mass,
 * step length and speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using physics_test::PhysicsFixture;

namespace {

class PhysicsBodyTest : public ::testing::Test, public PhysicsFixture {
protected:
    // Leaves the body at its default settings, so rotation is free and a test sets its own
    // constraints; the shared Body helper locks the rotations.
    Rigidbody& FreeBody(engine::Object& o) {
        auto& rb = o.AddComponent<Rigidbody>();
        return rb;
    }
};

// The impulse is divided by the mass, 2 / 2 = 1 m/s along x, while the velocity change adds its 3
// m/s along y as given. Each contribution has its own axis, so a lost or doubled one shows at
// once.
TEST_F(PhysicsBodyTest, QueuedImpulsesWaitForTheStepVelocityWritesDoNot) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    rb.SetMass(2.0f);
    rb.AddForce({2, 0, 0}, Rigidbody::ForceMode::Impulse);
    EXPECT_EQ(rb.Velocity(), Vector3{});  // queued
    rb.SetVelocity({0, 0, 5});            // immediate
    EXPECT_EQ(rb.Velocity(), (Vector3{0, 0, 5}));
    rb.AddForce({0, 3, 0}, Rigidbody::ForceMode::VelocityChange);
    Steps(1);
    // The write replaced the velocity at once; both queued changes came on top of it at the step.
    EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), {1, 3, 5}, 1e-4f));
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), {1, 3, 5}, 1e-4f));  // applied once only
}

// With mass 4 and input 4, Force gives 4 / 4 * 0.02 = 0.02, Impulse 4 / 4 = 1, VelocityChange 4
// and Acceleration 4 * 0.02 = 0.08 m/s. Only the first two divide by mass.
TEST_F(PhysicsBodyTest, ForceModesScaleByMassAndStep) {
    struct Case {
        Rigidbody::ForceMode mode;
        Vector3 expected;  // after one 0.02 s step with mass 4 and (4, 0, 0) given
    };
    const Case cases[] = {
        {Rigidbody::ForceMode::Force, {0.02f, 0, 0}},
        {Rigidbody::ForceMode::Impulse, {1.0f, 0, 0}},
        {Rigidbody::ForceMode::VelocityChange, {4.0f, 0, 0}},
        {Rigidbody::ForceMode::Acceleration, {0.08f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Earlier boxes stay in the world while later cases run, so the mode's value spaces them
        // 10 m apart.
        engine::Object& o = Box("o", {0, 0, 10.0f * static_cast<float>(c.mode)});
        Rigidbody& rb = FreeBody(o);
        rb.SetMass(4.0f);
        rb.AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), c.expected, 1e-4f));
    }
}

TEST_F(PhysicsBodyTest, LockedAxesKeepTheirCoordinateButDirectWritesMove) {
    engine::Object& o = Box("o", {0, 0, 0});
    Rigidbody& rb = FreeBody(o);
    rb.SetConstraints(Rigidbody::Constraints::FreezePositionY | Rigidbody::Constraints::FreezeRotation);
    rb.SetVelocity({0, 5, 10});
    rb.SetAngularVelocity({0, 3, 0});
    // Five steps make 0.1 s, so 10 m/s along z covers 1 m, while the locked y speed and the spin
    // are set to zero, not just held back.
    Steps(5);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 0.0f);
    EXPECT_NEAR(o.GetTransform().Position().z, 1.0f, 1e-4f);
    EXPECT_EQ(rb.Velocity().y, 0.0f);
    EXPECT_EQ(rb.AngularVelocity(), Vector3{});
    EXPECT_LT(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::Identity()), 1e-3f);

    // A jump moves the transform straight up; the lock does not undo it, and the velocity is kept.
    o.GetTransform().SetPosition({0, 2, 1});
    rb.SetRotation(Quaternion::Euler(0, 30, 0));
    Steps(1);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 2.0f);
    EXPECT_NEAR(o.GetTransform().Position().z, 1.2f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 0.01f);

    rb.SetConstraints(Rigidbody::Constraints::None);  // released: it flies up now
    rb.SetVelocity({0, 5, 0});
    Steps(1);
    EXPECT_NEAR(o.GetTransform().Position().y, 2.1f, 1e-4f);
}

TEST_F(PhysicsBodyTest, InfiniteMassIgnoresImpulsesAndRestoringTheMassRestoresTheBody) {
    engine::Object& car = Box("car", {0, 0, 0});
    Rigidbody& rb = FreeBody(car);
    rb.SetMass(100.0f);
    rb.SetMass(Rigidbody::kInfiniteMass);
    // An inverse mass of exactly zero makes Impulse and Force vanish when scaled by it;
    // VelocityChange does not use the mass and still goes through.
    EXPECT_EQ(rb.InverseMass(), 0.0f);
    rb.AddForce({2500, 0, 0}, Rigidbody::ForceMode::Impulse);
    rb.AddForce({0, 0, 100}, Rigidbody::ForceMode::Force);
    rb.AddForce({0, 0, 3}, Rigidbody::ForceMode::VelocityChange);  // the car still drives itself
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), {0, 0, 3}, 1e-5f));

    // Hit by traffic: the shielded car does not budge, the other bounces off, nothing turns NaN.
    engine::Object& traffic = Box("traffic", {-1.5f, 0, 0.06f});
    Body(traffic, {30, 0, 0});
    // The wall's near face is at z = 0.49 and the car's front at 0.56. Both have zero inverse
    // mass, so dividing by the sum of the two would give NaN.
    engine::Object& wall = Box("wall", {0, 0, 0.99f});  // static, overlapping the car: neither can give way
    (void)wall;
    Steps(5);
    EXPECT_TRUE(std::isfinite(car.GetTransform().Position().x));
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-4f);
    EXPECT_LT(traffic.GetComponent<Rigidbody>()->Velocity().x, 1.0f);
    EXPECT_TRUE(std::isfinite(traffic.GetTransform().Position().x));

    rb.SetMass(100.0f);
    EXPECT_FLOAT_EQ(rb.InverseMass(), 0.01f);
    rb.SetVelocity({});
    car.GetTransform().SetPosition({0, 0, -20});
    rb.AddForce({100, 0, 0}, Rigidbody::ForceMode::Impulse);
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), {1, 0, 0}, 1e-4f));
}

TEST_F(PhysicsBodyTest, BadMassIsRefusedWithOneLine) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    engine::LogCapture log;
    rb.SetMass(0.0f);
    rb.SetMass(std::nanf(""));
    EXPECT_EQ(rb.Mass(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(PhysicsBodyTest, DragGravityAndStepLength) {
    engine::Object& a = Box("a", {0, 0, 0});
    Rigidbody& dragged = FreeBody(a);
    dragged.SetDrag(1.0f);
    dragged.SetVelocity({10, 0, 0});
    engine::Object& b = Box("b", {0, 0, 10});
    Rigidbody& falling = FreeBody(b);
    engine::Physics::SetGravity({0, -10, 0});
    dragged.SetUseGravity(false);
    Steps(1);
    // Drag divides the speed by 1 + drag * step, which gives 9.8039. Multiplying by 1 - 0.02 would
    // give 9.8, outside the tolerance.
    EXPECT_NEAR(dragged.Velocity().x, 10.0f / 1.02f, 1e-4f);
    EXPECT_EQ(dragged.Velocity().y, 0.0f);
    EXPECT_NEAR(falling.Velocity().y, -0.2f, 1e-5f);

    // A longer step simulates exactly its length; time standing still simulates nothing.
    world.GetTime().SetFixedDeltaTime(0.05f);
    falling.SetUseGravity(false);
    falling.SetVelocity({0, 0, 4});
    const float z = b.GetTransform().Position().z;
    world.Step(0.05);
    EXPECT_NEAR(b.GetTransform().Position().z, z + 0.2f, 1e-4f);
    world.GetTime().SetTimeScale(0.0f);
    world.Step(0.05);
    world.Step(0.05);
    EXPECT_NEAR(b.GetTransform().Position().z, z + 0.2f, 1e-4f);
}

TEST_F(PhysicsBodyTest, ExplosionForceFollowsItsFormula) {
    engine::Object& o = Box("o", {0, 0, 0});  // a 1 m box: bounds from -0.5 to 0.5
    Rigidbody& rb = FreeBody(o);
    // Blast 1.5 m behind: 1 m from the bounds, radius 2: half strength; seen from 3 m lower.
    rb.AddExplosionForce(30.0f, {0, 0, -1.5f}, 2.0f, 3.0f, Rigidbody::ForceMode::VelocityChange);
    Steps(1);
    // Strength is 30 * (1 - 1 / 2) = 15, with the distance measured from the real blast point. The
    // 3 m only lowers the point the direction is taken from, so the push is about {0, 13.4, 6.7}.
    const Vector3 expected = Vector3{0, 3, 1.5f}.Normalized() * 15.0f;
    EXPECT_TRUE(Vector3::Approximately(rb.Velocity(), expected, 1e-3f))
        << rb.Velocity().x << " " << rb.Velocity().y << " " << rb.Velocity().z;

    rb.SetVelocity({});
    rb.AddExplosionForce(30.0f, {0, 0, -5}, 2.0f, 0.0f, Rigidbody::ForceMode::VelocityChange);  // out of reach
    Steps(1);
    EXPECT_EQ(rb.Velocity(), Vector3{});
}

TEST_F(PhysicsBodyTest, KinematicMovesPushDynamicBodies) {
    engine::Object& block = Box("block", {0, 0, 0});
    Rigidbody& kin = FreeBody(block);
    kin.SetIsKinematic(true);
    engine::Object& crate = Box("crate", {0, 0, 1.05f});
    Body(crate);
    for (int i = 1; i <= 10; ++i) {
        // A target holds for the coming step, so each step gets a new one 0.1 m further on. The
        // gap to the crate is 0.05 m, so the first move already closes it.
        kin.MovePosition({0, 0, 0.1f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_NEAR(block.GetTransform().Position().z, 1.0f, 1e-4f);  // exactly where it was sent
    EXPECT_GT(crate.GetTransform().Position().z, 1.5f);           // pushed ahead of it
    EXPECT_GE(physics_test::PhysicsFixture::Rec(crate).Count("CollisionEnter"), 1);

    kin.MoveRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(block.GetTransform().Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, MoveRotationOfADynamicBodyTurnsItAtTheStep) {
    engine::Object& o = Box("o", {});
    Body(o, {0, 0, 1});  // rotations locked, as for the traffic cars
    Rigidbody& rb = *o.GetComponent<Rigidbody>();
    // A 45 degree turn about y; the direction need not have unit length. The rotation lock does
    // not block the request.
    rb.MoveRotation(Quaternion::LookRotation({1, 0, 1}));
    EXPECT_LT(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::Identity()), 1e-3f);
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::LookRotation({1, 0, 1})), 0.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, PositiveAngularVelocityAboutUpTurnsForwardTowardRight) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    // With no angular drag, 1 rad/s over 0.2 s turns the body about 11.46 degrees and brings
    // forward.x near 0.199. The bound of 0.15 settles the sign, the angle check the amount.
    rb.SetAngularDrag(0.0f);
    rb.SetAngularVelocity({0, 1, 0});
    Steps(10);  // 0.2 rad
    const Vector3 forward = o.GetTransform().Forward();
    EXPECT_GT(forward.x, 0.15f);
    EXPECT_NEAR(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::Euler(0, 0.2f * 57.29578f, 0)), 0.0f, 0.2f);
}

TEST_F(PhysicsBodyTest, CopiesKeepSettingsButNoQueuedForces) {
    engine::Object& o = Box("o", {});
    Rigidbody& rb = FreeBody(o);
    rb.SetMass(7.0f);
    rb.SetConstraints(Rigidbody::Constraints::FreezeAll);
    rb.AddForce({1, 0, 0}, Rigidbody::ForceMode::VelocityChange);
    engine::Object& copy = world.Instantiate(o);
    Rigidbody& copied = *copy.GetComponent<Rigidbody>();
    // The copied locks are released so that a force carried over in the queue would show as 1 m/s
    // along x instead of being held back.
    copied.SetConstraints(Rigidbody::Constraints::None);
    EXPECT_EQ(copied.Mass(), 7.0f);
    Steps(1);
    EXPECT_EQ(copied.Velocity(), Vector3{});
}

}  // namespace
