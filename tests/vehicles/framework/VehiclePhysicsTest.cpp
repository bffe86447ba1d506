/*
 * Takes the full vehicle model from its XML description to its motion on the road and checks the
 * parts read, the gear changes, the driven axles and the driving aids. Values in a description
 * replace built-in ones, while a faulty description leaves the built-in setup in force. The
 * driving tests press pedals through the input component, advance the world in steps of 0.02 s and
 * read speed, engine, gearbox and wheels back. The car first settles on its springs in neutral,
 * and comparisons between variants run in separate worlds so that only the chosen setting differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"

using engine::Vector3;
using vehicle_test::VehicleTestWorld;

namespace {

// A front-driven car unlike the built-in one in every value the tests look at.
const char* const kDescription = R"(<?xml version="1.0"?>
<Vehicle>
  <Chassis><Traction>FWD</Traction><Mass>900</Mass><CenterOfMass>0,0.2,0.3</CenterOfMass></Chassis>
  <Steering><MinAngle>6</MinAngle><MaxAngle>30</MaxAngle><SpeedRatio>0.1</SpeedRatio><MinSpeed>10</MinSpeed></Steering>
  <Engine>
    <RPMLimit>6000</RPMLimit><RPMRedline>5600</RPMRedline><Inertia>0.2</Inertia>
    <TorqueCurve><Sample>0,100</Sample><Sample>3000,180</Sample><Sample>6500,120</Sample></TorqueCurve>
  </Engine>
  <Gearbox><ShiftDelay>0.2</ShiftDelay>
    <Ratios><Ratio>-3.2</Ratio><Ratio>3.4</Ratio><Ratio>2.0</Ratio><Ratio>1.3</Ratio><Ratio>0.9</Ratio></Ratios>
  </Gearbox>
  <Differential><FinalDrive>4.1</FinalDrive></Differential>
  <Suspensions>
    <Suspension axle="front" side="left"><SpringCoeff>30000</SpringCoeff></Suspension>
    <Suspension axle="front" side="right"><SpringCoeff>30000</SpringCoeff></Suspension>
  </Suspensions>
  <Tyres><Tyre axle="front"><Radius>0.3</Radius></Tyre><Tyre axle="rear"><Radius>0.3</Radius></Tyre></Tyres>
  <Wheels>
    <Wheel axle="front" side="left"><Position>-0.75,0.3,1.25</Position></Wheel>
    <Wheel axle="front" side="right"><Position>0.75,0.3,1.25</Position></Wheel>
  </Wheels>
  <Brakes><Brake axle="rear"><Handbrake>1</Handbrake></Brake></Brakes>
</Vehicle>)";

class VehiclePhysicsTest : public ::testing::Test, public VehicleTestWorld {
protected:
    // Adds the root element that the reader insists on, so a case spells out only the part it is
    // about.
    static std::string Description(const std::string& body) { return "<Vehicle>" + body + "</Vehicle>"; }
};

TEST_F(VehiclePhysicsTest, ADescriptionSetsTheParts) {
    engine::Object& car = FullCar(kDescription);
    const VehicleSetup& s = Full(car).Setup();
    EXPECT_EQ(s.traction, VehicleUtils::Traction::FWD);
    EXPECT_FLOAT_EQ(s.mass, 900.0f);
    EXPECT_FLOAT_EQ(Body(car).Mass(), 900.0f);
    // The three numbers in the text are x, y and z in that order.
    EXPECT_EQ(Body(car).CenterOfMass(), (Vector3{0, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(s.maxSteeringAngle, 30.0f);
    EXPECT_FLOAT_EQ(s.engine.rpmLimit, 6000.0f);
    EXPECT_FLOAT_EQ(s.engine.Inertia(), 0.2f);
    // 3000 rpm falls right on a sample, so the expected torque needs no interpolation.
    EXPECT_FLOAT_EQ(s.engine.GetTorqueFromCurve(3000.0f), 180.0f);
    // The sign of a ratio sorts it: of the five listed, -3.2 becomes gear -1 and the four positive
    // ones become gears 1 to 4 in their order. Gear 2 is therefore 2.0.
    EXPECT_EQ(s.gearbox.ForwardGears(), 4);
    EXPECT_EQ(s.gearbox.ReverseGears(), 1);
    EXPECT_FLOAT_EQ(s.gearbox.GetGearRatio(2), 2.0f);
    EXPECT_FLOAT_EQ(s.gearbox.GetGearRatio(-1), -3.2f);
    EXPECT_FLOAT_EQ(s.differentials[0].finalDrive, 4.1f);
    // Entries run front left, front right, then the rear pair. The description names only the
    // front suspensions, so entry 2 has to keep its built-in spring.
    EXPECT_FLOAT_EQ(s.suspensions[0].springCoeff, 30000.0f);
    EXPECT_FLOAT_EQ(s.suspensions[2].springCoeff, VehicleSetup{}.suspensions[2].springCoeff);  // not named
    // The tyre is described by axle alone, and its radius has to reach both sides: entry 3 is a
    // rear wheel.
    EXPECT_FLOAT_EQ(s.tyres[3].radius, 0.3f);
    EXPECT_EQ(s.wheels[1].relaxPosition, (Vector3{0.75f, 0.3f, 1.25f}));
    // A wheel moved without its hinge gets its hinge above it by the travel.
    EXPECT_TRUE(Vector3::Approximately(s.suspensions[1].hinge, {0.75f, 0.3f + s.suspensions[1].travel, 1.25f}));
    EXPECT_TRUE(s.brakes[2].handbrake);
    // By the time the car is built the manager must already find it, under the same interface
    // object and not a copy.
    EXPECT_EQ(Manager().GetVehicleInterface(car), static_cast<XOL::Racing::IVehiclePhysics*>(&Full(car)));
}

TEST_F(VehiclePhysicsTest, AFaultyDescriptionIsLoggedAndTheBuiltInValuesStay) {
    struct Case {
        std::string xml;
        std::string logged;
    };
    // The first three are no vehicle document at all: plain text, a wrong root and an attribute
    // given twice. The others are well formed but hold a bad value or lack a node, an attribute or
    // a forward gear. One of them puts a good Mass and RPMLimit ahead of the fault, to show that
    // nothing is taken over halfway.
    const Case cases[] = {
        {"not a description", "Invalid Vehicle xml"},
        {"<Car><Chassis><Mass>900</Mass></Chassis></Car>", "Invalid Vehicle xml"},
        {"<Vehicle><Chassis a=\"1\" a=\"2\"/></Vehicle>", "Invalid Vehicle xml"},
        {Description("<Chassis><Mass>heavy</Mass></Chassis>"), "Malformed value in: Mass of Chassis"},
        {Description("<Chassis><Mass>0</Mass></Chassis>"), "Value must be positive in: Mass of Chassis"},
        {Description("<Chassis><Traction>4WD</Traction></Chassis>"), "Malformed value in: Traction of Chassis"},
        {Description("<Chassis><Mass>900</Mass></Chassis><Engine><RPMLimit>6000</RPMLimit></Engine>"),
         "Missing TorqueCurve node in: Engine"},
        {Description("<Engine><TorqueCurve><Sample>0,100</Sample></TorqueCurve></Engine>"),
         "Must be defined at leat 2 curve samples in: Engine"},
        {Description("<Gearbox><ShiftDelay>0.2</ShiftDelay></Gearbox>"), "Missing Ratios node in: Gearbox"},
        {Description("<Suspensions><Suspension side=\"left\"><Travel>0.1</Travel></Suspension></Suspensions>"),
         "Missing axle attribute in: Suspension side=\"left\""},
        {Description("<Wheels><Wheel axle=\"front\"><Mass>30</Mass></Wheel></Wheels>"),
         "Missing side attribute in: Wheel axle=\"front\""},
        {Description("<Tyres><Tyre axle=\"front\"><LateralParams>1,2,3</LateralParams></Tyre></Tyres>"),
         "Malformed value in: LateralParams of Tyre axle=\"front\""},
        {Description("<Tyres><Tyre axle=\"front\"><Radius>0</Radius></Tyre></Tyres>"),
         "Value must be positive in: Radius of Tyre axle=\"front\""},
        {Description("<Gearbox><Ratios><Ratio>-3</Ratio></Ratios></Gearbox>"), "No forward gear in: Gearbox"},
    };
    // A default setup serves as the reference, so the test stays right when a built-in value is
    // changed.
    const VehicleSetup builtIn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        VehicleTestWorld w;
        // The capture has to be open before the car is built, because the description is read and
        // its faults logged during that call.
        engine::LogCapture log;
        engine::Object& car = w.FullCar(c.xml);
        EXPECT_TRUE(log.Has(c.logged));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "its built-in values stay"));
        const VehicleSetup& s = Full(car).Setup();
        EXPECT_EQ(s.traction, builtIn.traction);
        EXPECT_FLOAT_EQ(s.mass, builtIn.mass);  // the Mass read before the fault was not kept either
        EXPECT_FLOAT_EQ(s.engine.rpmLimit, builtIn.engine.rpmLimit);
        // Comparing the number of keys shows that the single sample of the faulty curve did not
        // replace the built-in curve.
        EXPECT_EQ(s.engine.TorqueCurve().Keys().size(), builtIn.engine.TorqueCurve().Keys().size());
        EXPECT_EQ(s.gearbox.ForwardGears(), builtIn.gearbox.ForwardGears());
        EXPECT_FLOAT_EQ(s.suspensions[0].travel, builtIn.suspensions[0].travel);
        EXPECT_FLOAT_EQ(s.wheels[0].mass, builtIn.wheels[0].mass);
        EXPECT_FLOAT_EQ(s.tyres[0].radius, builtIn.tyres[0].radius);
        EXPECT_EQ(s.tyres[0].lateralParams, builtIn.tyres[0].lateralParams);
        EXPECT_TRUE(Full(car).Initialized());  // it drives on its built-in values
    }
}

TEST_F(VehiclePhysicsTest, ItSettlesOnItsFourWheelsCarryingItsWeight) {
    Ground();
    engine::Object& car = FullCar();
    // Three seconds let the springs and dampers come to rest; earlier the wheel loads would still
    // swing about the weight.
    Steps(150);
    VehiclePhysics& v = Full(car);
    float total = 0.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(v.WheelOnGround(i));
        total += v.WheelLoad(i);
    }
    // The four loads together must carry 1200 kg × 9.81 m/s² = 11772 N. The band of 150 N is a
    // little over 1 percent of that.
    EXPECT_NEAR(total, 1200.0f * 9.81f, 150.0f);
    EXPECT_EQ(v.GroundContacts(), 4);
    EXPECT_LT(Body(car).Velocity().Magnitude(), 0.05f);
    EXPECT_LT(engine::Quaternion::Angle(car.GetTransform().Rotation(), engine::Quaternion::Identity()), 0.5f);
    // The engine idles in neutral.
    EXPECT_EQ(v.GetGearbox().CurrentGear(), 0);
    EXPECT_GT(v.GetEngine().RPM(), v.GetEngine().rpmStall);
}

TEST_F(VehiclePhysicsTest, FullThrottleShiftsUpThroughTheGearsAndTheBrakePedalStopsAndReverses) {
    Ground();
    engine::Object& car = FullCar();
    VehiclePhysics& v = Full(car);
    Steps(50);
    Inputs(car).SetThrottle(1.0f);
    float topRpm = 0.0f;
    int topGear = 0;
    // Stepping singly catches peaks that a reading after 15 s would miss: the engine speed just
    // before a shift and the highest gear reached.
    for (int i = 0; i < 750; ++i) {
        Steps(1);
        topRpm = std::max(topRpm, v.GetEngine().RPM());
        topGear = std::max(topGear, v.GetGearbox().CurrentGear());
        // An ASSERT ends the test at the first position that is not finite, instead of failing
        // again on each later step.
        ASSERT_TRUE(std::isfinite(car.GetTransform().Position().z));
    }
    EXPECT_GT(v.Speed(), 100.0f);  // km/h after 15 s
    EXPECT_GE(topGear, 3);
    // The limiter may be overshot a little between steps, hence 300 rpm of room above the limit.
    EXPECT_LT(topRpm, v.GetEngine().rpmLimit + 300.0f);
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.5f);  // straight on

    // Braking at about 0.8 g or more: at least 55 km/h off in two seconds; held on at a standstill, the
    // brake pedal backs the car up in reverse.
    Inputs(car).SetThrottle(-1.0f);
    const float before = v.Speed();
    Steps(100);
    EXPECT_LT(v.Speed(), before - 55.0f);
    // Six more seconds with the pedal still held cover the rest of the stop, the change into
    // reverse and some way backwards.
    Steps(300);
    EXPECT_EQ(v.GetGearbox().CurrentGear(), -1);
    EXPECT_LT(v.Speed(), -5.0f);
}

TEST_F(VehiclePhysicsTest, SteeringTurnsRightForPositiveInput) {
    Ground();
    engine::Object& car = FullCar();
    Steps(50);
    Inputs(car).SetThrottle(0.6f);
    // The car needs speed before it steers, because both the heading gained and the lowered
    // steering limit depend on it.
    Steps(200);
    Inputs(car).SetSteering(0.5f);
    Steps(100);
    EXPECT_GT(Heading(car), 15.0f);
    EXPECT_GT(std::fabs(Full(car).GetTyre(0).Slip()), 0.1f);  // the front tyres slip into the turn
    // The steering limit falls with speed but never below the least angle.
    EXPECT_LE(std::fabs(Full(car).SteeringAngle()), 0.5f * Full(car).Setup().maxSteeringAngle);
    // Half steering asks for half of the current limit, so the angle lies between half the least
    // and half the greatest limit. With limits of 6 and 30 degrees that would be 3 to 15. The 1e-4
    // allows for rounding.
    EXPECT_GE(std::fabs(Full(car).SteeringAngle()), 0.5f * Full(car).Setup().minSteeringAngle - 1e-4f);
}

TEST_F(VehiclePhysicsTest, EachTractionDrivesItsWheels) {
    struct Case {
        const char* traction;
        bool front, rear;
    };
    const Case cases[] = {{"FWD", true, false}, {"RWD", false, true}, {"AWD", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traction);
        VehicleTestWorld w;
        w.Ground();
        // The first piece has to be a std::string, since two plain character pointers cannot be
        // joined with +. Everything but the traction stays built in.
        engine::Object& car = w.FullCar(Description(std::string("<Chassis><Traction>") + c.traction + "</Traction></Chassis>"));
        w.Steps(50);
        Inputs(car).SetThrottle(1.0f);
        w.Steps(60);
        const VehiclePhysics& v = Full(car);
        EXPECT_GT(v.Speed(), 10.0f);
        // Comparing with the expected flag checks both ways: a driven wheel must get torque and an
        // undriven one must not. Torque up to 1 counts as none, and wheels 0 and 3 stand for the
        // front and rear axle.
        EXPECT_EQ(v.GetWheel(0).driveTorque > 1.0f, c.front);
        EXPECT_EQ(v.GetWheel(3).driveTorque > 1.0f, c.rear);
    }
}

TEST_F(VehiclePhysicsTest, AGearWithRatioZeroIsLoggedAndPassedBy) {
    Ground();
    engine::LogCapture log;
    // The zero stands between usable ratios: 3.5, 0, 1.5 and 1.0 are gears 1 to 4. A box that
    // engaged gear 2 would have no drive between engine and wheels.
    engine::Object& car = FullCar(
        Description("<Gearbox><Ratios><Ratio>-3</Ratio><Ratio>3.5</Ratio><Ratio>0</Ratio><Ratio>1.5</Ratio>"
                    "<Ratio>1.0</Ratio></Ratios></Gearbox>"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Gear 2 has the ratio 0"));
    VehiclePhysics& v = Full(car);
    Steps(50);
    Inputs(car).SetThrottle(1.0f);
    bool sawSecond = false;
    int topGear = 0;
    for (int i = 0; i < 600; ++i) {
        Steps(1);
        // Looked at after every step and remembered, since a gear merely passed through may be
        // engaged only briefly.
        sawSecond = sawSecond || v.GetGearbox().CurrentGear() == 2;
        topGear = std::max(topGear, v.GetGearbox().CurrentGear());
        ASSERT_TRUE(std::isfinite(v.GetEngine().RPM()));
    }
    EXPECT_FALSE(sawSecond);
    // The gear after the zero keeps its number, so reaching 3 proves that the box went on from
    // first and did not stay there.
    EXPECT_GE(topGear, 3);
    EXPECT_GT(v.Speed(), 80.0f);
}

TEST_F(VehiclePhysicsTest, ADynamicStartSetsItRollingWithWheelsAndEngineInStep) {
    Ground();
    engine::Object& car = FullCar();
    Steps(50);
    VehiclePhysics& v = Full(car);
    // Given in km/h and used up by the next step, which sets it back to 0; that is why it is set
    // only after the car has settled.
    v.dynamicStart = 80.0f;
    Inputs(car).SetThrottle(0.3f);
    Steps(1);
    EXPECT_NEAR(v.Speed(), 80.0f, 2.0f);
    EXPECT_EQ(v.dynamicStart, 0.0f);
    // Turning rate times radius gives the speed of the tread in m/s. It has to match the road
    // speed of 80 / 3.6 = 22.2 m/s, or the tyre would start with a large slip.
    const float wheelSpeed = v.GetWheel(2).AngularVelocity() * v.GetTyre(2).radius;
    EXPECT_NEAR(wheelSpeed, 80.0f / 3.6f, 1.0f);
    // The gear has to suit the speed from both sides: first would be too low for 80 km/h, and too
    // high a gear would drop the engine below the 2000 rpm asked for further down.
    EXPECT_GE(v.GetGearbox().CurrentGear(), 2);
    EXPECT_LE(v.GetEngine().RPM(), v.GetEngine().rpmRedline);
    EXPECT_GT(v.GetEngine().RPM(), 2000.0f);
    Steps(100);
    // Two seconds later most of the speed must still be there; wheels or an engine out of step
    // would have braked the car.
    EXPECT_GT(v.Speed(), 70.0f);
}

TEST_F(VehiclePhysicsTest, FrozenItHoldsStillUntilUnfrozen) {
    Ground();
    engine::Object& car = FullCar();
    Steps(50);
    Inputs(car).SetThrottle(1.0f);
    // The car is frozen while moving under full throttle, so the hold has to take away its speed
    // as well as resist the engine.
    Steps(50);
    car.SendMessage("Freeze");
    // Taken right after the message with no step between, so any rolling on after the freeze
    // counts against the 0.05 m.
    const Vector3 at = car.GetTransform().Position();
    Steps(50);
    EXPECT_LT(Vector3::Distance(at, car.GetTransform().Position()), 0.05f);
    car.SendMessage("Unfreeze");
    Steps(50);
    // The throttle is still pressed from before the freeze, so the car has to pull away by itself
    // once released.
    EXPECT_GT(Full(car).Speed(), 5.0f);
}

}  // namespace

namespace {

// The cars here are built without a description, so the aids are measured on the built-in setup.
class VehiclePhysicsAidsTest : public ::testing::Test, public VehicleTestWorld {};

TEST_F(VehiclePhysicsAidsTest, AntiSpinTamesTheLaunchAndTheSpeedLimitCutsTheThrottle) {
    // The mean slip of a rear tyre over the second of a full-throttle launch (after the clutch bites).
    float slip[2] = {};
    float speed[2] = {};
    // The index doubles as the setting: entry 0 is the launch without anti-spin, entry 1 the one
    // with it.
    for (int asr = 0; asr < 2; ++asr) {
        VehicleTestWorld w;
        w.Ground();
        engine::Object& car = w.FullCar();
        VehiclePhysics& v = Full(car);
        v.ASR_enabled = asr == 1;
        w.Steps(50);
        Inputs(car).SetThrottle(1.0f);
        // The first second of the launch is left out of the mean, as the clutch is still taking up
        // the drive.
        w.Steps(50);
        for (int i = 0; i < 50; ++i) {
            w.Steps(1);
            // Each of the 50 readings adds a fiftieth of itself, so the sum ends as the mean: a
            // steady slip of 0.6 gives 0.6.
            slip[asr] += v.GetTyre(2).SlipRatio() / 50.0f;
        }
        speed[asr] = v.Speed();
    }
    EXPECT_GT(slip[0], 0.5f);                // the rear tyres spin at full throttle...
    EXPECT_LT(slip[1], 0.2f);                // ...and grip near their peak with anti-spin,
    EXPECT_GT(speed[1], speed[0] * 0.8f);    // which costs little or no pace.

    // The speed limit is tried in the fixture's own world, which the two launches above have not
    // touched.
    Ground();
    engine::Object& car = FullCar();
    Full(car).limitSpeed = 50.0f;
    Steps(50);
    Inputs(car).SetThrottle(1.0f);
    // Ten seconds at full throttle would carry the car well beyond 50 km/h without the limit, so
    // staying near it shows the cut at work.
    Steps(500);
    EXPECT_NEAR(Full(car).Speed(), 50.0f, 3.0f);
}

TEST_F(VehiclePhysicsAidsTest, NitroAddsPowerAndDamageTakesSome) {
    struct Case {
        float nitro;
        bool damaged;
    };
    // The first case is the plain car that the others are measured against; each of the others
    // changes one setting only.
    const Case cases[] = {{0.0f, false}, {0.5f, false}, {0.0f, true}};
    float speeds[3] = {};
    for (int c = 0; c < 3; ++c) {
        VehicleTestWorld w;
        w.Ground();
        engine::Object& car = w.FullCar();
        Full(car).nitroEnginePower = cases[c].nitro;
        Full(car).damaged = cases[c].damaged;
        w.Steps(50);
        Full(car).dynamicStart = 100.0f;  // in a gear where the tyres take the power
        Inputs(car).SetThrottle(1.0f);
        // Three seconds at speed let the difference in power grow beyond the margin of 5 km/h.
        w.Steps(150);
        speeds[c] = Full(car).Speed();
    }
    EXPECT_GT(speeds[1], speeds[0] + 5.0f);
    EXPECT_LT(speeds[2], speeds[0] - 5.0f);
}

}  // namespace
