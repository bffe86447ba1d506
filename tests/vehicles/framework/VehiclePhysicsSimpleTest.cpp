/*
 * Drives the simple car model in a small simulated world and checks its speed, heading, grip and
 * reported figures against values worked out by hand. The fixture brings the world and its car
 * builders; a driving test sets pedal or steering, steps the world and reads the car's state back.
 * One step is 0.02 s, so 50 steps make a second. A car has to rest on the ground before its motion
 * is measured, or the drop would mix into the readings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"
#include "vehicles/VehicleUtils.h"
#include "vehicles/framework/VehicleInputs.h"

using engine::Vector3;
using vehicle_test::VehicleTestWorld;

namespace {

// gtest builds a new fixture for each test, so no car, ground or speed carries over from one test
// to the next.
class VehiclePhysicsSimpleTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // The ground has to be there before the steps run; 25 of them give the car half a second to
    // come to rest. The reference belongs to the fixture's world and ends with the test.
    engine::Object& SettledCar() {
        Ground();
        engine::Object& car = SimpleCar();
        Steps(25);
        return car;
    }
};

TEST_F(VehiclePhysicsSimpleTest, ThrottleAndSteeringAreReadAsTheModelTakesThem) {
    struct Case {
        float throttleIn, throttle, brake;
    };
    // One signed input feeds two pedals: above zero it is throttle, below zero brake with the sign
    // turned, both cut off at 1. So -0.25 gives brake 0.25, -7 gives brake 1, and NaN presses
    // neither.
    const Case cases[] = {{0.5f, 0.5f, 0}, {3.0f, 1.0f, 0}, {0.0f, 0.0f, 0}, {-0.25f, 0.0f, 0.25f}, {-7.0f, 0.0f, 1.0f},
                          {NAN, 0.0f, 0.0f}};
    engine::Object& o = world.CreateObject("o");
    auto& simple = o.AddComponent<VehiclePhysicsSimple>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throttleIn);
        // A pedal already pressed shows that the next call replaces the old value: after NaN the
        // throttle must read 0 and not still 0.7.
        simple.SetThrottle(0.7f);
        simple.SetThrottle(c.throttleIn);
        EXPECT_FLOAT_EQ(simple.Throttle(), c.throttle);
        EXPECT_FLOAT_EQ(simple.Brake(), c.brake);
    }
    simple.SetSteering(-4.0f);
    EXPECT_FLOAT_EQ(simple.Steering(), -1.0f);
    simple.SetSteering(0.3f);
    EXPECT_FLOAT_EQ(simple.Steering(), 0.3f);
}

TEST_F(VehiclePhysicsSimpleTest, FullThrottleRunsUpToTheSpeedWhereDragEatsTheTraction) {
    engine::Object& car = SettledCar();
    Simple(car).SetThrottle(1.0f);
    Steps(100);
    EXPECT_NEAR(Simple(car).CurrentSpeed(), 5.8f, 0.3f);  // 3 m/s² less a little drag
    // The speed creeps towards its limit ever more slowly as drag grows, so the car gets 28 s
    // more.
    Steps(1400);
    // 3000 N = v × (0.4 + 4 v) at v = 27.3 m/s.
    EXPECT_NEAR(Simple(car).CurrentSpeed(), 27.3f, 0.5f);
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.05f);  // straight on
    EXPECT_GT(car.GetTransform().Position().z, 400.0f);

    // The brake slows it, and held on past standstill it backs up.
    Simple(car).SetThrottle(-1.0f);
    Steps(100);
    EXPECT_LT(Simple(car).CurrentSpeed(), 20.0f);
    // Eighteen more seconds cover the rest of the stop and the start backwards; the bound of -1
    // m/s only asks for a clear direction.
    Steps(900);
    EXPECT_LT(Simple(car).CurrentSpeed(), -1.0f);
}

TEST_F(VehiclePhysicsSimpleTest, SteeringTurnsByTheVersionsSign) {
    struct Case {
        VehiclePhysicsSimple::Version version;
        float steering;
        float turn;  // +1 right, -1 left
    };
    // Version1 turns right for positive steering, Version0 left, so both signs are tried on each.
    const Case cases[] = {{VehiclePhysicsSimple::Version::Version1, 1.0f, 1.0f},
                          {VehiclePhysicsSimple::Version::Version1, -1.0f, -1.0f},
                          {VehiclePhysicsSimple::Version::Version0, 1.0f, -1.0f},
                          {VehiclePhysicsSimple::Version::Version0, -1.0f, 1.0f}};
    for (const Case& c : cases) {
        // Version times 10 plus or minus 1 gives each of the four cases a number of its own in a
        // failure message.
        SCOPED_TRACE(static_cast<int>(c.version) * 10 + static_cast<int>(c.steering));
        // A world for each case, so that no car of an earlier case stands in the way at the start.
        VehicleTestWorld w;
        w.Ground();
        engine::Object& car = w.SimpleCar();
        VehiclePhysicsSimple& simple = Simple(car);
        simple.version = c.version;
        w.Steps(25);
        simple.SetThrottle(1.0f);
        // Three seconds of throttle come first, so that this tests steering while rolling and not
        // the turn on the spot.
        w.Steps(150);
        simple.SetSteering(c.steering);
        w.Steps(50);
        // Multiplying by the expected sign lets one bound serve both sides: a heading of -30 with
        // turn -1 gives 30 and passes.
        EXPECT_GT(Heading(car) * c.turn, 10.0f);
        EXPECT_GT(car.GetTransform().Position().x * c.turn, 0.5f);
        EXPECT_GT(std::fabs(simple.LatForceFront()), 0.0f);
    }
}

TEST_F(VehiclePhysicsSimpleTest, TheSteeringLimitFallsWithSpeedAndAnEmptySpeedRangeSteps) {
    engine::Object& car = SettledCar();
    VehiclePhysicsSimple& simple = Simple(car);
    EXPECT_FLOAT_EQ(simple.BestSteeringAngle(), 30.0f);  // standing: the high limit
    simple.SetThrottle(1.0f);
    Steps(1500);  // close to its top speed, about 98 km/h
    const float kmh = simple.CurrentSpeed() * VehicleUtils::ToKmh;
    // The limit falls in a straight line from 30 degrees at 30 km/h to 15 at 120 km/h. At 98 km/h
    // that is 30 - 15 × 68 / 90, about 18.7 degrees.
    EXPECT_NEAR(simple.BestSteeringAngle(), 30.0f - 15.0f * (kmh - 30.0f) / 90.0f, 0.2f);

    // Equal ends leave a range of width zero, which interpolation would divide by. The limit has
    // to jump from the high to the low angle at 50 km/h instead.
    simple.steeringAngleMinSpeed = 50.0f;
    simple.steeringAngleMaxSpeed = 50.0f;
    engine::LogCapture log;
    Steps(5);
    EXPECT_FLOAT_EQ(simple.BestSteeringAngle(), 15.0f);  // faster than 50 km/h
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no steering speed range"));
    Steps(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);  // told once
    EXPECT_TRUE(std::isfinite(car.GetTransform().Position().z));
}

TEST_F(VehiclePhysicsSimpleTest, WithoutASlipPeakTheGripIsFullAtOnceAndStaysFinite) {
    Ground();
    engine::Object& car = SimpleCar();
    // Set before the first step, so the model never runs here with a usable peak.
    Simple(car).slipAnglePeak = 0.0f;
    Simple(car).version = VehiclePhysicsSimple::Version::Version1;
    engine::LogCapture log;
    Steps(25);
    Simple(car).SetThrottle(1.0f);
    Steps(100);
    Simple(car).SetSteering(0.5f);
    Steps(50);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no slip angle of peak grip"));
    EXPECT_TRUE(std::isfinite(Simple(car).LatForceFront()));
    EXPECT_GT(Heading(car), 5.0f);
}

TEST_F(VehiclePhysicsSimpleTest, WithoutInputASlowCarComesToRestEvenOnASlope) {
    Ground(10.0f);
    engine::Object& car = SimpleCar({0, 0.42f, 0});
    // The car is rolled by the same 10 degrees as the ground, so all wheels meet it and the slope
    // pulls sideways.
    car.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 10.0f));
    Steps(100);
    const Vector3 settled = car.GetTransform().Position();
    Steps(100);
    // Sliding freely on 10 degrees, at about 1.7 m/s², the car would move some 3.4 m in these two
    // seconds.
    EXPECT_LT(Vector3::Distance(settled, car.GetTransform().Position()), 0.01f);

    // Rolling slowly with no input it stops within a step; with the pedal down it does not.
    Body(car).SetVelocity(car.GetTransform().Forward() * 2.0f);
    Steps(2);
    EXPECT_LT(Body(car).Velocity().Magnitude(), 0.05f);
    Simple(car).SetThrottle(0.3f);
    Steps(10);
    EXPECT_GT(Simple(car).CurrentSpeed(), 0.1f);
}

TEST_F(VehiclePhysicsSimpleTest, StandingStillItTurnsOnTheSpot) {
    engine::Object& car = SettledCar();
    Simple(car).version = VehiclePhysicsSimple::Version::Version1;
    Simple(car).SetSteering(1.0f);
    Steps(100);
    // Up to 1 rad/s, reached in a quarter of a second: about 100 degrees in two seconds.
    EXPECT_NEAR(Heading(car), 100.0f, 10.0f);
    EXPECT_LT(Vector3::Distance(car.GetTransform().Position(), {0, 0.4f, 0}), 0.1f);
}

TEST_F(VehiclePhysicsSimpleTest, AnInputComponentDrivesItAndDisableInputsLetsItRoll) {
    Ground();
    engine::Object& car = SimpleCar();
    auto& inputs = car.AddComponent<VehicleInputs>();
    car.SendMessage("ResetPhysics");
    inputs.SetThrottle(1.0f);
    Steps(100);
    EXPECT_GT(Simple(car).CurrentSpeed(), 5.0f);
    car.SendMessage("DisableInputs");
    // Read without a step in between: the message itself has to release the pedal.
    EXPECT_FLOAT_EQ(Simple(car).Throttle(), 0.0f);
    const float before = Simple(car).CurrentSpeed();
    Steps(50);
    EXPECT_LT(Simple(car).CurrentSpeed(), before);  // coasting: only drag acts
    // Losing less than half in a second tells coasting from the hold that stops a slow car without
    // input.
    EXPECT_GT(Simple(car).CurrentSpeed(), before * 0.5f);
}

TEST_F(VehiclePhysicsSimpleTest, ItReportsWhatTheAIReads) {
    engine::Object& car = SettledCar();
    const VehiclePhysicsSimple& simple = Simple(car);
    EXPECT_EQ(simple.Type(), XOL::Racing::IVehiclePhysics::PhysicsType::Simple);
    EXPECT_FLOAT_EQ(simple.Mass(), 1000.0f);
    // 3000 / 12000 gives 0.25.
    EXPECT_FLOAT_EQ(simple.LongitudinalFrictionCoeff(), 3000.0f / (1000.0f * 12.0f));
    EXPECT_FLOAT_EQ(simple.LateralFrictionCoeff(), 3.0f);
    EXPECT_TRUE(simple.IsOnGround());
    EXPECT_EQ(&simple.Transform(), &car.GetTransform());
}

}  // namespace
