#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/TimeManager.h"
#include "faces/IUIManager_OLD.h"
#include "tests/support/faces/FaceComponent.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "race/road/OceanBase.h"
#include "tests/vehicles/framework/CircuitFixture.h"
#include "vehicles/framework/Buoyancy.h"
#include "vehicles/framework/VehicleAIBase.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehicleRaceAI.h"
#include "vehicles/framework/VehicleRaceData.h"
#include "vehicles/framework/VehicleRespawner.h"
#include "vehicles/framework/VehicleTrackData.h"

using engine::Vector3;
using vehicle_test::CircuitFixture;

namespace {

// What a vehicle's race data tells its object.
class RaceNews final : public engine::Component {
public:
    void OnRaceLapChanged(VehicleRaceData* data) { laps.push_back(data != nullptr ? data->Lap() : -1); }
    void OnRacePosChanged(VehicleRaceData* data) { positions.push_back(data != nullptr ? data->Position() : -1); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnRaceLapChanged", &RaceNews::OnRaceLapChanged>,
                                                      engine::Answer<"OnRacePosChanged", &RaceNews::OnRacePosChanged>>{};
    std::vector<int> laps;
    std::vector<int> positions;
};

class RacingTest : public ::testing::Test, public CircuitFixture {
protected:
    RacingTest() { world.CreateObject("Time").AddComponent<TimeManager>(); }
    // A standing vehicle on the circuit: a kinematic body with a collider and its place on the road.
    engine::Object& Standing(const char* name, float trackPos, float trasversal = 0.0f) {
        engine::Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(At(trackPos, trasversal));
        o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        o.AddComponent<engine::BoxCollider>(Vector3{1.8f, 1.4f, 4.0f});
        o.AddComponent<VehicleTrackData>();
        return o;
    }
    static VehicleTrackData& Track(engine::Object& o) { return *o.GetComponent<VehicleTrackData>(); }
};

TEST_F(RacingTest, PlacesOnTheCircuitCountFromTheStartLineOnceRound) {
    engine::Object& car = Standing("car", 0.0f);
    struct Case {
        float z, trackPos;
    };
    for (const Case& c : {Case{10, 0}, Case{60, 50}, Case{5, CircuitLength() - 5.0f}}) {
        SCOPED_TRACE(c.z);
        car.GetTransform().SetPosition({0, 0, c.z});
        Steps(1);
        EXPECT_NEAR(Track(car).TrackPosition(), c.trackPos, 0.01f);
    }
}

TEST_F(RacingTest, TheSensorSeesACarJustOverTheStartLineAhead) {
    engine::Object& self = Standing("self", CircuitLength() - 2.0f);
    auto& volume = self.AddComponent<engine::BoxCollider>(Vector3{20, 4, 30});
    volume.SetIsTrigger(true);
    auto& sensor = self.AddComponent<VehicleAISensor>();
    engine::Object& other = Standing("other", 4.0f);
    Steps(2);
    EXPECT_EQ(sensor.FindRegion(&Track(other)), VehicleAISensor::Region::FrontCenter);
    EXPECT_EQ(sensor.GetNearestNeighbour(VehicleAISensor::Region::FrontCenter), &other);
}

TEST_F(RacingTest, LapsAndTimesAreCountedUntilTheRaceEnds) {
    engine::Object& car = Standing("car", 0.0f);
    auto& data = car.AddComponent<VehicleRaceData>();
    auto& news = car.AddComponent<RaceNews>();
    Steps(30);  // 0.6 s before the start
    EXPECT_FALSE(data.RaceStarted());
    EXPECT_NEAR(data.BeforeRaceStartTime(), 0.6f, 0.03f);
    EXPECT_GE(data.BoxLap(), 0);  // laps / 2 − 1 to laps / 2 + 1
    EXPECT_LE(data.BoxLap(), 2);

    car.SendMessage("OnNextLap", 2);  // over the line from the grid: the race starts
    EXPECT_TRUE(data.RaceStarted());
    EXPECT_EQ(data.Lap(), 1);
    Steps(60);
    car.SendMessage("OnNextLap", 2);
    EXPECT_NEAR(data.LastLapTime(), 1.2f, 0.03f);
    EXPECT_EQ(data.CurrentLapTime(), 0.0f);
    Steps(30);
    car.SendMessage("OnNextLap", 2);
    EXPECT_TRUE(data.RaceEnded());
    EXPECT_NEAR(data.TotalTime(), 1.8f, 0.03f);
    car.SendMessage("OnNextLap", 2);  // nothing more once it ended
    EXPECT_EQ(data.Lap(), 3);
    EXPECT_EQ(news.laps, (std::vector<int>{1, 2, 3}));
}

TEST_F(RacingTest, VehiclesAreRankedByTheDistanceTheyRaced) {
    engine::Object& a = Standing("a", 20.0f);
    engine::Object& b = Standing("b", 50.0f);
    auto& da = a.AddComponent<VehicleRaceData>();
    auto& db = b.AddComponent<VehicleRaceData>();
    auto& news = a.AddComponent<RaceNews>();
    manager->vehicles = {da.HandleAs<engine::Component>(), db.HandleAs<engine::Component>()};
    Steps(2);
    EXPECT_EQ(da.Position(), 2);
    EXPECT_EQ(db.Position(), 1);
    da.SetFinishLineCounter(2);  // a has done a lap more
    db.SetFinishLineCounter(1);
    Steps(1);
    EXPECT_EQ(da.Position(), 1);
    EXPECT_EQ(db.Position(), 2);
    EXPECT_EQ(news.positions, (std::vector<int>{2, 1}));
    EXPECT_NEAR(da.RaceTrackPosition(), CircuitLength() + 20.0f, 0.05f);
}

TEST_F(RacingTest, ARaceEndedByAnotherStretchesTheFinishersTime) {
    engine::Object& finisher = Standing("finisher", 0.0f);
    engine::Object& slow = Standing("slow", 100.0f);
    auto& f = finisher.AddComponent<VehicleRaceData>();
    auto& s = slow.AddComponent<VehicleRaceData>();
    Steps(1);
    f.SetRaceTime(120.0f);
    s.SetFinishLineCounter(2);  // on its second lap of two, 100 m in
    s.ForceRaceEnd(f);
    const float race = 2.0f * CircuitLength();
    const float done = CircuitLength() + 100.0f;
    EXPECT_NEAR(s.TotalTime(), 120.0f + 120.0f * (race - done) / race, 0.05f);
    EXPECT_TRUE(s.RaceEnded());

    // A race of no length: the finisher's time, and a line in the log instead of a division by zero.
    engine::Object& late = Standing("late", 50.0f);
    auto& l = late.AddComponent<VehicleRaceData>();
    Steps(1);
    manager->laps = 0;
    engine::LogCapture log;
    l.ForceRaceEnd(f);
    EXPECT_FLOAT_EQ(l.TotalTime(), 120.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a race of no length"));
}

TEST_F(RacingTest, TheRaceLineKeepsInsideAndPassesACarAhead) {
    engine::Object& car = Standing("car", 110.0f, 0.1f);  // on the first curve
    auto& volume = car.AddComponent<engine::BoxCollider>(Vector3{30, 4, 40});
    volume.SetIsTrigger(true);
    auto& sensor = car.AddComponent<VehicleAISensor>();
    car.AddComponent<VehiclePhysicsSimple>();
    auto& ai = car.AddComponent<VehicleAIBase>();
    ai.sensor = sensor.HandleAs<VehicleAISensor>();
    ai.enableAtStart = true;
    auto& line = car.AddComponent<VehicleRaceAI>();
    Steps(2);
    EXPECT_EQ(line.Evading(), VehicleRaceAI::EvadeDir::None);
    EXPECT_FLOAT_EQ(line.LateralTarget(), 0.4f);  // the inside of a right-hand curve
    EXPECT_FLOAT_EQ(ai.targetSpeed, -1.0f);

    // A car standing 8 m ahead, a little to the left: it swings out to the right and stops behind it.
    engine::Object& ahead = Standing("ahead", 118.0f, 0.0f);
    ahead.AddComponent<VehiclePhysicsSimple>();
    Steps(3);
    EXPECT_EQ(line.Evading(), VehicleRaceAI::EvadeDir::Right);
    EXPECT_NEAR(line.LateralTarget(), 0.0f + line.evadeWidth, 0.02f);
    EXPECT_FLOAT_EQ(ai.targetSpeed, 0.0f);  // not −1, which would be no cap at all
    EXPECT_TRUE(ai.forceBrake);
    // The target point lies ahead on the circuit, on the side it chose.
    const Vector3 towards = ai.targetPosition - car.GetTransform().Position();
    EXPECT_GT(towards.Magnitude(), 1.0f);
}

TEST_F(RacingTest, TheAIsLookAheadFollowsTheCircuit) {
    // 30 m before the first curve (radius 30: √(12 × 3 × 30) = 32.9 m/s) at 50 m/s, which needs about 70 m
    // to shed: the point 40 m on, found round the circuit, puts it on the brakes at once.
    engine::Object& car = SimpleCar(At(60.0f) + Vector3{0, 0.4f, 0});
    Simple(car).version = VehiclePhysicsSimple::Version::Version1;
    car.AddComponent<VehicleTrackData>();
    car.SetActive(false);
    auto& ai = car.AddComponent<VehicleAIBase>();
    ai.enableAtStart = true;
    car.SetActive(true);
    car.SendMessage("ResetPhysics");
    ai.targetPosition = At(200.0f);
    Steps(2);
    Body(car).SetVelocity({0, 0, 50});
    float lowest = 1.0f;
    for (int i = 0; i < 15; ++i) {
        Steps(1);
        lowest = std::min(lowest, ai.Throttle());
    }
    EXPECT_LT(lowest, -0.5f);
}

TEST_F(RacingTest, AVehicleFallenBackIsPutOnTheRoadAtItsFurthestPlace) {
    engine::Object& car = FullCar({}, At(40.0f));
    car.AddComponent<VehicleTrackData>();
    auto& respawner = car.AddComponent<VehicleRespawner>();
    Steps(20);
    car.GetTransform().SetPosition(At(60.0f) + Vector3{0, 0.1f, 0});  // it got to 60 m
    Steps(5);
    EXPECT_NEAR(respawner.MaxTrackPos(), 60.0f, 0.5f);
    car.GetTransform().SetPosition(At(30.0f) + Vector3{0, 0.1f, 0});  // spun round, 30 m back
    Steps(3);
    EXPECT_TRUE(respawner.InRespawn());
    int steps = 0;
    while (respawner.InRespawn() && steps < 100) {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps, 50, 2);  // the fade took its second
    const Vector3 expected = At(60.0f, 0.25f);
    EXPECT_NEAR(car.GetTransform().Position().x, expected.x, 0.3f);
    EXPECT_NEAR(car.GetTransform().Position().z, expected.z, 0.5f);
    Steps(2);
    EXPECT_NEAR(Full(car).Speed(), 80.0f, 8.0f);
    EXPECT_TRUE(Vector3::Approximately(car.GetTransform().Forward(), {0, 0, 1}, 0.05f));

    // The R key asks for it too.
    Steps(10);
    world.GetInput().SetKey(engine::KeyCode::R, true);
    Steps(1);
    world.GetInput().SetKey(engine::KeyCode::R, false);
    EXPECT_TRUE(respawner.InRespawn());
}

// Stands in for the older overlay manager's fade: it records what it is asked and ends the fade when told.
class FakeFade final : public faces::IUIManager_OLD {
public:
    bool FadeScreenOut(float duration, std::function<void()> completed) override {
        outSeconds = duration;
        whenDark = std::move(completed);
        return true;
    }
    bool FadeScreenIn(float duration, std::function<void()> /*completed*/) override {
        inSeconds = duration;
        return true;
    }
    float outSeconds = -1.0f;
    float inSeconds = -1.0f;
    std::function<void()> whenDark;
};

TEST_F(RacingTest, WithTheOverlayManagerTheRespawnWaitsForItsFadeToDark) {
    FakeFade fade;
    ScopedFace<faces::IUIManager_OLD> registered(fade);
    engine::Object& car = FullCar({}, At(40.0f));
    car.AddComponent<VehicleTrackData>();
    auto& respawner = car.AddComponent<VehicleRespawner>();
    respawner.fadeOutTime = 0.75f;
    respawner.fadeInTime = 0.5f;
    Steps(20);
    car.GetTransform().SetPosition(At(20.0f) + Vector3{0, 0.1f, 0});
    Steps(100);  // far longer than the fade: the car waits for the dark
    ASSERT_TRUE(respawner.InRespawn());
    EXPECT_FLOAT_EQ(fade.outSeconds, 0.75f);
    EXPECT_FLOAT_EQ(fade.inSeconds, -1.0f);
    ASSERT_TRUE(fade.whenDark);
    fade.whenDark();
    EXPECT_FALSE(respawner.InRespawn());
    EXPECT_NEAR(car.GetTransform().Position().z, At(40.0f, 0.25f).z, 0.5f);
    EXPECT_FLOAT_EQ(fade.inSeconds, 0.5f);

    // A fade that ends after the car is gone calls nothing.
    Steps(10);
    car.GetTransform().SetPosition(At(10.0f) + Vector3{0, 0.1f, 0});
    Steps(3);
    ASSERT_TRUE(respawner.InRespawn());
    world.DestroyImmediate(car);
    fade.whenDark();
}

TEST_F(RacingTest, CrossingTheStartLineIsNoFallBack) {
    engine::Object& car = Standing("car", CircuitLength() - 3.0f);
    auto& respawner = car.AddComponent<VehicleRespawner>();
    Steps(2);
    car.GetTransform().SetPosition(At(2.0f));
    Steps(2);
    EXPECT_FALSE(respawner.InRespawn());
    EXPECT_NEAR(respawner.MaxTrackPos(), 2.0f, 0.05f);
}

class BuoyancyTest : public ::testing::Test, public vehicle_test::VehicleTestWorld {
protected:
    engine::Object& Boat(std::vector<Vector3> points) {
        engine::Object& boat = world.CreateObject("boat");
        boat.GetTransform().SetPosition({0, 1, 0});
        boat.AddComponent<engine::BoxCollider>(Vector3{2, 1, 4});
        boat.AddComponent<engine::Rigidbody>().SetMass(500.0f);
        boat.AddComponent<Buoyancy>().samplePoints = std::move(points);
        return boat;
    }
};

TEST_F(BuoyancyTest, ABoatFloatsWithAQuarterOfItsHullUnderWater) {
    world.CreateObject("Ocean").AddComponent<OceanBase>();
    engine::Object& boat = Boat({{-0.8f, 0, 1.8f}, {0.8f, 0, 1.8f}, {-0.8f, 0, -1.8f}, {0.8f, 0, -1.8f}});
    const auto swing = [&](int steps, float& mean) {
        float lo = 1e9f;
        float hi = -1e9f;
        float sum = 0.0f;
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            const float y = boat.GetTransform().Position().y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
            sum += y;
        }
        mean = sum / static_cast<float>(steps);
        return hi - lo;
    };
    float early = 0.0f;
    float late = 0.0f;
    Steps(100);
    const float first = swing(200, early);
    Steps(400);
    const float last = swing(200, late);
    const Buoyancy& b = *boat.GetComponent<Buoyancy>();
    EXPECT_TRUE(b.IsInWater());
    for (float h : b.HullHeights()) {
        EXPECT_NEAR(h, 1.0f, 0.01f);
    }
    // The lift is the weight's share times 4 per unit of submersion: it bobs about floating with a quarter
    // of its height under, less and less.
    EXPECT_NEAR(late, 0.25f, 0.03f);
    EXPECT_LT(last, first);
}

TEST_F(BuoyancyTest, PointsOutsideTheHullAndAMissingOceanFloatNothing) {
    world.CreateObject("Ocean").AddComponent<OceanBase>();
    engine::LogCapture log;
    engine::Object& boat = Boat({{0, 0, 0}, {5, 0, 0}});  // the second is beside the hull
    Steps(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1 sample point(s) of \"boat\" lie outside its hull"));
    EXPECT_FLOAT_EQ(boat.GetComponent<Buoyancy>()->HullHeights()[1], 0.0f);
    Steps(300);
    EXPECT_TRUE(std::isfinite(boat.GetTransform().Position().y));

    vehicle_test::VehicleTestWorld dry;
    engine::Object& sinking = dry.world.CreateObject("boat");
    sinking.AddComponent<engine::BoxCollider>(Vector3{2, 1, 4});
    sinking.AddComponent<engine::Rigidbody>();
    sinking.AddComponent<Buoyancy>().samplePoints = {{0, 0, 0}};
    dry.Steps(50);
    EXPECT_FALSE(sinking.GetComponent<Buoyancy>()->IsInWater());
    EXPECT_LT(sinking.GetTransform().Position().y, -2.0f);  // nothing holds it up
}

}  // namespace
