#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/platform/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/World.h"
#include "tests/support/TestNames.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::HingeJoint2D;
using engine::Object;
using engine::Physics2D;
using engine::Quaternion;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

constexpr float kStep = 0.02f;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override { world.GetTime().UseManualSource(); }

    Physics2D& Physics() { return world.Service<Physics2D>(); }

    Object& At(const std::string& name, Vector3 position, int layer = 0) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        return o;
    }

    // Runs frames until this many more physics steps have run; returns the time they covered.
    double RunSteps(int steps) {
        const auto target = world.GetTime().PhysicsStepCount() + static_cast<std::uint64_t>(steps);
        while (world.GetTime().PhysicsStepCount() < target) {
            world.Step(kStep);
        }
        return steps * static_cast<double>(kStep);
    }

    std::vector<std::string> NamesAt(Vector2 p, std::uint32_t mask = Physics2D::kAllLayers) {
        std::vector<std::string> names;
        for (const Collider2D* c : Physics().OverlapPointAll(p, mask)) {
            names.push_back(c->GetObject().Name());
        }
        return names;
    }

    static float ZDegrees(const Object& o) { return o.GetTransform().EulerAngles().z; }

    engine::World world;
};

TEST_F(Physics2DTest, PointQueryFiltersByLayerAndSortsByColliderCreation) {
    Object& a = At("a", {0, 0, 0}, 0);
    Object& b = At("b", {0.5f, 0, 5}, 5);  // z plays no part
    Object& c = At("c", {-0.5f, 0, 0}, 5);
    b.AddComponent<BoxCollider2D>(Vector2{2, 2});
    a.AddComponent<CircleCollider2D>(1.0f).SetTrigger(true);  // triggers are found too
    c.AddComponent<BoxCollider2D>(Vector2{2, 2});

    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(NamesAt({0, 0}, 1u << 5), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(NamesAt({0, 0}, 1u << 0), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(NamesAt({0, 0}, 0).empty());
    EXPECT_EQ(NamesAt({1.2f, 0}), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(NamesAt({5, 5}).empty());

    // Disabled colliders and inactive objects are found by nothing, until they come back.
    b.GetComponent<BoxCollider2D>()->SetEnabled(false);
    c.SetActive(false);
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(b.GetComponent<BoxCollider2D>()->OverlapPoint({0, 0}));
    b.GetComponent<BoxCollider2D>()->SetEnabled(true);
    c.SetActive(true);
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(b.GetComponent<BoxCollider2D>()->OverlapPoint({0, 0}));

    // A copy is created after its original, so it sorts after every earlier collider.
    world.Instantiate(a).SetName("a copy");
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"b", "a", "c", "a copy"}));
}

TEST_F(Physics2DTest, PointQueryKeepsTheSixteenEarliestColliders) {
    for (int i = 0; i < 20; ++i) {
        // Spread out a little so that Box2D's tree order differs from creation order.
        At("o" + std::to_string(i), {0.01f * static_cast<float>((i * 7) % 20), 0, 0})
            .AddComponent<CircleCollider2D>(1.0f);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) {
        expected.push_back("o" + std::to_string(i));
    }
    EXPECT_EQ(NamesAt({0.1f, 0}), expected);
}

TEST_F(Physics2DTest, CollidersFollowTheirObjectsPoseScaleAndOffset) {
    Object& parent = At("parent", {10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    Object& bar = world.CreateObject("bar", &parent);
    auto& box = bar.AddComponent<BoxCollider2D>(Vector2{2, 0.2f});  // 4 x 0.4 in the world
    box.SetOffset({0.5f, 0});                                       // 1 to the side in the world

    struct Case {
        Vector2 point;
        bool inside;
    };
    auto check = [&](const char* label, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(box.OverlapPoint(c.point), c.inside) << label << " at " << c.point.x << ", " << c.point.y;
        }
    };
    check("level", {{{12.9f, 0}, true}, {{9.1f, 0}, true}, {{8.9f, 0}, false}, {{11, 0.3f}, false}});

    // Turned 90 degrees about z (counter-clockwise): the bar and its offset now point along +y.
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
    check("turned", {{{10, 2.9f}, true}, {{10, -0.9f}, true}, {{12.9f, 0}, false}, {{10, -1.1f}, false}});

    // Moved by code between two queries, with no physics step in between.
    parent.GetTransform().SetPosition({0, 0, 0});
    check("moved", {{{0, 2.9f}, true}, {{10, 2.9f}, false}});

    box.SetSize({0, 1});  // no area: found by nothing
    check("flat", {{{0, 1}, false}});
}

TEST_F(Physics2DTest, KinematicBodyStaysUntilSwitchedToDynamic) {
    Object& o = At("crate", {0, 5, 3});
    o.AddComponent<BoxCollider2D>();
    auto& body = o.AddComponent<Rigidbody2D>();
    body.SetBodyType(Rigidbody2D::BodyType::Kinematic);
    RunSteps(25);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 5.0f);

    o.GetTransform().SetPosition({3, 5, 3});  // code moves kinematic bodies
    EXPECT_EQ(NamesAt({3, 5}), (std::vector<std::string>{"crate"}));
    RunSteps(5);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 3.0f);

    body.SetBodyType(Rigidbody2D::BodyType::Dynamic);
    const int n = 25;
    RunSteps(n);
    // Box2D integrates velocity first, then position: after n steps the drop is g h^2 n (n + 1) / 2.
    const double drop = 9.81 * kStep * kStep * n * (n + 1) / 2.0;
    const Vector3 p = o.GetTransform().Position();
    EXPECT_NEAR(p.y, 5.0 - drop, 0.01);
    EXPECT_NEAR(p.x, 3.0, 1e-4);
    EXPECT_FLOAT_EQ(p.z, 3.0f);  // the object's depth is its own
    EXPECT_EQ(NamesAt({3, p.y}), (std::vector<std::string>{"crate"}));  // its collider came along
}

// A crate falls onto a floor of another layer: through it while the two layers do not collide, and onto it
// once they do again, from the next step; point queries find the floor either way.
TEST_F(Physics2DTest, SolidShapesTouchOnlyWhenTheirLayersCollide) {
    Object& floor = At("floor", {0, 0, 0}, 11);
    floor.AddComponent<BoxCollider2D>(Vector2{10.0f, 1.0f});
    Object& crate = At("crate", {0, 2, 0}, 12);
    crate.AddComponent<BoxCollider2D>();
    crate.AddComponent<Rigidbody2D>();
    Physics().SetLayersCollide(11, 12, false);
    EXPECT_FALSE(Physics().Layers().Collides(12, 11));
    RunSteps(50);
    EXPECT_LT(crate.GetTransform().Position().y, -1.0f);  // fell through
    EXPECT_EQ(NamesAt({0.0f, 0.0f}), (std::vector<std::string>{"floor"}));

    crate.GetTransform().SetPosition({0, 2, 0});
    Physics().SetLayersCollide(11, 12, true);
    RunSteps(100);
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.05f);  // resting on the floor's top at 0.5
}

struct MotorCase {
    const char* name;
    float maxTorque;
    float expectedDegreesPerSecond;  // after one second
};

class HingeMotorTest : public Physics2DTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(HingeMotorTest, MotorTurnsTheWheelClockwiseUpToItsSpeed) {
    // A disc of 1 kg and radius 1 (inertia 0.5) hinged at its centre to the world; gravity stays on.
    Object& wheel = At("wheel", {2, 1, 0});
    wheel.AddComponent<CircleCollider2D>(1.0f);
    auto& body = wheel.AddComponent<Rigidbody2D>();
    body.SetAngularDrag(0.0f);
    auto& hinge = wheel.AddComponent<HingeJoint2D>();
    hinge.SetUseMotor(true);
    hinge.SetMotor({90.0f, GetParam().maxTorque});

    const double seconds = RunSteps(50);
    EXPECT_NEAR(body.AngularVelocity(), GetParam().expectedDegreesPerSecond,
                std::fabs(GetParam().expectedDegreesPerSecond) * 0.02);
    EXPECT_TRUE(Vector3::Approximately(wheel.GetTransform().Position(), {2, 1, 0}, 1e-3f));  // the hinge holds

    // Clockwise: the angle falls from 360. With enough torque the wheel reaches the speed in the first step.
    const double turned = ZDegrees(wheel) - 360.0;
    if (GetParam().maxTorque > 100.0f) {
        EXPECT_NEAR(turned, -90.0 * seconds, 0.5);
        EXPECT_NEAR(wheel.GetTransform().Right().y, -1.0f, 1e-3f);
    } else {
        EXPECT_LT(turned, -1.0);
        EXPECT_GT(turned, -10.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics2D, HingeMotorTest,
                         ::testing::Values(MotorCase{"StrongMotorReachesItsSpeed", 10000.0f, -90.0f},
                                           // 0.05 N m over an inertia of 0.5: 0.1 rad/s gained per second
                                           MotorCase{"WeakMotorGainsSpeedSlowly", 0.05f,
                                                     static_cast<float>(-0.1 * kRadToDeg)}),
                         CaseName{});

TEST_F(Physics2DTest, HingeWithAConnectedAnchorSwingsTheBodyAroundIt) {
    // The pin sits 1 m to the left of the body: turning clockwise about it lifts the body.
    Object& arm = At("arm", {1, 0, 0});
    arm.AddComponent<CircleCollider2D>(0.2f);
    auto& body = arm.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    auto& hinge = arm.AddComponent<HingeJoint2D>();
    hinge.SetAnchor({-1, 0});
    hinge.SetConnectedAnchor({0, 0});
    hinge.SetUseMotor(true);
    hinge.SetMotor({-90.0f, 10000.0f});  // negative: counter-clockwise
    RunSteps(50);
    const Vector3 p = arm.GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, 0.02f);
    EXPECT_NEAR(p.y, 1.0f, 0.02f);
    EXPECT_NEAR(ZDegrees(arm), 90.0f, 1.0f);
}

class TorqueEveryStep : public engine::Component {
public:
    void FixedUpdate() override { GetComponent<Rigidbody2D>()->AddTorque(torque); }
    float torque = 0.0f;
};

TEST_F(Physics2DTest, AngularVelocityTorqueAndDragUseDegreesCounterClockwise) {
    Physics().SetGravity({0, 0});

    Object& spinner = At("spinner", {0, 0, 0});
    spinner.AddComponent<CircleCollider2D>(1.0f);
    auto& spin = spinner.AddComponent<Rigidbody2D>();
    spin.SetAngularDrag(0.0f);
    spin.SetAngularVelocity(90.0f);
    EXPECT_FLOAT_EQ(spin.AngularVelocity(), 90.0f);  // before the body exists, too

    // 0.5 N m every step on 2 kg of disc of radius 1 (inertia 1): 0.5 rad/s gained per second.
    Object& pushed = At("pushed", {5, 0, 0});
    pushed.AddComponent<CircleCollider2D>(1.0f);
    auto& push = pushed.AddComponent<Rigidbody2D>();
    push.SetMass(2.0f);
    push.SetAngularDrag(0.0f);
    pushed.AddComponent<TorqueEveryStep>().torque = 0.5f;

    Object& braked = At("braked", {-5, 0, 0});
    auto& brake = braked.AddComponent<Rigidbody2D>();
    brake.SetAngularDrag(1.0f);
    brake.SetAngularVelocity(100.0f);

    const int n = 50;
    RunSteps(n);
    EXPECT_NEAR(ZDegrees(spinner), 90.0f, 0.1f);
    EXPECT_NEAR(spinner.GetTransform().Right().y, 1.0f, 1e-4f);  // +x turned towards +y
    EXPECT_NEAR(push.AngularVelocity(), 0.5 * kRadToDeg, 0.05);
    EXPECT_NEAR(brake.AngularVelocity(), 100.0 * std::pow(1.0 / (1.0 + kStep), n), 0.01);
}

TEST_F(Physics2DTest, ChildCollidersTurnWithTheirBody) {
    Physics().SetGravity({0, 0});
    Object& hub = At("hub", {0, 0, 0});
    auto& body = hub.AddComponent<Rigidbody2D>();
    body.SetAngularDrag(0.0f);
    hub.AddComponent<CircleCollider2D>(0.5f);
    Object& pin = world.CreateObject("pin", &hub);
    pin.GetTransform().SetLocalPosition({1, 0, 0});
    // A trigger carries no mass, so the body still turns about the hub's centre.
    pin.AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f}).SetTrigger(true);
    body.SetAngularVelocity(90.0f);
    EXPECT_EQ(NamesAt({1, 0}), (std::vector<std::string>{"pin"}));
    RunSteps(50);
    EXPECT_TRUE(NamesAt({1, 0}).empty());
    EXPECT_EQ(NamesAt({0, 1}), (std::vector<std::string>{"pin"}));
    EXPECT_TRUE(Vector3::Approximately(pin.GetTransform().Position(), {0, 1, 0}, 1e-2f));
}

TEST_F(Physics2DTest, LosingTheConnectedBodyLeavesTheHingeSafe) {
    Object& axle = At("axle", {0, 0, 0});
    axle.AddComponent<Rigidbody2D>().SetBodyType(Rigidbody2D::BodyType::Kinematic);
    Object& wheel = At("wheel", {0, 0, 0});
    wheel.AddComponent<CircleCollider2D>(1.0f);
    auto& body = wheel.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    auto& hinge = wheel.AddComponent<HingeJoint2D>();
    hinge.SetConnectedBody(axle.GetComponent<Rigidbody2D>()->HandleAs<Rigidbody2D>());
    hinge.SetUseMotor(true);
    hinge.SetMotor({45.0f, 10000.0f});
    RunSteps(5);
    EXPECT_NEAR(body.AngularVelocity(), -45.0f, 0.5f);

    // Box2D drops the joint with the body; the hinge must not touch it again. With its connected body gone
    // it holds the wheel to the world instead, motor and all.
    world.DestroyImmediate(axle);
    hinge.SetMotor({-45.0f, 10000.0f});
    RunSteps(5);
    EXPECT_NEAR(body.AngularVelocity(), 45.0f, 0.5f);
    hinge.SetEnabled(false);
    hinge.SetEnabled(true);
    RunSteps(5);
    EXPECT_NEAR(body.AngularVelocity(), 45.0f, 0.5f);
}

TEST_F(Physics2DTest, BadSettingsAreRejectedWithALogLine) {
    Object& o = At("o", {0, 0, 0});
    auto& body = o.AddComponent<Rigidbody2D>();
    auto& hinge = o.AddComponent<HingeJoint2D>();
    engine::LogCapture log;
    body.SetMass(0.0f);
    body.SetAngularVelocity(NAN);
    hinge.SetMotor({10.0f, -1.0f});
    EXPECT_TRUE(Physics().OverlapPointAll({INFINITY, 0}).empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u);
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    EXPECT_FLOAT_EQ(body.AngularVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(hinge.GetMotor().maxMotorTorque, 10000.0f);
}

}  // namespace
