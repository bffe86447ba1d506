/*
 * Puts hand-built police cars around the player's car in a stepped world and checks how they
 * approach, hold their distance, leave, steer round traffic and get destroyed. The fixture's
 * Police helper builds a car, sets its fields and starts it; a test then advances the world with
 * Steps and reads state, speeds, lights and siren back. Activation, trigger hits and the return to
 * the pool are caused by direct calls or messages. Distances are taken against wherever the
 * player's car has got to by then.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/OpponentKinematics.h"
#include "vehicles/PoliceBehaviour.h"
#include "vehicles/SeekForPlayerBehaviour.h"

#include "race/spawning/KorvaneEnemiesManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <cmath>

namespace {

using State = PoliceBehaviour::EnemyState;
using Style = PoliceBehaviour::EnterStyle;
using OpponentId = OpponentKinematics::OpponentId;

// The destroyed-car messages broadcast down the level root.
class DestroyedCars final : public engine::Component {
public:
    // Keeps arrival order and duplicates, so a car reported twice shows up as two entries.
    std::vector<OpponentId> cars;
    void OnDestroyspecificCar(OpponentId id) { cars.push_back(id); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnDestroyspecificCar", &DestroyedCars::OnDestroyspecificCar>>{};
};

class PoliceTest : public VehicleTestWorld {
protected:
    // The recorder sits on the level root, which is also the parent of the cars that Police
    // creates.
    PoliceTest() {
        enemies = &managers->AddComponent<KorvaneEnemiesManager>();
        destroyed = &level->AddComponent<DestroyedCars>();
    }

    /// A police car as the spawner places one: with a light rig, in a lane, at a z, started.
    PoliceBehaviour& Police(Style style, int lane, float z, int distanceIndex = -1) {
        engine::Object& object = world.CreateObject("Police", level);
        object.SetTag("Police");
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(100.0f);
        // The centre is half the height up, so the box stands on the object's origin: 0.75 - 1.5 /
        // 2 = 0.
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.9f, 1.5f, 4.8f}).SetCenter({0.0f, 0.75f, 0.0f});
        auto& siren = object.AddComponent<engine::AudioSource>();
        siren.SetClip(world.Service<engine::Audio>().Clips().Get("policeSiren"));
        // Looping keeps IsPlaying true after the start, however many steps a test runs before it
        // looks.
        siren.SetLoop(true);
        engine::Object& rig = world.CreateObject("PoliceLights", &object);
        engine::ParticleSystemSettings glow;
        // The glow must not start by itself, or the rig would not begin dark.
        glow.playOnAwake = false;
        rig.AddComponent<engine::ParticleSystem>(glow);
        for (const char* name : {"lamp_red", "lamp_blue"}) {
            world.CreateObject(name, &rig).AddComponent<engine::MeshRenderer>();
        }
        auto& opponent = object.AddComponent<OpponentKinematics>();
        opponent.vehicleId = OpponentId::TrafficPolice;
        auto& police = object.AddComponent<PoliceBehaviour>();
        police.policeLights = rig.GetHandle();
        police.lifeTime = 2.0f;
        police.SetEnterStyle(style);
        // The default of -1 skips this call and leaves the car's own holding distance; index 0
        // gives 50 m, as the overtaking test checks.
        if (distanceIndex >= 0) {
            police.InitializeDistance(distanceIndex);
        }
        // The lane is set first, so both the reset and the police start find it in place.
        opponent.SetCurrentLane(lane);
        opponent.OnReset();
        police.Initialize(true);
        return police;
    }

    // Signed distance along the road: positive while the police car is ahead of the player,
    // negative once it has dropped behind.
    [[nodiscard]] float Dz(const PoliceBehaviour& police) const {
        return police.GetTransform().Position().z - car->GetTransform().Position().z;
    }
    [[nodiscard]] static bool SirenPlaying(const PoliceBehaviour& police) {
        return police.GetComponent<engine::AudioSource>()->IsPlaying();
    }

    KorvaneEnemiesManager* enemies = nullptr;
    DestroyedCars* destroyed = nullptr;
};

TEST_F(PoliceTest, ACarFromTheFrontStaysDarkUntilThePlayerCatchesUpAndOneBehindIsNotActivated) {
    PoliceBehaviour& ahead = Police(Style::FromFront, 1, 150.0f);
    Steps(30);
    EXPECT_EQ(ahead.State(), State::Approaching);
    EXPECT_FALSE(ahead.LightsOn());
    EXPECT_FALSE(SirenPlaying(ahead));
    EXPECT_NEAR(ahead.GetComponent<OpponentKinematics>()->CurrentMaxSpeed(), 140.0f, 1e-3f);

    // Behind the player, in another lane than the first car. Activation is asked for directly
    // below, so the refusal has to come from ActivatePolice itself.
    PoliceBehaviour& behind = Police(Style::FromFront, 3, -20.0f);
    Steps(2);
    behind.ActivatePolice();
    EXPECT_NE(behind.State(), State::KeepDistance) << "a car behind the player is not activated";
    EXPECT_FALSE(behind.LightsOn());
}

TEST_F(PoliceTest, ACarFromBehindOvertakesWithLightsAndSirenAndHoldsItsPlaceAheadOfTheCar) {
    StartRace();
    Steps(200);  // the player's car up to speed
    // Any lane but the player's, so the car has room to pass: with the player in lane 2 it takes
    // 0, with the player in 0 it takes 1.
    const int lane = kinematics->CurrentLane() == 0 ? 1 : 0;
    PoliceBehaviour& police = Police(Style::FromBehind, lane, car->GetTransform().Position().z - 10.0f, 0);
    EXPECT_FLOAT_EQ(police.keepDistance, 50.0f);
    Steps(2);
    EXPECT_TRUE(police.LightsOn());
    EXPECT_TRUE(SirenPlaying(police));
    // Start values far outside any real distance, so the first sample replaces both.
    float minDz = 1e9f, maxDz = -1e9f;
    for (int i = 0; i < 1500; ++i) {
        Steps(1);
        // The first half of the run is the approach and the settling; the extremes are taken over
        // the steps after it.
        if (i > 750) {
            minDz = std::min(minDz, Dz(police));
            maxDz = std::max(maxDz, Dz(police));
        }
    }
    EXPECT_EQ(police.State(), State::WaitingMyTurn);
    EXPECT_TRUE(police.IsNowSuperable()) << "it has been ahead of the player";
    EXPECT_GT(minDz, 30.0f);
    EXPECT_LT(maxDz, 80.0f) << "it hovers about its 50 m ahead";
}

TEST_F(PoliceTest, AnActivatedCarHoldsItsDistanceForItsLifeTimeThenFallsBackAndMayBeRemoved) {
    StartRace();
    Steps(200);
    const int lane = kinematics->CurrentLane() == 4 ? 3 : 4;
    // Already 25 m ahead, because activation is refused to a car behind the player.
    PoliceBehaviour& police = Police(Style::FromBehind, lane, car->GetTransform().Position().z + 25.0f, 1);
    Steps(2);
    police.ActivatePolice();
    ASSERT_EQ(police.State(), State::KeepDistance);
    // Read before another step runs, so the timer still holds the full lifeTime set by Police.
    EXPECT_FLOAT_EQ(police.LifeTimer(), 2.0f);
    // At 0.02 s a step this is 1.8 s of the 2 s life; the 20 steps further down bring it to 2.2 s,
    // just past the end.
    Steps(90);
    EXPECT_EQ(police.State(), State::KeepDistance);
    EXPECT_GT(Dz(police), 10.0f);
    Steps(20);
    EXPECT_EQ(police.State(), State::GoAway);
    EXPECT_NEAR(police.GetComponent<OpponentKinematics>()->CurrentMaxSpeed(), 50.0f, 1e-3f);
    // Stops at the first step with another state, so the distance below is the one at the change.
    // The cap of 1000 steps turns a car that stays in GoAway into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 1000 && police.State() == State::GoAway; ++i) {
        Steps(1);
    }
    EXPECT_EQ(police.State(), State::CanBeDestroyed);
    EXPECT_LT(Dz(police), -29.0f);
    EXPECT_TRUE(police.GetComponent<OpponentKinematics>()->CanBeDestroyed());
    EXPECT_FALSE(police.LightsOn());
}

TEST_F(PoliceTest, ThePlayerStoppingSendsEveryCarAwayAtTwoHundredAndEightyKilometresAnHour) {
    StartRace();
    Steps(100);
    // One car of each enter style, near and far, so the order to leave is checked on both.
    PoliceBehaviour& a = Police(Style::FromBehind, 0, car->GetTransform().Position().z + 30.0f, 1);
    PoliceBehaviour& b = Police(Style::FromFront, 4, car->GetTransform().Position().z + 150.0f);
    Steps(2);
    kinematics->SetPlayerIsStopping(true);
    // A single step must be enough for both cars to react.
    Steps(1);
    for (const PoliceBehaviour* police : {&a, &b}) {
        EXPECT_EQ(police->State(), State::GoAway);
        EXPECT_NEAR(police->GetComponent<OpponentKinematics>()->CurrentMaxSpeed(), 280.0f, 1e-3f);
    }
}

// One steering situation; an expected lane equal to the starting lane means the car must stay
// where it is.
struct SteerCase {
    const char* name;
    int lane;
    bool wallsBeside;  // traffic in both neighbouring lanes ahead
    int expected;
};

class PoliceSteerTest : public PoliceTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(PoliceSteerTest, TrafficAheadTurnsTheCarToAClearSide) {
    const SteerCase& c = GetParam();
    PoliceBehaviour& police = Police(Style::FromFront, c.lane, 150.0f);
    const float x = KorvaneEnvironment::LaneX(c.lane);
    // The obstacle stands 9 m ahead in the car's own lane and is present in every case.
    Traffic({x, 0.0f, 159.0f}, 38.0f);
    if (c.wallsBeside) {
        // Beginning a few metres ahead of the car's probes, so the probes start outside them.
        Traffic({x - 3.5f, 0.0f, 168.0f}, 38.0f, {1.8f, 1.4f, 12.0f});
        Traffic({x + 3.5f, 0.0f, 168.0f}, 38.0f, {1.8f, 1.4f, 12.0f});
    }
    Steps(3);
    // The lane number already names the target while the car is still moving across, which is why
    // IsChangingLane is true in the same step.
    EXPECT_EQ(police.GetComponent<OpponentKinematics>()->CurrentLane(), c.expected);
    EXPECT_EQ(police.IsChangingLane(), c.expected != c.lane);
}

// An edge lane has one neighbour, so the way out is forced: 4 to 3 and 0 to 1. Lane 2 has two
// neighbours and both are blocked. The lambda turns the name field into the test's name, so names
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Lanes, PoliceSteerTest,
                         ::testing::Values(SteerCase{"EdgeLaneFourGoesLeft", 4, false, 3},
                                           SteerCase{"EdgeLaneZeroGoesRight", 0, false, 1},
                                           SteerCase{"BothSidesBlockedStays", 2, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoliceTest, DrivingThroughACarDestroysItOnceAndEndsItsPartOfTheWave) {
    enemies->SpawnEnemy(KorvaneEnemiesManager::EnemyType::PoliceSingle);
    ASSERT_EQ(enemies->PoliceAlreadyActive(), 1);
    // This car is built by hand, not taken from the spawn above; its destruction must still bring
    // the manager's count from 1 back to 0.
    PoliceBehaviour& police = Police(Style::FromFront, 1, 20.0f);
    Steps(2);
    // Taken before the hit, so the bounty is checked as a difference and not as a total.
    const std::int32_t held = gameplay->CoinsCollected();
    police.OnTriggerEnter(*car->GetComponent<engine::Collider>());
    police.OnTriggerEnter(*car->GetComponent<engine::Collider>());
    // An assertion that stops the test, since front() below is undefined on an empty list.
    ASSERT_EQ(destroyed->cars.size(), 1u);
    // The bounty once, credited by the race though no in-race page exists.
    EXPECT_EQ(gameplay->CoinsCollected(), held + 100);
    EXPECT_EQ(destroyed->cars.front(), OpponentId::TrafficPolice);
    EXPECT_TRUE(police.GetComponent<OpponentKinematics>()->IsExploded());
    EXPECT_EQ(enemies->PoliceAlreadyActive(), 0);
    // Exploding leaves the police state as it was.
    EXPECT_EQ(police.State(), State::Approaching);
}

TEST_F(PoliceTest, ReturnedToThePoolACarGetsItsOwnSpeedsBackAndRestartsTheEnemiesManager) {
    PoliceBehaviour& police = Police(Style::FromBehind, 1, -20.0f);
    auto* opponent = police.GetComponent<OpponentKinematics>();
    // Copied out before the reset, which empties the list: entry 0 is the acceleration and entry 1
    // the top speed.
    const float ownAcc = police.BadGuyBackupValues().at(0);
    const float ownTop = police.BadGuyBackupValues().at(1);
    // The raised speed of a car coming from behind; without this check the restored value could be
    // one that had not been changed at all.
    EXPECT_NEAR(opponent->CurrentMaxSpeed(), 380.0f, 1e-3f);
    police.GetObject().SendMessage("OnResetVehicle");
    EXPECT_FLOAT_EQ(opponent->forwardAcc, ownAcc);
    EXPECT_FLOAT_EQ(opponent->maxSpeed, ownTop);
    EXPECT_TRUE(police.BadGuyBackupValues().empty());
    EXPECT_FALSE(gameplay->IsBadGuyActive());
}

}  // namespace
