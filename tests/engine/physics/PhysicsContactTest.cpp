/*
 * Checks which contact and trigger reports colliders produce, who receives them and what they
 * carry. Boxes are placed, given bodies, layers or trigger flags, and stepped; Recorder components
 * store the callbacks, which the tests read back by name through Count and First. A recorder's
 * counts add up over a whole test, so a later phase expects the earlier total plus its own. Two
 * small components act from inside the simulation: Driver moves a kinematic body from FixedUpdate,
 * and Destroyer removes objects while reports are being handed out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using engine::Vector3;
using physics_test::PhysicsFixture;
using physics_test::Recorder;

namespace {

class PhysicsContactTest : public ::testing::Test, public PhysicsFixture {};

// One straight-line hit on a resting target at the origin. The expected normal points against the
// mover's travel: driving along +z gives {0, 0, -1}, since it runs from the target into the mover.
struct HitCase {
    const char* name;
    Vector3 moverStart;
    Vector3 moverVelocity;
    Vector3 moverNormal;  // expected: from the target into the mover
    bool side;            // |normal.x| >= 0.9
};

TEST_F(PhysicsContactTest, HitsReportNormalsFromTheOtherIntoTheReceiver) {
    const HitCase cases[] = {
        {"front (mover behind, driving +z)", {0, 0, -3}, {0, 0, 20}, {0, 0, -1}, false},
        {"rear (mover ahead, backing up)", {0, 0, 3}, {0, 0, -20}, {0, 0, 1}, false},
        {"side from the left", {-3, 0, 0}, {20, 0, 0}, {-1, 0, 0}, true},
        {"side from the right", {3, 0, 0}, {-20, 0, 0}, {1, 0, 0}, true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World fresh;  // each case in its own world
        fresh.GetTime().UseManualSource();
        fresh.GetTime().SetFixedDeltaTime(0.02f);
        engine::Physics::SetGravity({});
        // Locked height and rotation keep the boxes axis-aligned, so the normals stay on one axis.
        // The lambda holds fresh by reference and the objects belong to that world, so nothing it
        // returns may outlive the case.
        auto make = [&](const char* name, Vector3 at, Vector3 v) -> engine::Object& {
            engine::Object& o = fresh.CreateObject(name);
            o.GetTransform().SetPosition(at);
            o.AddComponent<engine::BoxCollider>(Vector3::One());
            o.AddComponent<Recorder>();
            auto& rb = o.AddComponent<engine::Rigidbody>();
            rb.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                              engine::Rigidbody::Constraints::FreezeRotation);
            rb.SetVelocity(v);
            return o;
        };
        engine::Object& mover = make("mover", c.moverStart, c.moverVelocity);
        engine::Object& target = make("target", {}, {});
        for (int i = 0; i < 12; ++i) {
            fresh.Step(0.02);
        }
        const auto* m = Rec(mover).First("CollisionEnter");
        const auto* t = Rec(target).First("CollisionEnter");
        // A missing report or an empty contact list ends the test here, before the pointers and
        // front() are used below.
        ASSERT_NE(m, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Rec(mover).Count("CollisionEnter"), 1);
        EXPECT_EQ(m->other, "target");
        ASSERT_FALSE(m->contacts.empty());
        ASSERT_FALSE(t->contacts.empty());
        const Vector3 n = m->contacts.front().normal;
        EXPECT_TRUE(Vector3::Approximately(n, c.moverNormal, 0.05f)) << n.x << " " << n.y << " " << n.z;
        EXPECT_TRUE(Vector3::Approximately(t->contacts.front().normal, -c.moverNormal, 0.05f));
        EXPECT_EQ(std::fabs(n.x) >= 0.9f, c.side);
        // Relative velocity: the other's minus the receiver's, so it runs along the normal while closing in.
        EXPECT_TRUE(Vector3::Approximately(m->relativeVelocity, -c.moverVelocity, 0.5f));
        EXPECT_GT(Vector3::Dot(m->relativeVelocity, n), 0.0f);
        EXPECT_GT(Vector3::Dot(t->relativeVelocity, t->contacts.front().normal), 0.0f);
        // The contact point lies between the two boxes.
        EXPECT_LT(Vector3::Distance(m->contacts.front().point, (c.moverStart.Normalized() * 0.5f)), 0.8f);
    }
}

// The race's cars are moved by code (kinematic bodies driven with MovePosition) and read which side they
// were hit on from these normals: a car struck on its left must see +x, one struck head-on -z, whichever
// side moves.
class Driver : public engine::Component {
public:
    // Asks for the position one step ahead, for example 15 m/s * 0.02 s = 0.3 m further, and
    // leaves the move to the physics step. The body must already be on the same object, because
    // the pointer is used without a check.
    void FixedUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        body->MovePosition(body->Position() + velocity * GetObject().GetWorld().GetTime().FixedDeltaTime());
    }
    Vector3 velocity;
};

TEST_F(PhysicsContactTest, CodeMovedCarsReadTheSideTheyWereHitOn) {
    struct Case {
        const char* name;
        Vector3 driverStart;
        Vector3 driverVelocity;
        Vector3 struckNormal;  // expected on the car that is hit, from the driver into it
    };
    const Case cases[] = {
        {"head-on: the driver comes from ahead", {0, 0, 3}, {0, 0, -15}, {0, 0, -1}},
        {"rear-ended", {0, 0, -3}, {0, 0, 15}, {0, 0, 1}},
        {"struck on its left", {-3, 0, 0}, {15, 0, 0}, {1, 0, 0}},
        {"struck on its right", {3, 0, 0}, {-15, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World fresh;
        fresh.GetTime().UseManualSource();
        fresh.GetTime().SetFixedDeltaTime(0.02f);
        engine::Physics::SetGravity({});
        engine::Object& driver = fresh.CreateObject("driver");
        driver.GetTransform().SetPosition(c.driverStart);
        driver.AddComponent<engine::BoxCollider>(Vector3::One());
        driver.AddComponent<Recorder>();
        driver.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        driver.AddComponent<Driver>().velocity = c.driverVelocity;
        engine::Object& struck = fresh.CreateObject("struck");
        struck.AddComponent<engine::BoxCollider>(Vector3::One());
        struck.AddComponent<Recorder>();
        struck.AddComponent<engine::Rigidbody>().SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                                                               engine::Rigidbody::Constraints::FreezeRotation);
        for (int i = 0; i < 12; ++i) {
            fresh.Step(0.02);
        }
        const auto* s = Rec(struck).First("CollisionEnter");
        const auto* d = Rec(driver).First("CollisionEnter");
        ASSERT_NE(s, nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(s->contacts.empty());
        ASSERT_FALSE(d->contacts.empty());
        const Vector3 n = s->contacts.front().normal;
        EXPECT_TRUE(Vector3::Approximately(n, c.struckNormal, 0.05f)) << n.x << " " << n.y << " " << n.z;
        EXPECT_TRUE(Vector3::Approximately(d->contacts.front().normal, -c.struckNormal, 0.05f));
        // The driver closes in on the struck car: its velocity relative to the struck one runs along the normal.
        EXPECT_GT(Vector3::Dot(s->relativeVelocity, n), 0.0f);
    }
}

TEST_F(PhysicsContactTest, EnterOnceStayWhileTouchingExitOnce) {
    // The floor's top and the crate's bottom both lie at y = -0.5, so they touch from the start.
    // The floor has no body and still receives its reports.
    engine::Object& floor = Box("floor", {0, -1, 0}, {10, 1, 10});
    engine::Object& crate = Box("crate", {0, 0.0f, 0});
    engine::Physics::SetGravity({0, -9.81f, 0});
    world.CreateObject("x");  // unrelated objects change nothing
    auto& rb = crate.AddComponent<engine::Rigidbody>();
    rb.SetConstraints(engine::Rigidbody::Constraints::FreezeRotation);
    Steps(10);  // resting on the floor
    EXPECT_EQ(Rec(crate).Count("CollisionEnter"), 1);
    EXPECT_EQ(Rec(floor).Count("CollisionEnter"), 1);
    EXPECT_GE(Rec(crate).Count("CollisionStay"), 7);
    EXPECT_EQ(Rec(crate).Count("CollisionExit"), 0);
    const auto* enter = Rec(crate).First("CollisionEnter");
    ASSERT_FALSE(enter->contacts.empty());
    EXPECT_GT(enter->contacts.front().normal.y, 0.9f);  // the floor pushes up into the crate

    rb.SetUseGravity(false);
    // Without gravity the crate keeps its 5 m/s and is about 0.5 m up after five steps, so it does
    // not land again and add a second enter.
    rb.SetVelocity({0, 5, 0});  // lifts off
    Steps(5);
    EXPECT_EQ(Rec(crate).Count("CollisionExit"), 1);
    EXPECT_EQ(Rec(floor).Count("CollisionExit"), 1);
    const auto* exit = Rec(crate).First("CollisionExit");
    EXPECT_TRUE(exit->contacts.empty());
    EXPECT_EQ(Rec(crate).Count("CollisionEnter"), 1);
}

// Trigger pairs of every kind: who hears of them.
struct TriggerCase {
    const char* name;
    std::function<void(PhysicsFixture&, engine::Object& a, engine::Object& b)> setUp;  // a starts 0.1 m behind b
    int enters;  // on each side
};

TEST_F(PhysicsContactTest, TriggerPairsOfEachKind) {
    using C = engine::Rigidbody::Constraints;
    auto dynamicMover = [](PhysicsFixture& f, engine::Object& o) { f.Body(o, {0, 0, 10}); };
    // The rule behind the counts: a pair with a trigger is reported once to each side if at least
    // one of the two has a body, dynamic or kinematic. The last two cases have none, so they stay
    // silent even when fully overlapping.
    const TriggerCase cases[] = {
        {"free trigger, dynamic solid body",
         [&](PhysicsFixture& f, engine::Object& a, engine::Object& b) {
             dynamicMover(f, a);
             Col(b).SetIsTrigger(true);
         },
         1},
        {"trigger on a kinematic body, static solid collider",
         [](PhysicsFixture& f, engine::Object& a, engine::Object&) {
             Col(a).SetIsTrigger(true);
             f.Body(a, {}, true).SetConstraints(C::None);
             a.GetComponent<engine::Rigidbody>()->MovePosition({0, 0, 0});
         },
         1},
        {"trigger against trigger, one with a body",
         [&](PhysicsFixture& f, engine::Object& a, engine::Object& b) {
             dynamicMover(f, a);
             Col(a).SetIsTrigger(true);
             Col(b).SetIsTrigger(true);
         },
         1},
        {"free trigger moved by its transform onto a resting body",
         [](PhysicsFixture& f, engine::Object& a, engine::Object& b) {
             Col(a).SetIsTrigger(true);
             f.Body(b);
             a.GetTransform().SetPosition({0, 0, 0});
         },
         1},
        {"two free triggers",
         [](PhysicsFixture&, engine::Object& a, engine::Object& b) {
             Col(a).SetIsTrigger(true);
             Col(b).SetIsTrigger(true);
             a.GetTransform().SetPosition({0, 0, 0});
         },
         0},
        {"free trigger, static solid collider",
         [](PhysicsFixture&, engine::Object& a, engine::Object&) {
             Col(a).SetIsTrigger(true);
             a.GetTransform().SetPosition({0, 0, 0});
         },
         0},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        engine::Object& a = f.Box("a", {0, 0, -1.1f});
        engine::Object& b = f.Box("b", {0, 0, 0});
        c.setUp(f, a, b);
        f.Steps(3);
        EXPECT_EQ(Rec(a).Count("TriggerEnter"), c.enters);
        EXPECT_EQ(Rec(b).Count("TriggerEnter"), c.enters);
        EXPECT_EQ(Rec(a).Count("CollisionEnter") + Rec(b).Count("CollisionEnter"), 0);
        if (c.enters > 0) {
            EXPECT_EQ(Rec(a).First("TriggerEnter")->other, "b");
        }
    }
}

TEST_F(PhysicsContactTest, TriggerPassThroughCountsOverManySteps) {
    engine::Object& gate = Box("gate", {0, 0, 5}, {4, 4, 0.5f});
    Col(gate).SetIsTrigger(true);
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car, {0, 0, 10});
    // The car overlaps the gate while its centre goes from z = 4.25 to 5.75. That is 1.5 m, or
    // about seven steps at 0.2 m each, of which one is the enter, hence at least five stays.
    Steps(120);  // drives 24 m, through the gate
    for (Recorder* r : {&Rec(gate), &Rec(car)}) {
        EXPECT_EQ(r->Count("TriggerEnter"), 1);
        EXPECT_EQ(r->Count("TriggerExit"), 1);
        EXPECT_GE(r->Count("TriggerStay"), 5);
    }
    EXPECT_NEAR(car.GetTransform().Position().z, 24.0f, 0.05f);  // a trigger never pushes
}

TEST_F(PhysicsContactTest, TriggerOnAChildReportsThroughTheBodyToo) {
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car, {0, 0, 10});
    engine::Object& beam = Box("beam", {0, 0, 2}, {1, 1, 1}, &car);
    Col(beam).SetIsTrigger(true);
    engine::Object& traffic = Box("traffic", {0, 0, 4});
    Body(traffic);
    // The beam's front is at 2.5 and traffic's back at 3.5, so 0.2 m a step brings them together
    // after about five steps. After eight the car's own front is only at 2.1, so whatever the car
    // hears comes through the beam.
    Steps(8);
    EXPECT_EQ(Rec(beam).Count("TriggerEnter"), 1);     // the trigger's own object
    EXPECT_EQ(Rec(car).Count("TriggerEnter"), 1);      // and its body's
    EXPECT_EQ(Rec(traffic).Count("TriggerEnter"), 1);  // the other side hears of the beam once
    EXPECT_EQ(Rec(traffic).First("TriggerEnter")->other, "beam");
    EXPECT_EQ(Rec(car).First("TriggerEnter")->other, "traffic");
    for (const physics_test::Report& r : Rec(car).reports) {
        EXPECT_NE(r.other, "beam");  // a body never touches its own colliders
    }
}

TEST_F(PhysicsContactTest, TurningTriggerAtRunTimeSwapsTheKindOfReport) {
    // Locked in place, the two keep overlapping however the solver pushes.
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car).SetConstraints(engine::Rigidbody::Constraints::FreezeAll);
    engine::Object& other = Box("other", {0, 0, 0.9f});
    Body(other).SetConstraints(engine::Rigidbody::Constraints::FreezeAll);
    Steps(2);
    ASSERT_EQ(Rec(car).Count("CollisionEnter"), 1);
    // One flag is enough to turn the pair into a trigger pair. The solid contact ends with an exit
    // and a trigger enter follows on both sides, though the boxes have not moved.
    Col(car).SetIsTrigger(true);  // a turbo: traffic passes through
    Steps(2);
    EXPECT_EQ(Rec(car).Count("CollisionExit"), 1);
    EXPECT_EQ(Rec(car).Count("TriggerEnter"), 1);
    EXPECT_EQ(Rec(other).Count("TriggerEnter"), 1);
    Col(car).SetIsTrigger(false);
    Steps(2);
    EXPECT_EQ(Rec(car).Count("TriggerExit"), 1);
    EXPECT_EQ(Rec(car).Count("CollisionEnter"), 2);
}

TEST_F(PhysicsContactTest, DisablingAndDeactivatingGiveExitsAndNoStaleEnters) {
    engine::Object& zone = Box("zone", {0, 0, 0}, {3, 3, 3});
    Col(zone).SetIsTrigger(true);
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car);
    Steps(2);
    ASSERT_EQ(Rec(zone).Count("TriggerEnter"), 1);

    // Disabling only the collider leaves the object and its recorder active, so the car hears this
    // exit too. The later SetActive(false) silences the recorder, and only the zone hears the
    // second one.
    Col(car).SetEnabled(false);
    Steps(2);
    EXPECT_EQ(Rec(zone).Count("TriggerExit"), 1);
    Col(car).SetEnabled(true);
    Steps(2);
    EXPECT_EQ(Rec(zone).Count("TriggerEnter"), 2);

    car.SetActive(false);  // pooled away
    Steps(2);
    EXPECT_EQ(Rec(zone).Count("TriggerExit"), 2);
    EXPECT_EQ(Rec(car).Count("TriggerExit"), 1);  // it was active for the first exit only
    // The zone moves while the car is still inactive, so an overlap remembered from before would
    // show as a third enter once the car returns.
    zone.GetTransform().SetPosition({0, 0, 50});
    car.SetActive(true);
    Steps(2);
    EXPECT_EQ(Rec(zone).Count("TriggerEnter"), 2);  // it came back far from the zone: nothing stale
}

// Destroys at once, from inside the callback: on a trigger the other object, on a solid contact
// its own. Receivers later in line for the same report would then be handed something that no
// longer exists, which is the situation the next test sets up.
class Destroyer : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        GetObject().GetWorld().DestroyImmediate(other.GetObject());
    }
    void OnCollisionEnter(const engine::Collision&) override { GetObject().GetWorld().DestroyImmediate(GetObject()); }
};

TEST_F(PhysicsContactTest, ReceiversMayDestroyDuringAReport) {
    // The trigger's first component destroys the car; the recorder after it must not see a dangling collider.
    engine::Object& zone = world.CreateObject("zone");
    zone.AddComponent<engine::BoxCollider>(Vector3{3, 3, 3}).SetIsTrigger(true);
    zone.AddComponent<Destroyer>();
    zone.AddComponent<Recorder>();
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car);
    // The car reference dangles once the steps have run, so only the handle may be asked whether
    // the object still lives.
    const engine::Handle<engine::Object> carHandle = car.GetHandle();
    Steps(3);
    EXPECT_FALSE(carHandle.Alive());
    EXPECT_EQ(Rec(zone).Count("TriggerEnter"), 0);
    EXPECT_EQ(Rec(zone).Count("TriggerExit"), 0);

    // A solid receiver that destroys itself once its partner (reported first) has heard of the contact.
    engine::Object& a = Box("a", {10, 0, 0});
    Body(a);
    // The boxes overlap by 0.1 m from the start, well away from the zone. After the steps b is
    // gone and its reference must not be used; the final count confirms that its collider left the
    // physics service as well.
    engine::Object& b = Box("b", {10, 0, 0.9f});
    b.AddComponent<Destroyer>();
    Body(b);
    Steps(3);
    EXPECT_EQ(Rec(a).Count("CollisionEnter"), 1);
    EXPECT_EQ(Rec(a).Count("CollisionExit"), 0);  // nothing left to name
    EXPECT_EQ(world.Service<engine::Physics>().ColliderCount(), 2u);  // zone and a
}

// Layers from the first the engine leaves to the game.
constexpr int kCar = engine::PhysicsLayers::kFirstGameLayer;
constexpr int kWall = kCar + 1;
constexpr int kPickup = kCar + 2;

TEST_F(PhysicsContactTest, LayersThatDoNotCollidePassThroughSilently) {
    engine::Object& car = Box("car", {0, 0, -2});
    car.SetLayer(kCar);
    Body(car, {0, 0, 10});
    engine::Object& block = Box("block", {0, 0, 0});
    block.SetLayer(kWall);
    engine::Object& bonus = Box("bonus", {0, 0, 2});
    bonus.SetLayer(kPickup);
    Col(bonus).SetIsTrigger(true);
    // An ignored pair yields neither contact nor trigger reports, and the setting holds in both
    // directions: set as car and wall, read back as wall and car.
    engine::Physics::IgnoreLayerCollision(kCar, kWall);
    engine::Physics::IgnoreLayerCollision(kCar, kPickup);
    EXPECT_TRUE(
        engine::Physics::GetIgnoreLayerCollision(kWall, kCar));
    Steps(40);
    EXPECT_TRUE(Rec(car).reports.empty());
    EXPECT_GT(car.GetTransform().Position().z, 5.0f);

    // Only the wall pair is switched back on. The rewound car meets the block after 1 m, about
    // five steps, and its count goes from zero to one.
    engine::Physics::IgnoreLayerCollision(kCar, kWall, false);
    car.GetTransform().SetPosition({0, 0, -2});
    car.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    Steps(20);
    EXPECT_EQ(Rec(car).Count("CollisionEnter"), 1);
}

TEST_F(PhysicsContactTest, ChildColliderOnItsOwnLayerIsFilteredChildByChild) {
    engine::Object& car = Box("car", {0, 0, -3});
    Body(car, {0, 0, 10});
    engine::Object& bumper = Box("bumper", {3, 0, -3}, Vector3::One(), &car);  // beside the car, part of its body
    bumper.SetLayer(kPickup);
    engine::Object& wall = Box("wall", {3, 0, 0});  // only in the bumper's way
    wall.SetLayer(kWall);
    // Filtering goes by the layer of the collider's own object, not by that of the body above it,
    // and no layer is set on the car itself. Had the bumper met the wall, the car would have been
    // stopped near z = -1, whereas free travel brings it to 3.
    engine::Physics::IgnoreLayerCollision(kPickup, kWall);
    Steps(30);
    EXPECT_EQ(Rec(wall).Count("CollisionEnter"), 0);
    EXPECT_GT(car.GetTransform().Position().z, 2.0f);  // nothing stopped it
}

}  // namespace
