#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/TruckBehaviour.h"

#include "race/spawning/SpawnableObjectType.h"
#include "tests/support/race/ScopedTutorial.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Counts the orders to move over that reach a car.
class LaneOrders final : public engine::Component {
public:
    int orders = 0;
    void ChangeLaneForRoadWorks() { ++orders; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"ChangeLaneForRoadWorks", &LaneOrders::ChangeLaneForRoadWorks>>{};
};

class TrafficTest : public VehicleTestWorld {
protected:
    /// A traffic car (or a truck) as the spawner places one: in a lane, at a z, reset.
    OpponentKinematics& Place(int lane, float z, bool truck = false) {
        engine::Object& object = world.CreateObject(truck ? "TruckNormal" : "TrafficVehicle", level);
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(100.0f);
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f}).SetCenter({0.0f, 0.7f, 0.0f});
        auto& opponent = object.AddComponent<OpponentKinematics>();
        opponent.isTruck = truck;
        if (truck) {
            object.AddComponent<TruckBehaviour>();
        }
        opponent.SetCurrentLane(lane);
        opponent.OnReset();
        return opponent;
    }
};

TEST_F(TrafficTest, EachCarDrivesItsLaneAtItsSpeedAndOncomingLanesDriveBackwards) {
    environment->currentEnvironment = KorvaneEnvironment::Environments::USA;  // lanes 0 and 1 oncoming
    OpponentKinematics& forward = Place(3, 100.0f);
    OpponentKinematics& oncoming = Place(0, 100.0f);
    Steps(100);
    const engine::Rigidbody* f = forward.OpponentRigidbody();
    const engine::Rigidbody* o = oncoming.OpponentRigidbody();
    EXPECT_NEAR(f->Position().x, KorvaneEnvironment::LaneX(3), 0.05f);
    EXPECT_NEAR(o->Position().x, KorvaneEnvironment::LaneX(0), 0.05f);
    // The drive pushes whenever the car is at or below its cap, so it hovers within one push above it.
    EXPECT_NEAR(f->Velocity().z, forward.maxSpeed * OpponentKinematics::kToMetersPerSecs, 1.1f);
    EXPECT_NEAR(o->Velocity().z, -oncoming.maxSpeedBackwards * OpponentKinematics::kToMetersPerSecs, 1.1f);
    EXPECT_GT(forward.GetTransform().Forward().z, 0.99f);
    EXPECT_LT(oncoming.GetTransform().Forward().z, -0.99f) << "an oncoming car faces the player";
}

TEST_F(TrafficTest, AForcedLaneChangeFromAnEdgeLaneWithNoFreeLaneGoesOneLaneIn) {
    // Walls of traffic beside both edge cars leave their probes nothing free.
    for (const int lane : {0, 4}) {
        SCOPED_TRACE(lane);
        OpponentKinematics& car = Place(lane, 60.0f);
        Place(lane == 0 ? 1 : 3, 70.0f);
        Steps(1);  // the cars' first frame
        car.ChangeLaneForRoadWorks();
        Steps(150);
        EXPECT_EQ(car.CurrentLane(), lane == 0 ? 1 : 3);
    }
}

// A car moving over looks down each lane it would cross from that lane's own centre: a lane with a car ahead
// in it stops the walk there, so the car never plans to move into (or past) an occupied lane.
TEST_F(TrafficTest, ALaneChangeWalksOnlyOverLanesThatAreClearAheadAtTheirOwnCentre) {
    struct Case {
        const char* name;
        int lane;
        int blocked;
        int target;  // the farthest free lane before the blocked one
    };
    float z = 100.0f;
    for (const Case c : {Case{"leftEdgeCentreBlocked", 0, 2, 1}, Case{"rightEdgeCentreBlocked", 4, 2, 3},
                         Case{"leftEdgeThirdBlocked", 0, 3, -2}, Case{"rightEdgeSecondBlocked", 4, 1, -2}}) {
        SCOPED_TRACE(c.name);
        z += 400.0f;  // far from the cases before
        OpponentKinematics& car = Place(c.lane, z);
        engine::Object& blocker = world.CreateObject("Blocker", level);
        blocker.GetTransform().SetPosition({KorvaneEnvironment::LaneX(c.blocked), 0.0f, z + 20.0f});
        blocker.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f}).SetCenter({0.0f, 0.7f, 0.0f});
        Steps(1);  // the car's first frame
        car.ChangeLaneForRoadWorks();
        Steps(1);
        const int target = car.FinalTargetLane();
        const int side = c.blocked > c.lane ? 1 : -1;
        ASSERT_NE(target, -1);
        EXPECT_LT((target - c.blocked) * side, 0) << "target " << target << " at or past the occupied lane";
        EXPECT_GT((target - c.lane) * side, 0) << "target " << target;
        if (c.target >= 0) {
            EXPECT_EQ(target, c.target);
        }
    }
}

TEST_F(TrafficTest, ACarrierTruckLaunchesTheCarOncePerPassWhenItIsSettledInTheTrucksLane) {
    StartRace();
    Steps(5);
    const int lane = kinematics->CurrentLane();
    const float carZ = car->GetTransform().Position().z;
    Place(lane == 4 ? 3 : lane + 1, carZ + 5.0f, true);  // another lane: nothing
    Steps(1);
    EXPECT_FALSE(kinematics->IsLifting());
    OpponentKinematics& truck = Place(lane, carZ + 6.5f, true);
    Steps(1);
    EXPECT_TRUE(kinematics->IsLifting());
    const auto* ramp = truck.GetComponent<TruckBehaviour>();
    EXPECT_TRUE(ramp->JumpStarted());
    EXPECT_FALSE(truck.GetComponent<engine::Collider>()->Enabled()) << "the car climbs through the truck's body";
}

TEST_F(TrafficTest, ATutorialTruckCannotBePushedCarriesTheBigfootAndAsksNoFollowerToMoveOver) {
    engine::Object& bigfoot = world.CreateObject("BigfootModel");
    bigfoot.SetActive(false);
    struct Case {
        const char* name;
        bool tutorial;
        float mass;
        int orders;  // to the car following the truck in its lane, once the truck has been on the road 0.5 s
        float z;
    };
    for (const Case c : {Case{"race", false, 100.0f, 1, 300.0f}, Case{"tutorial", true, 100000.0f, 0, 600.0f}}) {
        SCOPED_TRACE(c.name);
        std::optional<ScopedTutorial> tutorial;
        if (c.tutorial) {
            tutorial.emplace(world);
        }
        OpponentKinematics& follower = Place(1, c.z - 30.0f);
        auto& orders = follower.GetObject().AddComponent<LaneOrders>();
        OpponentKinematics& truck = Place(1, c.z, true);
        auto& ramp = *truck.GetComponent<TruckBehaviour>();
        ramp.truckType = TruckBehaviour::TruckType::Transform;
        ramp.bigFootRef = bigfoot.GetHandle();
        truck.GetObject().SendMessage("OnReset");  // as the spawner sends it once the truck has its lane
        EXPECT_FLOAT_EQ(truck.OpponentRigidbody()->Mass(), c.mass);
        if (c.tutorial) {
            EXPECT_EQ(ramp.CarOverTruckType(), TruckBehaviour::TrasformType::Bigfoot);
        }
        Steps(40);
        EXPECT_EQ(orders.orders, c.orders);
    }
}

// A transform truck makes the model of each vehicle it can carry when it wakes (a pooled truck wakes at
// load), hidden; each placement shows only the model it carries now, even after the pools switched every
// child of the truck on, and makes no new object.
TEST_F(TrafficTest, ATransformTruckHoldsEveryModelFromItsWakeAndShowsOnlyTheOneItCarries) {
    std::array<engine::Handle<engine::Object>, 5> models;
    const char* names[5] = {"BigfootModel", "TankModel", "FiretruckModel", "UfoModel", "PlaneModel"};
    for (std::size_t i = 0; i < models.size(); ++i) {
        engine::Object& model = world.CreateObject(names[i]);
        model.SetActive(false);
        models[i] = model.GetHandle();
    }
    engine::Object& object = world.CreateObject("TruckTransform", level);
    object.SetActive(false);  // a pooled copy wakes with its settings in place
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    object.AddComponent<OpponentKinematics>().isTruck = true;
    auto& truck = object.AddComponent<TruckBehaviour>();
    truck.truckType = TruckBehaviour::TruckType::Transform;
    truck.bigFootRef = models[0];
    truck.tankRef = models[1];
    truck.firetruckRef = models[2];
    truck.ufoRef = models[3];
    truck.planeRef = models[4];
    object.SetActive(true);
    const auto shown = [&object, &names](std::size_t i) {
        int count = 0;
        for (std::size_t c = 0; c < object.ChildCount(); ++c) {
            const engine::Object& child = object.Child(c);
            count += child.Name().starts_with(names[i]) ? 1 : 0;
        }
        EXPECT_EQ(count, 1) << names[i];
        for (std::size_t c = 0; c < object.ChildCount(); ++c) {
            if (object.Child(c).Name().starts_with(names[i])) {
                return object.Child(c).ActiveSelf();
            }
        }
        return false;
    };
    const std::size_t made = object.ChildCount();
    EXPECT_GE(made, 5u);
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_FALSE(shown(i)) << names[i];
    }
    std::vector<TruckBehaviour::TrasformType> carried;
    for (int placement = 0; placement < 6; ++placement) {
        for (std::size_t c = 0; c < object.ChildCount(); ++c) {
            object.Child(c).SetActive(true);  // as the pools hand a truck out
        }
        object.SendMessage("OnReset");  // the spawner names the vehicle it carries this time
        const auto now = static_cast<std::size_t>(truck.CarOverTruckType());
        ASSERT_LT(now, models.size());
        if (std::find(carried.begin(), carried.end(), truck.CarOverTruckType()) == carried.end()) {
            carried.push_back(truck.CarOverTruckType());
        }
        EXPECT_EQ(object.ChildCount(), made);
        for (std::size_t i = 0; i < models.size(); ++i) {
            EXPECT_EQ(shown(i), i == now) << names[i] << " placement " << placement;
        }
    }
    EXPECT_GE(carried.size(), 2u);
}

}  // namespace
