/*
 * Puts the keyboard inputs, the driving AI and the neighbour sensor into small simulated worlds
 * and checks what they decide. The AI tests string road tokens into a branch, set an arcade car on
 * the ground, step the world and read throttle, steering, speed and place back. The sensor tests
 * set kinematic cars around one that carries a trigger volume and ask which region they fall in.
 * Setup order counts: tokens are shaped, linked and put in the branch before the TokensManager is
 * created, and the AI is added while its car is switched off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/road/TrackBranch.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"
#include "vehicles/framework/KeyboardInputs.h"
#include "vehicles/framework/VehicleAIBase.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehicleTrackData.h"

using engine::Vector3;
using vehicle_test::VehicleTestWorld;

namespace {

TEST(KeyboardInputsTest, KeysDriveAndTheAITakesOver) {
    // The easing is odd and keeps 0 and ±1 in place but lifts small values: an input of 0.25 comes
    // out as 0.46652, so a quarter of the way already steers almost half.
    for (const auto& [h, s] : {std::pair{0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {0.25f, 0.46652f}, {-0.25f, -0.46652f}}) {
        EXPECT_NEAR(KeyboardInputs::Ease(h), s, 1e-4f);
    }
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& car = world.CreateObject("car");
    auto& keys = car.AddComponent<KeyboardInputs>();
    world.GetInput().SetKey(engine::KeyCode::W, true);
    world.GetInput().SetKey(engine::KeyCode::Right, true);
    world.GetInput().SetKey(engine::KeyCode::Space, true);
    world.Step();
    // A single step is enough for full throttle and full steering: the key values are not built up
    // over several steps.
    EXPECT_FLOAT_EQ(keys.Throttle(), 1.0f);
    EXPECT_FLOAT_EQ(keys.Steering(), 1.0f);
    EXPECT_TRUE(keys.Handbrake());
    // W is still held from before, so Down is the second pedal here; the letter and arrow keys
    // feed the same axis.
    world.GetInput().SetKey(engine::KeyCode::Down, true);
    world.Step();
    EXPECT_FLOAT_EQ(keys.Throttle(), 0.0f);  // both pedals: they cancel
    // The message speaks of the AI, so its flag works the other way round for the keys: true
    // switches them off.
    car.SendMessage("SetAIEnabled", true);
    EXPECT_FALSE(keys.Enabled());
    car.SendMessage("SetAIEnabled", false);
    EXPECT_TRUE(keys.Enabled());
    // The keys were switched on again just above, so the false below can come from this message
    // alone.
    car.SendMessage("DisableInputs");
    EXPECT_FALSE(keys.Enabled());
}

// A road of tokens along +z: 300 m straight, then a tight curve of radius 20 to the right, strung into one
// branch; an arcade car on it with the AI driving.
class VehicleAITest : public ::testing::Test, public VehicleTestWorld {
protected:
    // Makes a token object owned by the world and hands back a reference for linking. The yaw and
    // the arc are in degrees. OnMove is called last so that it sees the finished pose and shape.
    Token& AddToken(engine::Vector3 at, float yaw, Token::TokenType type, float lengthOrRadius, float arc) {
        engine::Object& o = world.CreateObject("token");
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetEulerAngles({0, yaw, 0});
        Token& t = o.AddComponent<Token>();
        t.type = type;
        t.lengthOrRadius = lengthOrRadius;
        t.width = 17.5f;
        t.arcAngle = arc;
        t.curveDir = -1.0f;  // the centre on the right
        t.OnMove();
        return t;
    }
    // The straight begins at z -20 and is 300 m long, so it ends at z 280, exactly where the curve
    // is placed. The curve pointer stays null until this has run, so tests that use it must call
    // Road first.
    void Road() {
        Token& straight = AddToken({0, 0, -20}, 0, Token::TokenType::Rect, 300.0f, 0.0f);
        curve = &AddToken({0, 0, 280}, 0, Token::TokenType::Curve, 20.0f, 90.0f);
        straight.nextLinks = {curve->HandleAs<Token>()};
        curve->prevLinks = {straight.HandleAs<Token>()};
        branch->AddToken(straight);
        branch->AddToken(*curve);
        world.CreateObject("tokens").AddComponent<TokensManager>();
        Ground();
    }
    engine::Object& AICar(engine::Vector3 at = {0, 0.4f, 0}) {
        engine::Object& car = SimpleCar(at);
        Simple(car).version = VehiclePhysicsSimple::Version::Version1;
        car.AddComponent<VehicleTrackData>();
        // The car is off while the AI is added, so enableAtStart already holds true when the car
        // is switched on again.
        car.SetActive(false);
        auto& ai = car.AddComponent<VehicleAIBase>();
        ai.enableAtStart = true;
        car.SetActive(true);
        car.SendMessage("ResetPhysics");  // the model takes the AI as its input
        return car;
    }
    // Dereferences without a check, so it is meant for cars made by AICar.
    static VehicleAIBase& AI(engine::Object& car) { return *car.GetComponent<VehicleAIBase>(); }

    // Filled by Road. The braking distance and wall tests do not call it and run with an empty
    // branch.
    std::shared_ptr<XOL::Racing::TrackBranch> branch = std::make_shared<XOL::Racing::TrackBranch>();
    Token* curve = nullptr;
};

TEST_F(VehicleAITest, TheRoadsSpeedLimitComesFromTheGripAndTheCurve) {
    Road();
    engine::Object& car = AICar();
    // The limits are worked out from the car's current values on each call: the grip set to zero
    // further down shows in the next result.
    const VehicleAIBase& ai = AI(car);
    // g 12 m/s², lateral grip 3: √(g μ R).
    EXPECT_NEAR(ai.GetLimitSpeed(nullptr), std::sqrt(12.0f * 3.0f * 10000.0f), 0.1f);  // a straight counts as R 10 km
    // √720 is about 26.8 m/s; the straight above comes to √360000, or 600 m/s.
    EXPECT_NEAR(ai.GetLimitSpeed(curve), std::sqrt(12.0f * 3.0f * 20.0f), 0.01f);
    Simple(car).maxGripFront = 0.0f;  // no grip at all: g μ R / k is 0
    // Without grip the answer is a flat 1000 m/s and not the 0 that the formula would give.
    EXPECT_FLOAT_EQ(ai.GetLimitSpeed(curve), 1000.0f);
}

TEST_F(VehicleAITest, BrakingDistancesWithAndWithoutAirAndWithoutGrip) {
    engine::Object& car = AICar();
    const VehicleAIBase& ai = AI(car);
    // Longitudinal grip: 3000 N of traction on 1000 kg under 12 m/s² is 0.25; drag 4 N s²/m² on 1000 kg.
    const float c = 0.004f;
    // 12 × 0.25 = 3 m/s² of braking from the tyres. Air adds c v² to it, so from 27 m/s to rest
    // the formula gives ln(5.916 / 3) / 0.008, about 85 m. Without air it is 729 / 6 = 121.5 m.
    const float gmu = 3.0f;
    EXPECT_NEAR(ai.GetBrakeDistance(27.0f, 0.0f), -std::log(gmu / (gmu + 27.0f * 27.0f * c)) / (2.0f * c), 0.01f);
    EXPECT_NEAR(ai.GetBrakeDistance(27.0f, 27.0f), 0.0f, 1e-4f);
    Simple(car).drag = 0.0f;  // no air: the formula's limit, v² / 2 g μ
    EXPECT_NEAR(ai.GetBrakeDistance(27.0f, 0.0f), 27.0f * 27.0f / (2.0f * gmu), 0.01f);
    Simple(car).traction = 0.0f;  // nothing to brake with
    EXPECT_GT(ai.GetBrakeDistance(27.0f, 0.0f), 1e6f);
    // The distance must be huge but still a number, as infinity or NaN would spoil later sums and
    // comparisons.
    EXPECT_TRUE(std::isfinite(ai.GetBrakeDistance(27.0f, 0.0f)));
}

TEST_F(VehicleAITest, ItHoldsItsTargetSpeedAndSteersForItsTarget) {
    Road();
    engine::Object& car = AICar();
    VehicleAIBase& ai = AI(car);
    ai.targetSpeed = 12.0f;
    ai.targetPosition = {0, 0, 1000};
    Steps(400);
    EXPECT_NEAR(Simple(car).CurrentSpeed(), 12.0f, 1.5f);
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.3f);
    // The new target lies 45 degrees to the right of +z. The short run asks for just 15 degrees of
    // that turn.
    ai.targetPosition = car.GetTransform().Position() + Vector3{30, 0, 30};
    Steps(40);
    EXPECT_GT(Heading(car), 15.0f);  // turning right towards it
}

TEST_F(VehicleAITest, ItBrakesAheadOfATightCurveAndTakesItAtItsLimit) {
    Road();
    engine::Object& car = AICar({0, 0.4f, 200});
    VehicleAIBase& ai = AI(car);
    ai.targetPosition = {0, 0, 1000};
    Steps(5);
    // By the braking formula tested above, going from 40 down to 26.8 m/s takes about 59 m. The
    // car is put 80 m before the curve, so the braking has to begin on the straight.
    Body(car).SetVelocity({0, 0, 40});  // the curve allows √(12 × 3 × 20) = 26.8 m/s
    // It looks ahead in steps of 40 m: the curve's first point within its braking distance puts it on the
    // brakes before the curve, which starts at z 280...
    float lowestBefore = 1.0f;
    // The minimum starts at full throttle, so one braking step anywhere before the curve is enough
    // to make it negative.
    while (car.GetTransform().Position().z < 280.0f) {
        Steps(1);
        lowestBefore = std::min(lowestBefore, ai.Throttle());
    }
    EXPECT_LT(lowestBefore, 0.0f);
    // ...and in the curve the limit there brakes it down to it.
    Steps(100);
    EXPECT_NEAR(Simple(car).CurrentSpeed(), 26.8f, 1.5f);
}

TEST_F(VehicleAITest, AgainstAWallItGetsStuckBacksOutAndDrivesOn) {
    Ground();
    engine::Object& wall = world.CreateObject("wall");
    // The wall is 1 m deep, so its near face is at z 3.5, between the car and its target.
    wall.GetTransform().SetPosition({0, 1, 4});
    wall.AddComponent<engine::BoxCollider>(Vector3{10, 2, 1});
    engine::Object& car = AICar();
    VehicleAIBase& ai = AI(car);
    ai.targetPosition = {0, 0, 100};
    bool stuck = false;
    bool backedOut = false;
    // Runs for at most 400 steps and leaves at the first step on which the AI is free again. The
    // checks after the loop therefore see that moment and not a second run at the wall.
    for (int i = 0; i < 400; ++i) {
        Steps(1);
        if (ai.IsStuck()) {
            stuck = true;
            EXPECT_FLOAT_EQ(ai.Steering(), 0.0f);
            backedOut = backedOut || ai.Throttle() < -0.5f;
        }
        if (stuck && !ai.IsStuck()) {
            break;
        }
    }
    EXPECT_TRUE(stuck);
    EXPECT_TRUE(backedOut);
    EXPECT_FALSE(ai.IsStuck());  // 3.5 s later it tries again
    // Having reversed, the car must be well clear of the wall when it is let go.
    EXPECT_LT(car.GetTransform().Position().z, 1.0f);
}

TEST_F(VehicleAITest, WithoutGripOrASpeedBandItStillDecidesInBoundedTime) {
    Road();
    engine::Object& car = AICar();
    VehicleAIBase& ai = AI(car);
    Simple(car).traction = 0.0f;  // an endless braking distance: the look-ahead stops at its limit
    // A band of no width must bring a warning and a finite throttle, not NaN or infinity.
    ai.maxSpeedDelta = 0.0f;
    ai.targetSpeed = 5.0f;
    engine::LogCapture log;
    Steps(20);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no speed band"));
    EXPECT_TRUE(std::isfinite(ai.Throttle()));
}

// The sensor sorts the cars around by their place on the road.
class VehicleAISensorTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // The token runs from z -50 to 150 with its centre line at x 0, so self stands in the middle
    // of the road. The sensor gets its track data last, from the component that Car added.
    VehicleAISensorTest() {
        engine::Object& road = world.CreateObject("road");
        road.GetTransform().SetPosition({0, 0, -50});
        Token& t = road.AddComponent<Token>();
        t.lengthOrRadius = 200.0f;
        t.width = 20.0f;
        t.OnMove();
        branch->AddToken(t);
        world.CreateObject("tokens").AddComponent<TokensManager>();
        self = &Car("self", {0, 0, 0});
        sensor = &self->AddComponent<VehicleAISensor>();
        // The volume reaches 15 m from self to each side, ahead and behind: a car at z 12 is
        // inside, one at z 60 is not.
        auto& volume = self->AddComponent<engine::BoxCollider>(Vector3{30, 4, 30});
        volume.SetIsTrigger(true);
        sensor->trackData = self->GetComponent<VehicleTrackData>()->HandleAs<VehicleTrackData>();
    }
    // The body is kinematic, so a car stays exactly where a test puts it.
    engine::Object& Car(const char* name, Vector3 at) {
        engine::Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        o.AddComponent<engine::BoxCollider>(Vector3{1.8f, 1.4f, 4.0f});
        o.AddComponent<VehicleTrackData>();
        return o;
    }
    std::shared_ptr<XOL::Racing::TrackBranch> branch = std::make_shared<XOL::Racing::TrackBranch>();
    engine::Object* self = nullptr;
    VehicleAISensor* sensor = nullptr;
};

TEST_F(VehicleAISensorTest, RegionsByThePlaceOnTheRoad) {
    using R = VehicleAISensor::Region;
    // Beyond 3 m ahead or behind there is a centre region: a gap of 2.9 m still counts as centre,
    // one of 5 m as a side. Closer than that there is none, and the sign of the gap decides, even
    // at 0.5 m.
    struct Case {
        Vector3 at;
        R region;
    };
    // Lateral gaps in metres (token half-width 10), longitudinal thresholds 3.
    const Case cases[] = {
        {{0, 0, 10}, R::FrontCenter}, {{-5, 0, 10}, R::FrontLeft},  {{5, 0, 10}, R::FrontRight},
        {{-9, 0, 2}, R::Left},        {{0.5f, 0, -2}, R::Right},    {{-0.5f, 0, 2.5f}, R::Left},
        {{0, 0, -10}, R::RearCenter}, {{-5, 0, -10}, R::RearLeft},  {{5, 0, -10}, R::RearRight},
        {{2.9f, 0, 10}, R::FrontCenter},
    };
    // One car is moved through the cases; the step after each move lets its track data catch up
    // before the region is asked for.
    engine::Object& other = Car("other", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x * 1000 + c.at.z);
        other.GetTransform().SetPosition(c.at);
        Steps(1);
        EXPECT_EQ(sensor->FindRegion(other.GetComponent<VehicleTrackData>()), c.region);
    }
    EXPECT_EQ(sensor->FindRegion(nullptr), R::Unknown);
}

TEST_F(VehicleAISensorTest, ItKeepsTheNearestOfEachRegionWhileTheyAreInside) {
    using R = VehicleAISensor::Region;
    engine::Object& near = Car("near", {0, 0, 6});
    engine::Object& far = Car("far", {0, 0, 12});
    engine::Object& side = Car("side", {5, 0, 0});
    // A child of near with its own collider enters the same volume, so the sensor must trace both
    // colliders back to one car.
    auto& extra = world.CreateObject("bumper", &near).AddComponent<engine::BoxCollider>(Vector3{1, 1, 1});
    (void)extra;
    Steps(2);
    EXPECT_EQ(sensor->GetNearestNeighbour(R::FrontCenter), &near);
    EXPECT_EQ(sensor->GetNearestNeighbour(R::Right), &side);
    EXPECT_EQ(sensor->GetNeighbours().size(), 3u);  // near counted once, with both its colliders

    // A car switched off inside the volume must be dropped as if it had left, which makes far the
    // nearest.
    near.SetActive(false);
    Steps(1);
    EXPECT_EQ(sensor->GetNearestNeighbour(R::FrontCenter), &far);
    far.GetTransform().SetPosition({0, 0, 60});  // out of the volume
    Steps(2);
    EXPECT_EQ(sensor->GetNearestNeighbour(R::FrontCenter), nullptr);
    // Side has not moved, so it is still listed until it is taken out by hand. With near and far
    // gone, the list is then empty.
    sensor->RemoveObject(side);
    EXPECT_EQ(sensor->GetNearestNeighbour(R::Right), nullptr);
    EXPECT_TRUE(sensor->GetNeighbours().empty());
}

}  // namespace
