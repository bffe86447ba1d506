/*
 * Drives the player's car through short runs and checks its statistics, lane changes, crashes, the
 * end of a run and the shield. Commands go in as messages to the car, Steps moves the world on,
 * and results are read from the kinematics, the rigidbody, the run's counters and the listener
 * that records outgoing messages. Saved levels and best distances live in the PlayerPersistentData
 * singleton, not in the car. Several checks depend on the exact step in which something happens,
 * so step counts cannot be changed freely.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "core/Truncation.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using Type = PlayerKinematics::PlayerDataType;

class PlayerKinematicsTest : public VehicleTestWorld {};

TEST_F(PlayerKinematicsTest, StatisticsComeFromTheGameDataAndTheSavedLevels) {
    EXPECT_FLOAT_EQ(kinematics->forwardAccMin, 12.0f);
    EXPECT_FLOAT_EQ(kinematics->maxSpeedMax, 330.0f);
    // A value lies on a straight line between the statistic's ends, level / 10 of the way:
    // acceleration at level 5 is 12 + (30 - 12) x 0.5 = 21.
    const std::vector<std::tuple<Type, int, float>> cases = {
        {Type::Acceleration, 0, 12.0f}, {Type::Acceleration, 10, 30.0f}, {Type::Acceleration, 5, 21.0f},
        {Type::MaxSpeed, 5, 265.0f},    {Type::Resistance, 10, 0.15f},  {Type::TurboSpeed, 0, 380.0f},
        // A saved level outside 0..10 reads as the nearest end of the range.
        {Type::MaxSpeed, 14, 330.0f},   {Type::Acceleration, -3, 12.0f},
    };
    for (const auto& [type, level, value] : cases) {
        EXPECT_NEAR(kinematics->GetDataFromPlayerDataIndex(type, level), value, 1e-4f)
            << static_cast<int>(type) << " level " << level;
    }
    EXPECT_FLOAT_EQ(kinematics->CurrentSpeed(), 200.0f);
}

TEST_F(PlayerKinematicsTest, TheTemplatesMinimumRaisesTheSavedLevel) {
    PlayerPersistentData::Instance().GetPlayerData(gamedata::CarId::Car_1_europe)->maxSpeed = 1;
    engine::Object& other = BuildCar("Other");
    // Set before the new car's first step, because the saved level is raised during that step.
    other.GetComponent<PlayerGameData>()->minMaxSpeed = 4;
    world.Step(kStep);
    // The raised level is written back to the saved data, not just used by this one car.
    EXPECT_EQ(PlayerPersistentData::Instance().GetPlayerData(gamedata::CarId::Car_1_europe)->maxSpeed, 4);
    // Each level adds (330 - 200) / 10 = 13, so level 4 gives 252.
    EXPECT_NEAR(other.GetComponent<PlayerKinematics>()->CurrentSpeed(), 200.0f + 13.0f * 4.0f, 1e-3f);
}

TEST_F(PlayerKinematicsTest, AShortStatisticListKeepsTheTemplatesRangeAndSaysSo) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) {
            errors.push_back(e.message);
        }
    });
    engine::Object& special = world.CreateObject("Bigfoot", level);
    special.AddComponent<engine::Rigidbody>();
    auto& bigfoot = special.AddComponent<PlayerKinematics>();
    bigfoot.carId = gamedata::CarId::Bigfoot;
    // A value unlike the usual 12, so that the check can tell a kept minimum from an overwritten
    // one.
    bigfoot.forwardAccMin = 17.0f;
    world.Step(kStep);
    // The sink writes to a local vector through a reference, so it must be gone before the test
    // returns.
    engine::Log::RemoveSink(sink);
    EXPECT_FLOAT_EQ(bigfoot.forwardAccMin, 17.0f) << "the acceleration list has one value";
    EXPECT_FLOAT_EQ(bigfoot.forwardAcc, 17.0f);
    EXPECT_FLOAT_EQ(bigfoot.maxSpeedMin, 260.0f) << "the other lists still apply";
    // One short list gives one error, with no follow-up errors from the other statistics.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PlayerKinematicsTest, HoldingRightMovesOneLaneAtATimeAndReportsTheWholeChange) {
    StartRace();
    Steps(30);
    ASSERT_EQ(kinematics->CurrentLane(), 2);
    car->SendMessage("OnRightInputDown");
    Steps(1);
    EXPECT_EQ(kinematics->CurrentLane(), 3);
    // The second lane comes only some steps after the first while the key is held. The limit of
    // 200 makes a car that never gets there fail instead of looping forever.
    for (int i = 0; i < 200 && kinematics->CurrentLane() != 4; ++i) {
        Steps(1);
    }
    EXPECT_EQ(kinematics->CurrentLane(), 4);
    // Reaching lane 4 is not yet reported. The message follows one step later and carries the
    // whole change, 4 - 2 = 2, rather than two changes of 1.
    EXPECT_EQ(listener->Count("OnLaneChanged:2"), 0);
    Steps(1);
    EXPECT_EQ(listener->Count("OnLaneChanged:2"), 1);
    Steps(120);
    EXPECT_NEAR(car->GetTransform().Position().x, KorvaneEnvironment::LaneX(4), 0.2f);
    car->SendMessage("OnRightInputUp");
    // A tap from the outer lane leads nowhere.
    car->SendMessage("OnRightInputDown");
    Steps(2);
    car->SendMessage("OnRightInputUp");
    Steps(60);
    EXPECT_EQ(kinematics->CurrentLane(), 4);
    // Counts everything the listener heard, so the tap at the edge must not have sent a message
    // either.
    EXPECT_EQ(listener->heard.size(), 1u);
}

TEST_F(PlayerKinematicsTest, TheCarSettlesAtItsTopSpeedAndCountsItsDistance) {
    StartRace();
    Steps(50 * 20);  // 20 s
    // 200 km/h x 0.2777778 is about 55.6 m/s; the wide tolerance accepts roughly 45 to 66.
    EXPECT_NEAR(kinematics->Speed(), 200.0f * 0.2777778f, 10.5f);
    EXPECT_NEAR(kinematics->Distance(), car->GetTransform().Position().z - kinematics->StartDistance().z, 1e-3f);
    // At about 55.6 m/s, 20 s would give some 1111 m, which leaves room for the car's deviation
    // from its top speed.
    EXPECT_GT(kinematics->Distance(), 1000.0f);
}

TEST_F(PlayerKinematicsTest, AFrontCrashCostsSpeedKnocksTheCarAsideAndEndsTheCombo) {
    StartRace();
    Steps(100);
    // Raised to 2 first, because a combo already at 0 could not show that the crash resets it.
    shared->IncreaseScoreMultiplier();
    shared->IncreaseScoreMultiplier();
    ASSERT_EQ(shared->ScoreDistanceMultiplier(), 2);
    const float z = car->GetTransform().Position().z;
    Traffic({0.0f, 0.0f, z + 12.0f}, 20.0f);
    float before = body->Velocity().z;
    int steps = 0;
    while (gameplay->HitsRunCount() == 0 && steps < 100) {
        // Refreshed ahead of every step, so after the loop it holds the speed just before the
        // crash, which the 0.6 is measured against.
        before = body->Velocity().z;
        Steps(1);
        ++steps;
    }
    ASSERT_EQ(gameplay->HitsRunCount(), 1);
    EXPECT_FLOAT_EQ(body->Velocity().z, 0.6f * before);
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 0);
    EXPECT_NEAR(kinematics->TimeLostForHit(), 0.6f, 0.02f);
    // The knock changes the lane one step after the hit. It may go to either side, so both
    // neighbours of lane 2 are accepted.
    Steps(1);
    const int knockedTo = kinematics->CurrentLane();
    EXPECT_TRUE(knockedTo == 1 || knockedTo == 3);

    // A second hit 0.2 s later is ignored completely.
    Steps(9);
    const float weak = kinematics->TimeLostForHit();
    const engine::Vector3 p = car->GetTransform().Position();
    Traffic({p.x, 0.0f, p.z + 2.5f});
    Steps(3);
    EXPECT_EQ(gameplay->HitsRunCount(), 1);
    // The lost time counts down from 0.6. A second hit that counted would have set it back up, so
    // a smaller value shows it was ignored.
    EXPECT_LT(kinematics->TimeLostForHit(), weak);
    EXPECT_EQ(kinematics->CurrentLane(), knockedTo);
}

TEST_F(PlayerKinematicsTest, AReportWithoutContactPointsIsNoCrash) {
    StartRace();
    Steps(10);
    const float speed = body->Velocity().z;
    // Calls the handler directly with an empty collision. It must not rely on a first contact
    // point being there, nor take the speed loss of a crash.
    kinematics->OnCollisionEnter(engine::Collision());
    EXPECT_EQ(gameplay->HitsRunCount(), 0);
    EXPECT_FLOAT_EQ(body->Velocity().z, speed);
}

TEST_F(PlayerKinematicsTest, TheTimeOutCoastsTheCarToAStopAndStoresTheRun) {
    StartRace();
    Steps(200);
    car->SendMessage("OnTimeEnded");
    EXPECT_TRUE(kinematics->PlayerIsStopping());
    int steps = 0;
    // The car dies only once it has nearly stopped, so the loop waits for that, with a cap of 1000
    // steps or 20 s.
    while (!kinematics->PlayerIsDead() && steps < 1000) {
        Steps(1);
        ++steps;
    }
    ASSERT_TRUE(kinematics->PlayerIsDead());
    EXPECT_LT(body->Velocity().z, 1.0f);
    EXPECT_EQ(listener->Count("PlayerIsDead"), 1);
    const float distance = kinematics->Distance();
    EXPECT_EQ(gameplay->CurrentRunScore(), XOL::Core::Truncation::ToInt32(distance));
    // The factor is applied before the cut to a whole number. For 301.9 that gives 201, while
    // cutting first would give 301 x 0.6666667 and so 200; the score is 301.
    EXPECT_EQ(PlayerPersistentData::Instance().GetBestMeters(0),
              XOL::Core::Truncation::ToInt32(distance * 0.6666667f));
    Steps(50);
    EXPECT_FLOAT_EQ(kinematics->Distance(), distance) << "a stopped car drives no further";
}

TEST_F(PlayerKinematicsTest, ACheckpointReachedWhileCoastingRescuesTheRun) {
    StartRace();
    Steps(100);
    car->SendMessage("OnTimeEnded");
    Steps(20);
    // Sent after 20 steps, 0.4 s into the coasting, while the run can still be saved.
    car->SendMessage("OnCheckpointEnter");
    EXPECT_FALSE(kinematics->PlayerIsStopping());
    EXPECT_GT(kinematics->ForwardAcceleration(), 0.0f);
}

TEST_F(PlayerKinematicsTest, TheShieldMakesTheCarImmovableAndItsEndRestoresTheMass) {
    car->SendMessage("OnShieldActive", true);
    // An infinite mass means that a collision cannot change the car's velocity; the finite mass of
    // 100 has to return afterwards.
    EXPECT_TRUE(std::isinf(body->Mass()));
    car->SendMessage("OnShieldActive", false);
    EXPECT_FLOAT_EQ(body->Mass(), 100.0f);
    // During a turbo the shield waits for the turbo's end.
    car->SendMessage("OnTurboActive", true);
    car->SendMessage("OnShieldActive", true);
    // The request is held back, not dropped: the shield comes on at the turbo's end without a
    // second message.
    EXPECT_FALSE(kinematics->ShieldOn());
    car->SendMessage("OnTurboActive", false);
    EXPECT_TRUE(kinematics->ShieldOn());
}

}  // namespace
