#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Log.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using engine::Physics;
using engine::PhysicsLayers;
using engine::RaycastHit;
using engine::Vector3;
using physics_test::PhysicsFixture;

namespace {

class PhysicsQueryTest : public ::testing::Test, public PhysicsFixture {};

// Layers from the first the engine leaves to the game, named by the tests as a game names its own.
constexpr int kCar = PhysicsLayers::kFirstGameLayer;
constexpr int kWall = kCar + 1;
constexpr int kPickup = kCar + 2;

TEST_F(PhysicsQueryTest, LayerNamesAndMasks) {
    PhysicsLayers::RegisterName(kCar, "TestCar");
    PhysicsLayers::RegisterName(kWall, "TestWall");
    PhysicsLayers::RegisterName(kPickup, "TestPickup");
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    EXPECT_EQ(PhysicsLayers::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Water"), 4);
    EXPECT_EQ(PhysicsLayers::NameToLayer("UI"), 5);
    EXPECT_EQ(PhysicsLayers::NameToLayer("TestCar"), kCar);
    EXPECT_EQ(PhysicsLayers::NameToLayer("TestWall"), kWall);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Nope"), -1);
    EXPECT_EQ(PhysicsLayers::NameToLayer(""), -1);  // unnamed layers are not found by the empty name
    EXPECT_EQ(PhysicsLayers::LayerToName(kPickup), "TestPickup");
    EXPECT_EQ(PhysicsLayers::GetMask({"Ignore Raycast", "TestWall", "TestPickup", "TestCar"}),
              (1u << 2) | (1u << kCar) | (1u << kWall) | (1u << kPickup));
}

TEST_F(PhysicsQueryTest, OnlyTheGamesLayersTakeNamesAndALaterNameReplaces) {
    engine::LogCapture log;
    for (const int layer : {PhysicsLayers::kDefault, PhysicsLayers::kUI, 7, 32, -1}) {
        PhysicsLayers::RegisterName(layer, "Taken");
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5u);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Taken"), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(PhysicsLayers::kUI), "UI");

    PhysicsLayers::RegisterName(31, "First");
    PhysicsLayers::RegisterName(31, "Second");
    EXPECT_EQ(PhysicsLayers::NameToLayer("First"), -1);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Second"), 31);
}

TEST_F(PhysicsQueryTest, RayFindsTheNearestAndAllHitsInOrder) {
    Box("near", {0, 0, 5});
    Box("far", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(Vector3::Approximately(hit.point, {0, 0, 4.5f}, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}, 1e-3f));
    EXPECT_EQ(hit.GetRigidbody(), nullptr);

    const auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].GetCollider()->GetObject().Name(), "near");
    EXPECT_EQ(all[1].GetCollider()->GetObject().Name(), "far");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));   // too short
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));         // no direction
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));  // no distance
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));        // nothing behind
}

TEST_F(PhysicsQueryTest, RaysMeasureDistancesToLargeAndTiltedBoxesExactly) {
    // A slab the size of a stretch of road, flat and tilted: the hit is where the surface is, to the
    // millimetre, wherever along it the ray comes down.
    struct Case {
        float tilt;
        float x, z;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3.1f, 150.0f}, {0, -7.3f, -190.0f}, {30, 0.4f, 20.0f}, {60, 0.0f, -80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt * 1000 + c.z);
        PhysicsFixture f;
        engine::Object& slab = f.Box("slab", {}, {400, 1, 400});
        const engine::Quaternion tilt = engine::Quaternion::Euler(0, 0, c.tilt);
        slab.GetTransform().SetRotation(tilt);
        slab.GetTransform().SetPosition(tilt.Rotate({0, -0.5f, 0}));  // the top face through the origin
        const float surface = c.x * std::tan(c.tilt * 3.14159265f / 180.0f);
        for (float height : {1.0f, 1.03f, 2.5f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({c.x, surface + height, c.z}, {0, -1, 0}, hit, 10.0f));
            EXPECT_NEAR(hit.distance, height, 1e-3f);
        }
    }
}

TEST_F(PhysicsQueryTest, RaysMeetATurnedBoxOnItsFacesWithTheirNormals) {
    // A 4 x 2 x 6 box turned 30 degrees about y (a car at an angle), alone and as a body's shape: each ray
    // enters the face it points at, where that face is, with the face's outward normal; rays that pass the
    // corners, stop short or point away find nothing.
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 30, 0);
    const Vector3 centre{1, 0.5f, 20};
    const Vector3 right = turn.Rotate({1, 0, 0});
    const Vector3 front = turn.Rotate({0, 0, 1});
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 direction;
        float length;
        bool hits;
        float distance;  // when it hits
        Vector3 normal;
    };
    const Case cases[] = {
        {"back face head on", centre - front * 10.0f, front, 50.0f, true, 7.0f, -front},
        {"front face head on", centre + front * 10.0f, -front, 50.0f, true, 7.0f, front},
        {"side face head on", centre + right * 5.0f, -right, 50.0f, true, 3.0f, right},
        {"top from above", centre + Vector3{0, 5, 0}, {0, -1, 0}, 50.0f, true, 4.0f, {0, 1, 0}},
        {"bottom from below, off centre", centre + right * 1.5f + front * 2.5f - Vector3{0, 3, 0}, {0, 1, 0}, 50.0f,
         true, 2.0f, {0, -1, 0}},
        // Along world z, through the centre: the back face, 30 degrees off its normal.
        {"back face at an angle", centre - Vector3{0, 0, 10}, {0, 0, 1}, 50.0f, true,
         10.0f - 3.0f / std::cos(30.0f * 3.14159265f / 180.0f), -front},
        {"beside the corner", centre + right * 2.05f - front * 10.0f, front, 50.0f, false, 0, {}},
        {"above the top", centre + Vector3{0, 1.05f, 0} - front * 10.0f, front, 50.0f, false, 0, {}},
        {"stops short", centre - front * 10.0f, front, 6.9f, false, 0, {}},
        {"points away", centre - front * 10.0f, -front, 50.0f, false, 0, {}},
    };
    for (const bool asBody : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asBody ? " (body)" : ""));
            PhysicsFixture f;
            engine::Object& car = f.Box("car", centre, {4, 2, 6});
            car.GetTransform().SetRotation(turn);
            if (asBody) {
                f.Body(car);
            }
            f.Steps(1);
            RaycastHit hit;
            const bool found = Physics::Raycast(c.from, c.direction, hit, c.length);
            ASSERT_EQ(found, c.hits);
            if (!found) {
                continue;
            }
            EXPECT_EQ(hit.GetCollider(), &Col(car));
            EXPECT_EQ(hit.GetRigidbody() != nullptr, asBody);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_TRUE(Vector3::Approximately(hit.normal, c.normal, 1e-4f));
            EXPECT_TRUE(Vector3::Approximately(hit.point, c.from + c.direction.Normalized() * c.distance, 1e-3f));
        }
    }
}

TEST_F(PhysicsQueryTest, MasksAndTheTriggerSetting) {
    engine::Object& trigger = Box("trigger", {0, 0, 3});
    Col(trigger).SetIsTrigger(true);
    engine::Object& ignored = Box("ignored", {0, 0, 5});
    ignored.SetLayer(PhysicsLayers::kIgnoreRaycast);
    engine::Object& block = Box("block", {0, 0, 7});
    block.SetLayer(kWall);
    Box("wall", {0, 0, 9});

    struct Case {
        const char* name;
        std::uint32_t mask;
        bool hitTriggers;
        const char* expected;
    };
    EXPECT_FALSE(Physics::QueriesHitTriggers());
    const Case cases[] = {
        {"default mask skips triggers and Ignore Raycast", PhysicsLayers::kDefaultRaycastLayers, false, "block"},
        {"triggers asked for", PhysicsLayers::kDefaultRaycastLayers, true, "trigger"},
        {"all layers", PhysicsLayers::kAllLayers, false, "ignored"},
        {"blocks left out", ~(PhysicsLayers::Bit(PhysicsLayers::kIgnoreRaycast) | PhysicsLayers::Bit(kWall) |
                              PhysicsLayers::Bit(kPickup) | PhysicsLayers::Bit(kCar)),
         false, "wall"},
        {"only the car's layer", PhysicsLayers::Bit(kCar), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.GetCollider()->GetObject().Name(), c.expected);
        }
    }
}

TEST_F(PhysicsQueryTest, QueriesSeeTransformsWrittenSinceTheLastStep) {
    engine::Object& wall = Box("wall", {0, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    wall.GetTransform().SetPosition({0, 0, 50});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 49.5f, 0.02f);  // Bullet's convex ray test is good to about a centimetre
    Col(wall).SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

// Queries between steps take in only what changed; each kind of change that can move, resize or relayer a
// collider (its own transform, an ancestor's, its parent link, its layer, a body's pose) must still show.
TEST_F(PhysicsQueryTest, QueriesBetweenStepsSeeEveryKindOfChange) {
    engine::Object& holder = world.CreateObject("holder");
    engine::Object& wall = Box("wall", {0, 0, 5}, Vector3::One(), &holder);
    engine::Object& other = world.CreateObject("other");
    other.GetTransform().SetPosition({0, 0, 20});
    engine::Object& car = Box("car", {30, 0, 0});
    Body(car);
    Steps(1);
    const auto nearest = [](Vector3 from) -> std::string {
        RaycastHit hit;
        if (!Physics::Raycast(from, {0, 0, 1}, hit, 100.0f, PhysicsLayers::kDefaultRaycastLayers)) {
            return "nothing";
        }
        char distance[16];
        std::snprintf(distance, sizeof distance, "%.1f", hit.distance);  // to the decimetre
        return hit.GetCollider()->GetObject().Name() + "@" + distance;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 from;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {0, 0, 0}, "wall@4.5"},
        {"its own transform", [&] { wall.GetTransform().SetLocalPosition({0, 0, 8}); }, {0, 0, 0}, "wall@7.5"},
        {"its parent's transform", [&] { holder.GetTransform().SetPosition({0, 0, 2}); }, {0, 0, 0}, "wall@9.5"},
        {"its parent's scale", [&] { holder.GetTransform().SetLocalScale({1, 1, 4}); }, {0, 0, 0}, "wall@32.0"},
        {"a new parent", [&] { wall.SetParent(&other, false); }, {0, 0, 0}, "wall@27.5"},
        {"its layer", [&] { wall.SetLayer(PhysicsLayers::kIgnoreRaycast); }, {0, 0, 0}, "nothing"},
        {"its layer back", [&] { wall.SetLayer(PhysicsLayers::kDefault); }, {0, 0, 0}, "wall@27.5"},
        {"a body teleported", [&] { car.GetTransform().SetPosition({0, 0, 15}); }, {0, 0, 0}, "car@14.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(nearest(c.from), c.expected);
        EXPECT_EQ(nearest(c.from), c.expected);  // and again, with nothing changed in between
    }
}

// A query between steps takes in only the colliders and bodies whose transforms moved since the last sync
// (its own, an ancestor's or its parent), never the rest of the road; each moved one is found where it is now.
TEST_F(PhysicsQueryTest, QueriesBetweenStepsTakeInOnlyWhatMoved) {
    for (int i = 0; i < 20; ++i) {
        Box("post" + std::to_string(i), {static_cast<float>(10 + 3 * i), 0, 40});
    }
    engine::Object& holder = world.CreateObject("holder");
    Box("sign", {0, 0, 0}, Vector3::One(), &holder);
    engine::Object& gantry = world.CreateObject("gantry");
    engine::Object& car = Box("car", {-20, 0, 0});
    Body(car, {0, 0, 10});
    engine::Object& sensor = Box("sensor", {-20, 0, 3}, Vector3::One(), &car);
    Col(sensor).SetIsTrigger(true);
    Steps(1);
    Physics& physics = world.Service<Physics>();
    const auto hitAt = [](Vector3 from, Vector3 direction) -> std::string {
        RaycastHit hit;
        if (!Physics::Raycast(from, direction, hit, 100.0f)) {
            return "nothing";
        }
        char distance[16];
        std::snprintf(distance, sizeof distance, "%.1f", hit.distance);
        return hit.GetCollider()->GetObject().Name() + "@" + distance;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 from;
        Vector3 direction;
        std::string expected;
        std::uint64_t takenIn;  // records a query's sync looks at again
    };
    const Case cases[] = {
        {"nothing moved", [] {}, {13, 0, 0}, {0, 0, 1}, "post1@39.5", 0},
        {"one post moved", [&] { world.Find("post1")->GetTransform().SetPosition({13, 0, 20}); }, {13, 0, 0},
         {0, 0, 1}, "post1@19.5", 1},
        {"moved several times", [&] {
             for (int z = 21; z <= 25; ++z) {
                 world.Find("post1")->GetTransform().SetPosition({13, 0, static_cast<float>(z)});
             }
         }, {13, 0, 0}, {0, 0, 1}, "post1@24.5", 1},
        {"a child moved by its parent", [&] { holder.GetTransform().SetPosition({-5, 0, 10}); }, {-5, 0, 0},
         {0, 0, 1}, "sign@9.5", 1},
        {"a child put under a new parent", [&] { holder.GetTransform().GetChild(0).GetObject().SetParent(&gantry); },
         {-5, 0, 0}, {0, 0, 1}, "sign@9.5", 1},
        {"that new parent moved", [&] { gantry.GetTransform().SetPosition({0, 0, 5}); }, {-5, 0, 0}, {0, 0, 1},
         "sign@14.5", 1},
        {"the old parent moved", [&] { holder.GetTransform().SetPosition({50, 0, 0}); }, {-5, 0, 0}, {0, 0, 1},
         "sign@14.5", 0},
        // The step moved the car; its own collider went with the body, its trigger follows at the next sync.
        {"a step drove the car", [&] { Steps(1); }, {-20, 0, -10}, {0, 0, 1}, "car@9.9", 1},
        {"the car teleported", [&] { car.GetTransform().SetPosition({-30, 0, 0}); }, {-30, 0, -10}, {0, 0, 1},
         "car@9.5", 3},  // the body, its collider and its trigger
    };
    (void)Physics::Raycast({0, 0, 0}, {0, 0, 1});  // the trigger on the car follows it after the first step
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::uint64_t before = physics.ReportedMoveCount();
        EXPECT_EQ(hitAt(c.from, c.direction), c.expected);
        EXPECT_EQ(physics.ReportedMoveCount() - before, c.takenIn);
        EXPECT_EQ(hitAt(c.from, c.direction), c.expected);  // and nothing again while nothing moves
        EXPECT_EQ(physics.ReportedMoveCount() - before, c.takenIn);
    }
}

// The forms that fill the caller's storage: the nearest hits in order, as many as fit.
TEST_F(PhysicsQueryTest, RaycastIntoTheCallersStorage) {
    for (int z : {4, 8, 12}) {
        Box("box" + std::to_string(z), {0, 0, static_cast<float>(z)});
    }
    std::vector<RaycastHit> all(7);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all), 3u);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].GetCollider()->GetObject().Name(), "box12");
    RaycastHit two[2];
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, two), 2u);
    EXPECT_EQ(two[0].GetCollider()->GetObject().Name(), "box4");
    EXPECT_EQ(two[1].GetCollider()->GetObject().Name(), "box8");
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, -1}, two), 0u);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}, all), 0u);
    EXPECT_TRUE(all.empty());
}

TEST_F(PhysicsQueryTest, RayHitsAChildColliderOfABody) {
    engine::Object& car = Box("car", {0, 0, 0});
    Body(car);
    engine::Object& roof = Box("roof", {0, 2, 0}, {1, 1, 1}, &car);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider(), &Col(roof));
    EXPECT_EQ(hit.GetRigidbody(), car.GetComponent<engine::Rigidbody>());
    EXPECT_EQ(hit.GetTransform(), &car.GetTransform());
    // The ray's result may be kept; it reads as empty once the collider is gone.
    world.DestroyImmediate(roof);
    EXPECT_EQ(hit.GetCollider(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 2, -10}, {0, 0, 1}));
}

TEST_F(PhysicsQueryTest, SweepsHitAheadAndCountWhatTheyStartIn) {
    Box("ahead", {0, 0, 10});
    engine::Object& beside = Box("beside", {2, 0, 0});
    beside.SetLayer(kWall);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "ahead");
    EXPECT_NEAR(hit.distance, 8.5f, 0.05f);  // the sphere's front touches the box's face at 9.5
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit, 8.0f));

    // Starting inside "beside": hit at once, unless its layer is masked out.
    ASSERT_TRUE(Physics::SphereCast({1, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "beside");
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}));
    ASSERT_TRUE(Physics::SphereCast({1, 0, 0}, 1.0f, {0, 0, 1}, hit, Physics::kInfinity,
                                    ~PhysicsLayers::Bit(kWall)));
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "ahead");

    // A capsule lying across the road, swept forward: its end reaches "beside" only when it is wide enough.
    ASSERT_TRUE(Physics::CapsuleCast({-0.8f, 0, -5}, {0.8f, 0, -5}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "ahead");
    EXPECT_NEAR(hit.distance, 14.0f, 0.05f);
    ASSERT_TRUE(Physics::CapsuleCast({-1, 0, -3}, {1.6f, 0, -3}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider()->GetObject().Name(), "beside");
    EXPECT_NEAR(hit.distance, 2.0f, 0.05f);
}

TEST_F(PhysicsQueryTest, SweepsIgnoreTriggersUnlessAsked) {
    engine::Object& zone = world.CreateObject("zone");
    zone.GetTransform().SetPosition({0, 0, 4});
    zone.AddComponent<engine::SphereCollider>(1.0f).SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10.0f));
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 2.5f, 0.05f);
}

TEST_F(PhysicsQueryTest, ScaledAndRotatedShapesHaveTheirWorldSize) {
    engine::Object& post = world.CreateObject("post");
    post.GetTransform().SetPosition({0, 0, 10});
    post.GetTransform().SetLocalScale({2, 2, 2});
    post.GetTransform().SetEulerAngles({0, 0, 90});  // a capsule along y, now lying along x
    post.AddComponent<engine::CapsuleCollider>(0.5f, 4.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2.5f, 0, 0}, {0, 0, 1}, hit));  // 8 m long: its body runs to x = 3
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);                       // and it is 2 m thick
    EXPECT_FALSE(Physics::Raycast({4.2f, 0, 0}, {0, 0, 1}));
    const engine::Collider::Bounds b = Col(post).GetBounds();
    EXPECT_NEAR(b.extents.x, 4.0f, 1e-3f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-3f);
}

}  // namespace
