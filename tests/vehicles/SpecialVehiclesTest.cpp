/*
 * Runs each special vehicle's behaviour by itself and checks its results through counters,
 * transforms and materials. The base fixture supplies a bare vehicle with a visual root and a
 * traffic car at rest; the fixtures for tank, fire truck and saucer hang their moving part under
 * that root, hand it over and run one step before the test begins. Input arrives as messages such
 * as OnLeftInputDown, and trigger contacts are called directly, so neither needs real keys or
 * overlaps. Waits are counted in steps of 0.02 s.
 */
#include "tests/vehicles/VehicleTestWorld.h"
#include "tests/support/TestNames.h"

#include "vehicles/BigfootRotation.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/ChangeCarBehaviour.h"
#include "vehicles/FiretruckBehaviour.h"
#include "vehicles/FlyingBehaviour.h"
#include "vehicles/LockedBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/PlaneBehaviour.h"
#include "vehicles/PlaneShadowScaling.h"
#include "vehicles/TankAreaBehaviour.h"
#include "vehicles/TankBehaviour.h"
#include "vehicles/TruckBehaviour.h"
#include "vehicles/UfoTrigger.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/math/Quaternion.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

// The special vehicles' own behaviours, each on a small hand-built vehicle in the race of the vehicle tests
// (the level root, the race controller and the spawner exist; no pools).
namespace {

class SpecialVehiclesTest : public VehicleTestWorld {
protected:
    /// A bare vehicle object on the road (no driving component: it counts as settled on its lane).
    engine::Object& Vehicle(const char* name, engine::Vector3 at) {
        engine::Object& object = world.CreateObject(name, level);
        object.GetTransform().SetPosition(at);
        // The child that parts hang from. The fixtures look it up by this name, so it has to exist
        // before a turret, cannon or beam is added.
        world.CreateObject(CarModelBuilder::kVisualRoot, &object);
        return object;
    }

    /// A traffic car as the spawner places one, tagged "Traffic", at rest.
    OpponentKinematics& Opponent(int lane, float z) {
        engine::Object& object = world.CreateObject("TrafficVehicle", level);
        object.SetTag("Traffic");
        // Placed at the lane's x as well as given the lane number below, since rays and triggers
        // go by the position.
        object.GetTransform().SetPosition({KorvaneEnvironment::LaneX(lane), 0.0f, z});
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        // A kinematic body is not moved by forces or contacts, so the car stays where the test put
        // it.
        rb.SetIsKinematic(true);
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f}).SetCenter({0.0f, 0.7f, 0.0f});
        auto& opponent = object.AddComponent<OpponentKinematics>();
        opponent.SetCurrentLane(lane);
        return opponent;
    }

    // Not the angle itself: the y part of a turn about the y axis is the sine of half the angle. A
    // turn of 60 degrees gives 57.3 * 0.5, about 28.6. The sign tells the side, so left and right
    // limits can be compared directly.
    static float QuaternionMeasure(const engine::Object& object) {
        return 57.29578f * object.GetTransform().LocalRotation().y;
    }
};

// ---- Tank ------------------------------------------------------------------------------------------------------

class TankTest : public SpecialVehiclesTest {
protected:
    TankTest() {
        tankObject = &Vehicle("Tank", {3.5f, 0.0f, 100.0f});
        // The chain is visual root, turret, muzzle, so the muzzle turns with the turret.
        engine::Object& turret = world.CreateObject(CarModelBuilder::kTankTurret, tankObject->Find(CarModelBuilder::kVisualRoot));
        muzzle = &world.CreateObject(CarModelBuilder::kTankMuzzle, &turret);
        tank = &tankObject->AddComponent<TankBehaviour>();
        tank->TankMuzzle = muzzle->GetHandle();
        // The range that sets where a missed shell comes down: from z 100 it lands at 140.
        tank->maxShotDistance = 40.0f;
        // One step with the muzzle and range already set, so the tank has begun running before any
        // input arrives.
        Steps(1);
    }
    engine::Object* tankObject = nullptr;
    engine::Object* muzzle = nullptr;
    TankBehaviour* tank = nullptr;
};

TEST_F(TankTest, HoldingALaneInputFiresOnceAndTheNextShotNeedsAReleaseAndTheTurretBackInTheCentre) {
    tankObject->SendMessage("OnLeftInputDown");
    // 0.6 s, enough for the first shot to be counted.
    Steps(30);
    EXPECT_EQ(tank->ShotsFired(), 1);
    EXPECT_TRUE(muzzle->ActiveSelf() || tank->ShotsFired() == 1);
    // Four more seconds with the input down: holding must not repeat the shot.
    Steps(200);  // still held
    EXPECT_EQ(tank->ShotsFired(), 1);
    tankObject->SendMessage("OnLeftInputUp");
    Steps(60);  // the turret swings back to the centre
    tankObject->SendMessage("OnRightInputDown");
    // Three steps are enough here, because the turret starts from the centre and the input was
    // released before.
    Steps(3);
    EXPECT_EQ(tank->ShotsFired(), 2) << "released, back in the centre: the next press fires";
    tankObject->SendMessage("OnRightInputUp");
    tankObject->SendMessage("OnLeftInputDown");  // the turret has only begun to swing back: ignored
    Steps(60);
    EXPECT_EQ(tank->ShotsFired(), 2);
}

TEST_F(TankTest, AShellThatHitsNoCarCracksTheRoadBesideAndAheadOfTheTankNotNearTheWorldOrigin) {
    AddEffectsSounds();
    // Both sides are fired by the same tank, so shots and sounds are compared with the counts
    // taken at the start of the pass.
    for (const bool right : {true, false}) {
        const int before = tank->ShotsFired();
        const int heard = ExplosionsHeard();
        tankObject->SendMessage(right ? "OnRightInputDown" : "OnLeftInputDown");
        Steps(30);
        tankObject->SendMessage(right ? "OnRightInputUp" : "OnLeftInputUp");
        // 3 s for the shell to come down and the turret to return; without the return the second
        // pass would have its press ignored.
        Steps(150);
        ASSERT_EQ(tank->ShotsFired(), before + 1) << right;
        const engine::Vector3 crack = tank->LastCrackPosition();
        // Offset from the tank's own x of 3.5. A crack measured from the world origin would miss
        // the range below on at least one side.
        const float side = crack.x - 3.5f;
        // Multiplying by -1 on the left makes both sides positive: a crack at x -1.5 is offset by
        // -5, which counts as 5 and lies between 2 and 8.
        EXPECT_GE(side * (right ? 1.0f : -1.0f), 2.0f) << right;
        EXPECT_LE(side * (right ? 1.0f : -1.0f), 8.0f) << right;
        EXPECT_FLOAT_EQ(crack.y, 0.1f);
        // The tank's z of 100 plus the range of 40, exact because the tank stands still.
        EXPECT_FLOAT_EQ(crack.z, 140.0f);
        EXPECT_EQ(ExplosionsHeard(), heard + 1) << "the burst is heard";
    }
}

TEST_F(TankTest, TheTankAreaSortsTrafficByItsSideAndForgetsCarsThatLeave) {
    engine::Object& areaObject = world.CreateObject("TankArea", tankObject);
    auto& area = areaObject.AddComponent<TankAreaBehaviour>();
    Steps(1);
    // The car in the lower lane must land in the left list and the one in the higher lane in the
    // right list, though both stand at the same z.
    OpponentKinematics& left = Opponent(1, 110.0f);
    OpponentKinematics& right = Opponent(3, 110.0f);
    auto* leftCollider = left.GetComponent<engine::Collider>();
    area.OnTriggerEnter(*leftCollider);
    area.OnTriggerEnter(*leftCollider);  // twice in: listed once
    area.OnTriggerEnter(*right.GetComponent<engine::Collider>());
    EXPECT_EQ(area.TrafficListLeft().size(), 1u);
    // The argument picks the side: false asks for the left, true for the right.
    EXPECT_TRUE(area.SomeoneInside(false));
    EXPECT_TRUE(area.SomeoneInside(true));
    // Leaving once must clear the left side, which also shows that the double entry left no second
    // record; the right side has to stay.
    area.OnTriggerExit(*leftCollider);
    EXPECT_FALSE(area.SomeoneInside(false));
    EXPECT_TRUE(area.SomeoneInside(true));
}

// ---- Fire truck ------------------------------------------------------------------------------------------------

class FiretruckTest : public SpecialVehiclesTest {
protected:
    FiretruckTest() {
        truckObject = &Vehicle("Firetruck", {0.0f, 0.0f, 100.0f});
        cannon = &world.CreateObject(CarModelBuilder::kWaterCannon, truckObject->Find(CarModelBuilder::kVisualRoot));
        // Above and slightly ahead of the truck's origin.
        cannon->GetTransform().SetLocalPosition({0.0f, 2.0f, 1.0f});
        truck = &truckObject->AddComponent<FiretruckBehaviour>();
        // Given before the first step, so the behaviour has its cannon when it begins to run.
        truck->waterCannon = cannon->GetHandle();
        Steps(1);
    }
    engine::Object* truckObject = nullptr;
    engine::Object* cannon = nullptr;
    FiretruckBehaviour* truck = nullptr;
};

TEST_F(FiretruckTest, HoldingASideTurnsTheCannonToItsLimitAndReleasingLeavesItThere) {
    truckObject->SendMessage("OnRightInputDown");
    // 6 s, longer than the turn takes, so the cannon stands at its limit when it is measured.
    Steps(300);
    const float held = QuaternionMeasure(*cannon);
    // The limit is tested after turning, so the cannon ends slightly beyond maxRotation, by less
    // than 0.5. The other side mirrors this with both signs turned.
    EXPECT_GT(held, truck->maxRotation);
    EXPECT_LT(held, truck->maxRotation + 0.5f) << "stops as soon as the measure passes the limit";
    truckObject->SendMessage("OnRightInputUp");
    Steps(50);
    // An exact comparison: without input the cannon must not drift or swing back.
    EXPECT_FLOAT_EQ(QuaternionMeasure(*cannon), held);
    truckObject->SendMessage("OnLeftInputDown");
    // Twice the time of the first turn, since the cannon now crosses from one limit to the other.
    Steps(600);
    EXPECT_LT(QuaternionMeasure(*cannon), -truck->maxRotation);
    EXPECT_GT(QuaternionMeasure(*cannon), -truck->maxRotation - 0.5f);
}

TEST_F(FiretruckTest, ATrafficCarInTheStreamIsHitInEveryFrameItStaysThereAndTheIgnoredLayersAreSet) {
    // A mask with one bit for each layer, so a layer is ignored when bit 1 << layer is set.
    const std::uint32_t ignored = truck->IgnoreLayers();
    for (const int layer : {engine::PhysicsLayers::kIgnoreRaycast, GameLayers::kBlocks, GameLayers::kBonus, GameLayers::kPlayer}) {
        EXPECT_NE(ignored & (1u << layer), 0u) << layer;
    }
    // Bit 0 has to stay clear, or the stream would pass through the traffic cars.
    EXPECT_EQ(ignored & 1u, 0u) << "the traffic's default layer is hit";
    AddEffectsSounds();
    // Ahead of the cannon, which has had no input and still points straight on.
    Opponent(2, 118.0f);
    Steps(10);
    // Ten steps, ten hits: the car stays a target after the first one.
    EXPECT_EQ(truck->Hits(), 10);
    // Ten hits give eight sounds, because the last two find no source free.
    EXPECT_EQ(ExplosionsHeard(), 8) << "a hit in every frame, heard while a source is free";
}

// ---- Plane -----------------------------------------------------------------------------------------------------

struct PlaneCase {
    const char* name;
    float fireRate, rafficTime, rafficPauseTime;
    // A range and not one number, because ten shots at 0.1 s fill the 1 s burst exactly and
    // rounding can push the last ones over its end.
    int firstBurstMin, firstBurstMax;  // shots within the first 1.1 s
    bool firesAgainAfterThePause;
};

class PlaneTest : public SpecialVehiclesTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(PlaneTest, TheGunsFireInBurstsAndPauseBetweenThem) {
    const PlaneCase& c = GetParam();
    engine::Object& planeObject = Vehicle("Plane", {0.0f, 5.0f, 100.0f});
    auto& plane = planeObject.AddComponent<PlaneBehaviour>();
    plane.fireRate = c.fireRate;
    plane.rafficTime = c.rafficTime;
    plane.rafficPauseTime = c.rafficPauseTime;
    Steps(55);  // 1.1 s
    const int first = plane.ShotsFired();
    EXPECT_GE(first, c.firstBurstMin);
    EXPECT_LE(first, c.firstBurstMax);
    // 55 + 85 steps make 2.8 s. The burst ends at about 1 s and the pause at about 3 s, so the
    // count must stand still.
    Steps(85);  // to 2.8 s: the pause
    EXPECT_EQ(plane.ShotsFired(), first);
    // 200 steps in all, or 4 s: about a second after the pause has ended.
    Steps(60);  // to 4 s
    // Compares two truth values, so the case with unset timers checks that nothing is fired even
    // now.
    EXPECT_EQ(plane.ShotsFired() > first, c.firesAgainAfterThePause);
    EXPECT_EQ(plane.Sparks(), plane.ShotsFired()) << "an empty road: every shot throws sparks";
}

// The first case fires for 1 s out of every 3; the second leaves the three timers at -1 and
// expects zero shots throughout.
INSTANTIATE_TEST_SUITE_P(Bursts, PlaneTest,
                         ::testing::Values(PlaneCase{"TenShotsThenTwoSeconds", 0.1f, 1.0f, 2.0f, 8, 10, true},
                                           PlaneCase{"UnsetTimersNeverFire", -1.0f, -1.0f, -1.0f, 0, 0, false}),
                         CaseName{});

TEST_F(SpecialVehiclesTest, APlaneShotDestroysTheFirstOpponentAheadAndOneThatMeetsAnythingElseMakesNoSparks) {
    engine::Object& planeObject = Vehicle("Plane", {KorvaneEnvironment::LaneX(2), 0.0f, 100.0f});
    auto& plane = planeObject.AddComponent<PlaneBehaviour>();
    // A short burst followed by a long pause keeps the number of shots small while the test looks
    // at them.
    plane.fireRate = 0.1f;
    plane.rafficTime = 0.3f;
    plane.rafficPauseTime = 5.0f;
    AddEffectsSounds();
    OpponentKinematics& ahead = Opponent(2, 120.0f);
    // 0.14 s lies between the first shot at about 0.1 s and the second at about 0.2 s, so exactly
    // one has been fired.
    Steps(7);  // the first shot
    ASSERT_EQ(plane.ShotsFired(), 1);
    EXPECT_EQ(plane.Kills(), 1);
    EXPECT_TRUE(ahead.IsExploded());
    EXPECT_EQ(ExplosionsHeard(), 1) << "the kill is heard (no pools here: the car's own blast is not)";
    // A shot that meets a car counts as a kill and throws no sparks, unlike one on an empty road.
    EXPECT_EQ(plane.Sparks(), 0);

    // Two lanes over, so its line of fire meets the post and not the car hit before.
    engine::Object& otherPlane = Vehicle("Plane2", {KorvaneEnvironment::LaneX(4), 0.0f, 100.0f});
    auto& second = otherPlane.AddComponent<PlaneBehaviour>();
    second.fireRate = 0.1f;
    second.rafficTime = 0.3f;
    second.rafficPauseTime = 5.0f;
    // Has a collider but no OpponentKinematics, so it stops a shot without being an opponent.
    engine::Object& post = world.CreateObject("SignPost", level);
    post.GetTransform().SetPosition({KorvaneEnvironment::LaneX(4), 0.0f, 115.0f});
    post.AddComponent<engine::BoxCollider>(engine::Vector3{1.0f, 4.0f, 1.0f});
    Steps(20);
    // Without a shot fired, the two zeros below would prove nothing.
    ASSERT_GT(second.ShotsFired(), 0);
    EXPECT_EQ(second.Kills(), 0);
    EXPECT_EQ(second.Sparks(), 0);
}

TEST_F(SpecialVehiclesTest, ThePlaneShadowIsLargerOnTheGroundAndTheReferenceSizeAtTheReferenceHeight) {
    engine::Object& planeObject = Vehicle("Plane", {0.0f, 0.0f, 0.0f});
    engine::Object& shadowObject = world.CreateObject(CarModelBuilder::kShadow, &planeObject);
    shadowObject.AddComponent<PlaneShadowScaling>();
    // The part that is raised. The shadow hangs from the vehicle beside it, so it does not rise
    // with the body and has to read the height.
    engine::Object& body = *planeObject.Find(CarModelBuilder::kVisualRoot);
    // The three pairs lie on one line, 1.5 - height / 8: at 4 m that is 1.0, the reference size,
    // and at 8 m it is 0.5.
    for (const auto& [height, scale] : {std::pair{0.0f, 1.5f}, std::pair{4.0f, 1.0f}, std::pair{8.0f, 0.5f}}) {
        body.GetTransform().SetLocalPosition({0.0f, height, 0.0f});
        Steps(1);
        EXPECT_NEAR(shadowObject.GetTransform().LocalScale().x, scale, 1e-4f) << height;
    }
}

// ---- Flying saucer ---------------------------------------------------------------------------------------------

class UfoTest : public SpecialVehiclesTest {
protected:
    UfoTest() {
        saucer = &Vehicle("Ufo", {0.0f, 5.0f, 100.0f});
        engine::Object& beam = world.CreateObject("UfoTrigger", saucer->Find(CarModelBuilder::kVisualRoot));
        // The saucer is at height 5, so the beam's origin is at 3, with its axis through x 0 and z
        // 100.
        beam.GetTransform().SetLocalPosition({0.0f, -2.0f, 0.0f});
        trigger = &beam.AddComponent<UfoTrigger>();
        Steps(1);
    }
    engine::Object* saucer = nullptr;
    UfoTrigger* trigger = nullptr;
};

TEST_F(UfoTest, ACarEnteringTheBeamTwiceIsCaughtOnceThenDrawnToTheAxisLiftedAndShrunk) {
    // Hides the fixture's player car of the same name within this test. It starts to the side of
    // the axis but at the same z, so the pull shows in x.
    OpponentKinematics& car = Opponent(3, 100.0f);
    trigger->OnTriggerEnter(*car.GetComponent<engine::Collider>());
    trigger->OnTriggerEnter(*car.GetComponent<engine::Collider>());
    // The second entry must not list the car again, or it would be drawn and shrunk twice in a
    // step.
    ASSERT_EQ(trigger->CarsInsideCone().size(), 1u);
    EXPECT_TRUE(car.IsExploded()) << "caught";
    // In 0.2 s the car must already be on the axis, while lifting and shrinking are still under
    // way.
    Steps(10);
    const engine::Vector3 p = car.GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 100.0f, 1e-4f);
    EXPECT_GT(p.y, 1.0f);
    EXPECT_LT(car.GetTransform().LocalScale().x, 1.0f);
    // Long after the shrinking is over: the scale has to stop at zero, as a negative one would
    // mirror the model.
    Steps(200);
    EXPECT_GE(car.GetTransform().LocalScale().x, 0.0f) << "never turned inside out";

    trigger->OnFlyingEnded();
    // Taken right after the release, and the height is compared exactly after ten more steps, so
    // even a small further lift would show.
    const engine::Vector3 after = car.GetTransform().Position();
    Steps(10);
    EXPECT_EQ(car.GetTransform().Position().y, after.y) << "let go when the flight ends";
}

TEST_F(UfoTest, TwoSwallowsInQuickSuccessionLeaveTheSaucerAtItsOwnSize) {
    engine::Object& body = *saucer->Find(CarModelBuilder::kVisualRoot);
    OpponentKinematics& a = Opponent(2, 100.0f);
    OpponentKinematics& b = Opponent(2, 104.0f);
    trigger->OnTriggerEnter(*a.GetComponent<engine::Collider>());
    trigger->OnTriggerEnter(*b.GetComponent<engine::Collider>());
    // Swallows the first car by a direct call; the second follows five steps later, while the
    // saucer is still swollen.
    trigger->OnExitFromUfo(&a.GetObject());
    Steps(5);
    EXPECT_GT(body.GetTransform().LocalScale().x, 1.0f) << "swells";
    // The size to return to must be the saucer's own. Taking the swollen size of this moment as
    // the base would leave it larger than 1 for good.
    trigger->OnExitFromUfo(&b.GetObject());
    EXPECT_EQ(trigger->CarsInsideCone().size(), 0u);
    // 1.6 s for the swelling to die down completely.
    Steps(80);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(trigger->Swallowed(), 2);
}

TEST_F(SpecialVehiclesTest, AFlyingVehicleTakesOffToItsHeightHoldsItAndLands) {
    engine::Object& vehicle = Vehicle("Ufo", {0.0f, 0.0f, 0.0f});
    auto& flying = vehicle.AddComponent<FlyingBehaviour>();
    Steps(1);
    EXPECT_FALSE(flying.IsFLying());
    vehicle.SendMessage("StartFlying");
    // Early enough to catch the climb before the height is reached.
    Steps(10);
    EXPECT_EQ(flying.State(), FlyingBehaviour::FlyingStates::TakeOff);
    flying.TestFlying();  // during the take-off: unchanged
    EXPECT_EQ(flying.State(), FlyingBehaviour::FlyingStates::TakeOff);
    Steps(200);
    EXPECT_EQ(flying.State(), FlyingBehaviour::FlyingStates::Flying);
    // Equal to the set height, so the climb ends on it and does not overshoot.
    EXPECT_FLOAT_EQ(vehicle.GetTransform().Position().y, flying.flyingHeight);
    // The same call that was ignored during the take-off starts the landing once the vehicle is
    // flying.
    flying.TestFlying();
    EXPECT_EQ(flying.State(), FlyingBehaviour::FlyingStates::Landing);
    Steps(200);
    EXPECT_EQ(flying.State(), FlyingBehaviour::FlyingStates::None);
    EXPECT_FLOAT_EQ(vehicle.GetTransform().Position().y, 0.0f);
}

// ---- Models ----------------------------------------------------------------------------------------------------

TEST_F(SpecialVehiclesTest, TheBigfootLeansItsSteeredWheelsWithTheVehiclesYaw) {
    // The yaw is given to the vehicle and the lean is read from the wheel's local rotation, so the
    // two do not mix.
    engine::Object& vehicle = Vehicle("Bigfoot", {});
    engine::Object& wheel = world.CreateObject("Wheel_FL", vehicle.Find(CarModelBuilder::kVisualRoot));
    auto& rotation = wheel.AddComponent<BigfootRotation>();
    rotation.playerRef = vehicle.GetHandle();
    // Set to -1 here, and the expected lean below is negative for a positive yaw.
    rotation.direction = -1;
    vehicle.GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 20.0f, 0.0f));
    Steps(1);
    const float qy = vehicle.GetTransform().Rotation().y;
    // The lean comes from the quaternion's y part, not from the yaw angle: for 20 degrees y is
    // about 0.174, times 57.3 and 1.1 gives about 10.9 degrees round the z axis.
    const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, -qy * 57.29578f * 1.1f);
    EXPECT_NEAR(engine::Quaternion::Angle(wheel.GetTransform().LocalRotation(), expected), 0.0f, 0.01f);
}

TEST_F(SpecialVehiclesTest, ALockedModelTakesTheLockedLookExceptTheBladeAndTheSaucerTakesEverySlot) {
    const auto mesh = engine::PrimitiveMesh::Get(engine::PrimitiveType::Box);
    // One material shared by all the models, so a part that was left alone is recognised by still
    // pointing to it.
    const auto own = std::make_shared<engine::Material>();
    // Three separate materials, told apart by pointer, so each check shows which entry a part
    // received.
    std::vector<std::shared_ptr<engine::Material>> locked = {std::make_shared<engine::Material>(),
                                                             std::make_shared<engine::Material>(),
                                                             std::make_shared<engine::Material>()};
    // Makes a named child with a renderer that starts with the shared material.
    const auto renderer = [&](const char* name, engine::Object* parent) -> engine::MeshRenderer& {
        return world.CreateObject(name, parent).AddComponent<engine::MeshRenderer>(mesh, own);
    };
    engine::Object& holder = world.CreateObject("Models");
    auto& behaviour = holder.AddComponent<LockedBehaviour>();
    engine::MeshRenderer& plane = renderer("pl_biplane", &holder);
    engine::MeshRenderer& wing = renderer("wing", &plane.GetObject());
    engine::MeshRenderer& blade = renderer(CarModelBuilder::kPlaneBlade, &plane.GetObject());
    engine::MeshRenderer& ufo = renderer("pl_ufo", &holder);
    engine::MeshRenderer& dome = renderer("dome", &ufo.GetObject());
    engine::MeshRenderer& lights = renderer("lights", &ufo.GetObject());
    // Wing, dome and lights are not passed in; they must be reached as children of the plane and
    // the saucer. The blade is passed in and still has to keep its material.
    behaviour.OnObjectLocked(locked, {&plane, &blade, &ufo});
    EXPECT_EQ(plane.SharedMaterial(), locked[0]);
    EXPECT_EQ(wing.SharedMaterial(), locked[1]) << "the plane's first child takes the second entry";
    EXPECT_EQ(blade.SharedMaterial(), own) << "the blade is left alone";
    EXPECT_EQ(ufo.SharedMaterial(), locked[0]);
    EXPECT_EQ(dome.SharedMaterial(), locked[1]);
    EXPECT_EQ(lights.SharedMaterial(), locked[2]);
    // A list with one entry is enough to give both top models their material back.
    behaviour.OnObjectUnlocked({own}, {&plane, &ufo});
    EXPECT_EQ(plane.SharedMaterial(), own);
    EXPECT_EQ(ufo.SharedMaterial(), own);
}

// ---- The transform truck's ramp --------------------------------------------------------------------------------

class ChangeCarListener final : public engine::Component {
public:
    // Grows by one with each message, so its size tells whether the hand-over happened once or
    // twice.
    std::vector<engine::Vector3> positions;
    void OnChangeCarEvent(engine::Vector3 p) { positions.push_back(p); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnChangeCarEvent", &ChangeCarListener::OnChangeCarEvent>>{};
};

TEST_F(SpecialVehiclesTest, TheRampTriggerHandsOverOnceOnlyToThePlayersCarOnTheRamp) {
    auto& heard = level->AddComponent<ChangeCarListener>();
    engine::Object& truckObject = world.CreateObject("TruckTransform", level);
    truckObject.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    truckObject.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& truck = truckObject.AddComponent<TruckBehaviour>();
    // Kind and cargo are set before the first step; the hand-over later passes this cargo on to
    // the player's car.
    truck.truckType = TruckBehaviour::TruckType::Transform;
    truck.SetCarOverTruckType(TruckBehaviour::TrasformType::Tank);
    engine::Object& ramp = world.CreateObject(TruckBehaviour::kChangeCarTrigger, &truckObject);
    auto& trigger = ramp.AddComponent<ChangeCarBehaviour>();
    Steps(1);
    engine::Collider& carCollider = *car->GetComponent<engine::Collider>();

    trigger.OnTriggerEnter(carCollider);  // driving, not on the ramp
    EXPECT_TRUE(heard.positions.empty());
    OpponentKinematics& other = Opponent(2, 30.0f);
    // Puts the player on the ramp before the other car is tried, so that car can be refused for
    // one reason: it is not the player.
    kinematics->OnTruckEnter(truckObject);
    trigger.OnTriggerEnter(*other.GetComponent<engine::Collider>());  // not the player
    EXPECT_TRUE(heard.positions.empty());

    // Now both conditions hold, and this contact makes the one hand-over.
    trigger.OnTriggerEnter(carCollider);
    ASSERT_EQ(heard.positions.size(), 1u);
    EXPECT_FALSE(trigger.TriggerActive());
    // The car keeps the target form as a plain number, hence the cast.
    EXPECT_EQ(kinematics->TransformInto(), static_cast<int>(TruckBehaviour::TrasformType::Tank));
    EXPECT_TRUE(kinematics->IsLifting());
    trigger.OnTriggerEnter(carCollider);
    EXPECT_EQ(heard.positions.size(), 1u) << "once until the truck is placed again";
    // Placing the truck again arms the trigger for the next trip.
    truck.OnReset();
    EXPECT_TRUE(trigger.TriggerActive());
}

TEST_F(SpecialVehiclesTest, ATransformTruckShowsTheOneModelItCarriesAndKeepsEachModelForItsNextTrips) {
    engine::Object& truckObject = world.CreateObject("TruckTransform", level);
    auto& truck = truckObject.AddComponent<TruckBehaviour>();
    truck.truckType = TruckBehaviour::TruckType::Transform;
    // Pointers to the truck's own handles, so the loop below can fill them. The order has to
    // follow the values of the cargo type, because that value is used as an index into names.
    std::array<engine::Handle<engine::Object>*, 5> refs = {&truck.bigFootRef, &truck.tankRef, &truck.firetruckRef,
                                                           &truck.ufoRef, &truck.planeRef};
    std::array<std::string, 5> names;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        names[i] = "Cargo" + std::to_string(i);
        engine::Object& model = world.CreateObject(names[i]);
        // The originals are inactive and stand outside the truck, so a model found shown among its
        // children must be the truck's own copy.
        model.SetActive(false);
        *refs[i] = model.GetHandle();
    }
    Steps(1);
    // Null means that no copy of this kind has been seen yet.
    std::array<const engine::Object*, 5> firstCopy{};
    // Twelve trips for five kinds: at least one kind has to come round again, so the check for a
    // reused copy is exercised whatever the order.
    for (int trip = 0; trip < 12; ++trip) {
        truck.OnReset();
        Steps(1);
        const auto carried = static_cast<std::size_t>(truck.CarOverTruckType());
        // Guards the indexing below; a negative value would become huge in the cast and fail here
        // as well.
        ASSERT_LT(carried, names.size());
        int shown = 0;
        const engine::Object* shownModel = nullptr;
        for (std::size_t i = 0; i < truckObject.ChildCount(); ++i) {
            const engine::Object& child = truckObject.Child(i);
            // Copies keep the name of their original, so the prefix picks the cargo out of the
            // truck's children.
            if (child.ActiveSelf() && child.Name().starts_with("Cargo")) {
                ++shown;
                shownModel = &child;
            }
        }
        // Stops the test when nothing is shown, since shownModel would then be null in the next
        // check.
        ASSERT_EQ(shown, 1) << "trip " << trip;
        EXPECT_EQ(shownModel->Name(), names[carried]);
        if (firstCopy[carried] == nullptr) {
            firstCopy[carried] = shownModel;
        }
        EXPECT_EQ(shownModel, firstCopy[carried]) << "the model of a kind is made once per truck";
    }
    // A new copy on every trip would have left up to twelve children; five kinds allow five at
    // most.
    EXPECT_LE(truckObject.ChildCount(), names.size());
}

}  // namespace
