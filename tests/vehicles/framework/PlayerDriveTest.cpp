#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Collision.h"
#include "core/TimeManager.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrackTypes.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"
#include "vehicles/framework/PlayerDrive.h"
#include "vehicles/framework/VehicleAIBase.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehicleTrackData.h"
#include "vehicles/framework/VehiclePhysicsSimple.h"

namespace {

using engine::Vector3;

// A straight road token 17.5 m wide along +z and a car on it that carries the arcade model, the AI, the road
// runner and the lane driver. The car's body is moved by code, so only the lane bookkeeping moves it.
class PlayerDriveTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    PlayerDriveTest() {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(kDt);
        world.CreateObject("Time").AddComponent<TimeManager>();  // the drive's timers run on the master clock
        Token& token = world.CreateObject("road").AddComponent<Token>();
        token.type = Token::TokenType::Rect;
        token.lengthOrRadius = 2000.0f;
        token.width = 17.5f;
        token.OnMove();
        branch = std::make_shared<NeverendingTrackTypes::BlocksBranch>();
        branch->trackBranch = std::make_shared<XOL::Racing::TrackBranch>();
        branch->trackBranch->AddToken(token);

        car = &world.CreateObject("car");
        car->SetActive(false);
        car->GetTransform().SetPosition({LaneX(2), 0, 5});
        car->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        car->AddComponent<VehiclePhysicsSimple>();
        car->AddComponent<VehicleAIBase>();
        runner = &car->AddComponent<NeverendingPlayer>();
        drive = &car->AddComponent<PlayerDrive>();
        drive->currentLane = 2;
        car->SetActive(true);
        runner->StartRunning(branch);
        Steps(1);
    }

    static float LaneX(int lane) { return 17.5f * 0.5f * PlayerDrive::lanes[static_cast<std::size_t>(lane)]; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kDt);
        }
    }
    void PutAt(float x) { car->GetTransform().SetPosition({x, 0, 5}); }
    void Send(const char* message) { car->SendMessage(message); }

    engine::World world;
    std::shared_ptr<NeverendingTrackTypes::BlocksBranch> branch;
    engine::Object* car = nullptr;
    NeverendingPlayer* runner = nullptr;
    PlayerDrive* drive = nullptr;
};

TEST_F(PlayerDriveTest, ALaneChangeCanOnlyBeTurnedBackAndTheLastLaneHoldsItsPlace) {
    // On its lane, a right press takes the next lane at once and the car is sent that way.
    Send("OnRightInputDown");
    Steps(1);
    EXPECT_EQ(drive->currentLane, 3);
    EXPECT_EQ(drive->PrevLane(), 2);
    Steps(1);
    EXPECT_NEAR(drive->LatSpeed(), 60.0f * kDt, 1e-4f);  // towards the right, 60 m/s² at most
    Steps(20);
    EXPECT_FLOAT_EQ(drive->LatSpeed(), 10.0f);  // capped at its lateral maximum

    // Half way over, the held right button asks for lane 4: ignored while the change is under way.
    PutAt(0.5f * (LaneX(2) + LaneX(3)));
    Steps(3);
    EXPECT_EQ(drive->currentLane, 3);
    // A left press turns it back to the lane it left, and the car is sent left.
    Send("OnRightInputUp");
    Send("OnLeftInputDown");
    Steps(1);
    EXPECT_EQ(drive->currentLane, 2);
    Steps(1);
    EXPECT_LT(drive->LatSpeed(), 10.0f);
    // Still held, the left button takes no further lane until the car is back on lane 2.
    Steps(3);
    EXPECT_EQ(drive->currentLane, 2);
    Send("OnLeftInputUp");

    // On the last lane a held right button keeps it there.
    drive->currentLane = 4;
    PutAt(LaneX(4));
    Send("OnRightInputDown");
    Steps(5);
    EXPECT_EQ(drive->currentLane, 4);
    EXPECT_EQ(drive->PrevLane(), 4);
    // And on the first a held left.
    Send("OnRightInputUp");
    drive->currentLane = 0;
    PutAt(LaneX(0));
    Send("OnLeftInputDown");
    Steps(5);
    EXPECT_EQ(drive->currentLane, 0);
}

TEST_F(PlayerDriveTest, OnItsLaneTheLateralSpeedSettlesToZero) {
    Send("OnRightInputDown");
    Steps(1);
    Send("OnRightInputUp");
    Steps(10);
    ASSERT_GT(drive->LatSpeed(), 5.0f);
    PutAt(LaneX(3));
    Steps(1);
    EXPECT_NEAR(drive->LatSpeed(), 10.0f - 120.0f * kDt, 1e-4f);  // back towards 0 at 120 m/s²
    Steps(10);
    EXPECT_FLOAT_EQ(drive->LatSpeed(), 0.0f);
    EXPECT_EQ(drive->currentLane, 3);
}

TEST_F(PlayerDriveTest, ItSpeedsUpToItsMaximumExceptForTwoSecondsAfterACrash) {
    // From the start (no crash yet, even in the clock's first seconds): 6 m/s² up to 30 m/s.
    Steps(50);
    EXPECT_NEAR(drive->LinearVelocity(), 6.0f * 51 * kDt, 1e-3f);
    Steps(300);
    EXPECT_FLOAT_EQ(drive->LinearVelocity(), 30.0f);

    engine::LogCapture log;
    drive->OnCollisionEnter(engine::Collision{});
    EXPECT_FLOAT_EQ(drive->LinearVelocity(), 10.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "** lastCollisionTime: "));
    Steps(95);  // 1.9 s
    EXPECT_FLOAT_EQ(drive->LinearVelocity(), 10.0f);
    Steps(10);
    EXPECT_GT(drive->LinearVelocity(), 10.0f);

    Send("OnDead");
    EXPECT_TRUE(drive->PlayerIsDead());
    const float dead = drive->LinearVelocity();
    Send("OnExitGame");
    EXPECT_FLOAT_EQ(drive->LinearVelocity(), 0.0f);
    EXPECT_GT(dead, 0.0f);
}

TEST_F(PlayerDriveTest, MessagesSetTheirFlags) {
    // Presses before the acceleration starts hold the button but record no request.
    Send("OnLeftInputDown");
    EXPECT_TRUE(drive->InputLeft());
    EXPECT_FLOAT_EQ(drive->LastLeftRequestTime(), -1.0f);
    Send("OnGameover");
    EXPECT_FALSE(drive->InputLeft());
    Send("OnAccelerationStarted");
    Steps(10);
    Send("OnRightInputDown");
    EXPECT_GT(drive->LastRightRequestTime(), 0.0f);
    EXPECT_FLOAT_EQ(drive->LastLeftRequestTime(), -1.0f);

    car->SendMessage("ChangeLaneRequest", 0.37f);
    EXPECT_FLOAT_EQ(drive->WantedTrasversal(), 0.37f);
    engine::LogCapture log;
    car->SendMessage("OnNotifyHit", PlayerDrive::CollisionTypes::enemyCrash);
    EXPECT_TRUE(log.Has("OnNotifyHit enemyCrash"));
    EXPECT_EQ(drive->LastCollisionType(), PlayerDrive::CollisionTypes::enemyCrash);

    Send("OnReachedTeleport");
    Send("OnDead");
    EXPECT_TRUE(drive->IsReached());
    Send("OnReset");
    EXPECT_FALSE(drive->IsReached());
    EXPECT_FALSE(drive->PlayerIsDead());
    EXPECT_FALSE(drive->AccelerationStarted());
    Send("OnReachedTeleport");
    Send("OnLevelStarted");
    EXPECT_FALSE(drive->IsReached());
}

TEST_F(PlayerDriveTest, OffTheRoadOrOnALaneThatIsNoneItKeepsNoLane) {
    // A lane the road does not have is told once and left alone.
    engine::LogCapture log;
    drive->currentLane = 7;
    Send("OnRightInputDown");
    Steps(5);
    EXPECT_EQ(drive->currentLane, 7);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_FLOAT_EQ(drive->LatSpeed(), 0.0f);

    // Without a token under the car the lanes are not kept, but the forward speed still grows.
    drive->currentLane = 2;
    runner->EndRunning();
    car->SetActive(true);
    const float before = drive->LinearVelocity();
    Steps(5);
    EXPECT_EQ(drive->currentLane, 2);
    EXPECT_GT(drive->LinearVelocity(), before);
}

}  // namespace
