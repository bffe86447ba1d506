/*
 * Checks the sums behind a car's wheels and drivetrain part by part, on plain objects without a
 * world. The tests set the public parameters, call a part's calculation and compare the result
 * with hand-worked values, signs or limits. Many cases sit at an edge, such as no load, zero
 * parameters, a NaN torque or a stalled engine. Parts keep state between calls, such as the
 * selected gear, the shaft speeds or the stall, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicles/framework/Brake.h"
#include "vehicles/framework/Differential.h"
#include "vehicles/framework/Engine.h"
#include "vehicles/framework/Friction.h"
#include "vehicles/framework/Gearbox.h"
#include "vehicles/framework/Suspension.h"
#include "vehicles/framework/Tyre.h"
#include "vehicles/framework/Wheel.h"

using namespace XOL::Racing;

namespace {

TEST(TyreTest, ForcesOpposeTheSlipAndVanishWithoutLoad) {
    Tyre tyre;
    struct Case {
        float slipRatio, slipAngle;
        int longitudinalSign, lateralSign;
    };
    // The longitudinal force has the sign of the slip ratio, the lateral force the opposite sign
    // of the slip angle.
    const Case cases[] = {{0.05f, 0, 1, 0}, {-0.05f, 0, -1, 0}, {0, 3.0f, 0, -1}, {0, -3.0f, 0, 1}, {0.05f, 3.0f, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slipRatio * 100 + c.slipAngle);
        const auto f = tyre.GetForces(4000.0f, c.slipRatio, c.slipAngle, 0.0f, 1.0f);
        // Forces within 1 N of zero count as none, so rounding cannot give a sign.
        EXPECT_EQ(f.longitudinal > 1.0f ? 1 : (f.longitudinal < -1.0f ? -1 : 0), c.longitudinalSign);
        EXPECT_EQ(f.lateral > 1.0f ? 1 : (f.lateral < -1.0f ? -1 : 0), c.lateralSign);
    }
    const auto none = tyre.GetForces(0.0f, 0.3f, 5.0f, 0.0f, 1.0f);
    EXPECT_EQ(none.longitudinal, 0.0f);
    EXPECT_EQ(none.lateral, 0.0f);
    // A negative load gives no force either, rather than one that is turned round.
    EXPECT_EQ(tyre.PacejkaLongitudinal(-100.0f, 0.1f), 0.0f);
}

TEST(TyreTest, ThePeakSlipsFoundAreWhereTheForceIsGreatest) {
    Tyre tyre;
    for (float load : {1000.0f, 4000.0f, 8000.0f}) {
        SCOPED_TRACE(load);
        const float sigma = tyre.GetSigmaMax(load);
        const float alpha = tyre.GetAlphaMax(load);
        EXPECT_GT(sigma, 0.02f);
        EXPECT_LT(sigma, 0.5f);
        EXPECT_GT(alpha, 1.0f);
        EXPECT_LT(alpha, 20.0f);
        // At a true peak, half the slip and twice the slip must both give no more force than the
        // slip that was found.
        const float top = tyre.PacejkaLongitudinal(load, sigma);
        EXPECT_GE(top, tyre.PacejkaLongitudinal(load, sigma * 0.5f));
        EXPECT_GE(top, tyre.PacejkaLongitudinal(load, sigma * 2.0f));
        EXPECT_GE(tyre.PacejkaLateral(load, alpha, 0), tyre.PacejkaLateral(load, alpha * 2.0f, 0));
        // Grip about the load's size: a road tyre, not a wall.
        EXPECT_GT(top / load, 0.9f);
        EXPECT_LT(top / load, 2.0f);
    }
    // Combined slip shares the grip: braking hard leaves less to corner with.
    const float corner = std::fabs(tyre.GetForces(4000.0f, 0.0f, 4.0f, 0.0f, 1.0f).lateral);
    const float both = std::fabs(tyre.GetForces(4000.0f, -0.15f, 4.0f, 0.0f, 1.0f).lateral);
    // Braking at a slip ratio of -0.15 must cost at least 30 percent of the cornering force.
    EXPECT_LT(both, corner * 0.7f);
}

TEST(TyreTest, ParametersWithoutAPeakGiveNoForceInsteadOfDividingByZero) {
    Tyre tyre;
    tyre.longitudinalParams.fill(0.0f);  // C × D = 0
    tyre.lateralParams[4] = 0.0f;        // Fz / a4
    // The parameters were written directly, so the tyre is refreshed before a force is asked for.
    tyre.Refresh();
    EXPECT_EQ(tyre.PacejkaLongitudinal(4000.0f, 0.1f), 0.0f);
    EXPECT_TRUE(std::isfinite(tyre.PacejkaLateral(4000.0f, 5.0f, 0.0f)));
    const auto f = tyre.GetForces(4000.0f, 0.1f, 5.0f, 0.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(f.longitudinal) && std::isfinite(f.lateral) && std::isfinite(f.align));
}

TEST(FrictionTest, TheClutchPassesWhatLocksItUpToItsGrip) {
    Friction clutch;
    clutch.position = 1.0f;
    const float most = clutch.MaxTorque();
    // The limit must be well above 20, or the first case below would slip instead of locking.
    ASSERT_GT(most, 50.0f);
    struct Case {
        float lock, pedal, passed;
        bool engaged;
    };
    // A torque below the limit passes whole and the clutch counts as engaged. Twice the limit is
    // cut to the limit with its sign kept, and the clutch slips. At position 0 nothing passes. A
    // NaN passes as 0 with the clutch engaged, so it does not spread.
    const Case cases[] = {{20.0f, 1.0f, 20.0f, true}, {most * 2, 1.0f, most, false},
                          {-most * 2, 1.0f, -most, false}, {20.0f, 0.0f, 0.0f, false}, {NAN, 1.0f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        clutch.position = c.pedal;
        EXPECT_FLOAT_EQ(clutch.GetTorque(c.lock, 5.0f), c.passed);
        EXPECT_EQ(clutch.Engaged(), c.engaged);
    }
}

TEST(GearboxTest, GearsItLacksAreRefusedAndNeutralDrivesNothing) {
    Gearbox box;
    // Four forward gears and one reverse, so 5 and -2 are the first numbers out of range on either
    // side.
    box.InitGears(4, 1);
    EXPECT_TRUE(box.ChangeGear(4));
    EXPECT_FALSE(box.ChangeGear(5));
    EXPECT_FALSE(box.ChangeGear(-2));
    // A refused change leaves the gear as it was.
    EXPECT_EQ(box.CurrentGear(), 4);
    EXPECT_TRUE(box.ChangeGear(0));
    EXPECT_EQ(box.GetTorque(300.0f), 0.0f);
    EXPECT_EQ(box.GetClutchSpeed(50.0f), 0.0f);
    box.ChangeGear(1);
    EXPECT_GT(box.GetTorque(100.0f), box.GetGearRatio(4) * 100.0f);  // low gears multiply most
    box.ChangeGear(-1);
    // Reverse turns the sign of the speed.
    EXPECT_LT(box.GetClutchSpeed(10.0f), 0.0f);
}

TEST(DifferentialTest, ItSplitsAndItsLimitedSlipFeedsTheSlowerSide) {
    Differential d;
    d.finalDrive = 4.0f;
    // The speeds are passed in before the torques are split, because the split call gets just the
    // torque. Here 100 × 4 = 400 is halved into 200 a side, and the shaft turns at the mean of 10
    // times 4, which is 40.
    d.UpdateDriveshaftSpeed(10.0f, 10.0f);
    d.UpdateWheelTorques(100.0f);
    EXPECT_FLOAT_EQ(d.TorqueA(), 200.0f);
    EXPECT_FLOAT_EQ(d.TorqueB(), 200.0f);
    EXPECT_FLOAT_EQ(d.DriveshaftSpeed(), 40.0f);
    d.antiSlip = 10.0f;
    d.UpdateDriveshaftSpeed(30.0f, 10.0f);  // side A spins away
    d.UpdateWheelTorques(100.0f);
    EXPECT_LT(d.TorqueA(), d.TorqueB());
    // The limited slip moves torque from one side to the other and adds none: the sum stays 100 ×
    // 4.
    EXPECT_FLOAT_EQ(d.TorqueA() + d.TorqueB(), 400.0f);
}

TEST(WheelTest, BrakesStopAWheelButNeverTurnItBack) {
    struct Case {
        float spin, brake, expected;
    };
    // Inertia 1.2, step 0.02: a brake of 600 N m takes 10 rad/s off per step.
    const Case cases[] = {{30.0f, 600.0f, 20.0f}, {5.0f, 600.0f, 0.0f}, {-5.0f, 600.0f, 0.0f}, {-30.0f, 600.0f, -20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        Wheel w;
        w.SetInitialConditions(c.spin);
        w.brakeTorque = c.brake;
        // The wheel at 5 rad/s would end at -5 if the full 10 were taken off, so the brake has to
        // stop at zero.
        w.Integrate1(0.02f, 0.0f, 0.3f);
        EXPECT_NEAR(w.AngularVelocity(), c.expected, 1e-3f);
    }
    Brake b;
    // The same 10 rad/s per step decides here: it is more than 0.5, so the wheel locks, but less
    // than 30.
    EXPECT_TRUE(b.WillLock(0.5f, 600.0f, 1.2f, 0.02f));
    EXPECT_FALSE(b.WillLock(30.0f, 600.0f, 1.2f, 0.02f));
    b.handbrake = true;
    // The pedal is at 0, so the torque comes from the handbrake alone.
    EXPECT_GT(b.GetTorque(0.0f, true), 0.0f);
    b.handbrake = false;
    EXPECT_EQ(b.GetTorque(0.0f, true), 0.0f);
}

TEST(SuspensionTest, TheBumpStopAndTheDamperLimitHoldAHardHit) {
    Suspension s;
    s.travel = 0.2f;
    // Within the travel: spring plus damper.
    const float soft = s.GetForce(0.1f, 0.5f, 0.1f, 0.02f, 300.0f);
    EXPECT_NEAR(soft, s.springCoeff * 0.1f + s.bounce * 0.5f, 1.0f);
    // The share comes from the force call just made: 0.1 m of 0.2 m travel.
    EXPECT_FLOAT_EQ(s.DisplacementPerc(), 0.5f);
    // Past the travel at 8 m/s: the stop takes the whole closing speed within the step.
    const float hit = s.GetForce(0.25f, 8.0f, 0.25f, 0.02f, 300.0f);
    // Stopping 300 kg from 8 m/s within 0.02 s takes 120000 N, and the spring's own force comes on
    // top.
    EXPECT_GT(hit, 300.0f * 8.0f / 0.02f);
    // Extending fast, it never pulls.
    EXPECT_GE(s.GetForce(0.01f, -20.0f, 0.0f, 0.02f, 300.0f), 0.0f);
    Suspension none;
    none.travel = 0.0f;
    // Without travel the share is 0 instead of a division by zero.
    EXPECT_EQ(none.DisplacementPerc(), 0.0f);
}

TEST(EngineTest, TheLimiterCutsCombustionAndAStalledEngineGivesNothing) {
    Engine e;
    e.SetRPM(3000.0f);
    e.Update(1.0f, 0.0f);
    EXPECT_GT(e.Torque(), 200.0f);
    // The throttle stays fully open, so the negative torque below is the limiter's doing.
    e.SetRPM(e.rpmLimit + 100.0f);
    e.Update(1.0f, 0.0f);
    EXPECT_TRUE(e.RpmLimitExceeded());
    EXPECT_LT(e.Torque(), 0.0f);  // friction only
    e.SetRPM(100.0f);
    e.Update(1.0f, 0.0f);
    EXPECT_TRUE(e.Stalled());
    // A stalled engine reports no throttle although 1 was asked for.
    EXPECT_FLOAT_EQ(e.Throttle(), 0.0f);
    // Starting clears the stall and brings the engine back to its starting speed, without an
    // update in between.
    e.StartEngine();
    EXPECT_FALSE(e.Stalled());
    EXPECT_NEAR(e.RPM(), e.rpmStart, 1.0f);
}

}  // namespace
