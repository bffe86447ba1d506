/*
 * Flies the helicopter through its whole visit in a simulated race and checks its spotlight, coins
 * and messages. A flight enters from behind, follows ahead of the car while the spotlight aims,
 * then exits and is removed; the tests advance the world in fixed steps and read the state between
 * them. The spotlight picks a lane on StartShooting and pays coins while the car is inside its
 * circle, which the target's trigger reports by message. Small listener components count those
 * messages, so the senders can be checked without their usual receivers.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/HelicopterAreaBehaviour.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/HelicopterTargetBehaviour.h"

#include "race/spawning/KorvaneEnemiesManager.h"

#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <set>

namespace {

using HeliState = HelicopterBehaviour::State;
using AreaState = HelicopterAreaBehaviour::State;

// The spotlight's messages as the helicopter hears them.
class SpotlightListener final : public engine::Component {
public:
    // Kept in order of arrival, so a test can check the sequence of entries and exits and not just
    // their number.
    std::vector<std::string> heard;
    void OnTargetEntered() { heard.emplace_back("in"); }
    void OnTargetExit() { heard.emplace_back("out"); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnTargetEntered", &SpotlightListener::OnTargetEntered>,
                        engine::Answer<"OnTargetExit", &SpotlightListener::OnTargetExit>>{};
};

// What a finished flight broadcasts down the level root.
class FlightListener final : public engine::Component {
public:
    int removed = 0;
    int restarts = 0;
    void RemoveHelicopter() { ++removed; }
    void RestartEnemiesManager(bool) { ++restarts; }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"RemoveHelicopter", &FlightListener::RemoveHelicopter>,
                        engine::Answer<"RestartEnemiesManager", &FlightListener::RestartEnemiesManager>>{};
};

class HelicopterTest : public VehicleTestWorld {
protected:
    HelicopterTest() {
        enemies = &managers->AddComponent<KorvaneEnemiesManager>();
        // Sits on the level root, where the broadcast at the end of a flight passes, and only
        // counts what it hears.
        flights = &level->AddComponent<FlightListener>();
        engine::Object& templ = world.CreateObject("Target");
        auto& trigger = templ.AddComponent<engine::BoxCollider>(engine::Vector3{1.0f, 1.5f, 1.0f});
        // Half the box's height of 1.5, so the trigger stands on the target's origin and reaches
        // from 0 to 1.5.
        trigger.SetCenter({0.0f, 0.75f, 0.0f});
        trigger.SetIsTrigger(true);
        templ.AddComponent<HelicopterTargetBehaviour>();
        world.CreateObject("Disc", &templ).AddComponent<engine::MeshRenderer>();
        templ.SetActive(false);
        helicopter = &world.CreateObject("Helicopter", level);
        // The helicopter stays inactive until the spotlight has its target template and its cone,
        // and is switched on as the last step. New references belong before that final SetActive.
        helicopter->SetActive(false);
        engine::Object& spot = world.CreateObject("Spotlight", helicopter);
        engine::Object& cone = world.CreateObject("Cone", &spot);
        auto& spotlight = spot.AddComponent<HelicopterAreaBehaviour>();
        spotlight.targetTemplate = templ.GetHandle();
        spotlight.coneRef = cone.GetHandle();
        flight = &helicopter->AddComponent<HelicopterBehaviour>();
        area = &spotlight;
        helicopter->SetActive(true);
    }

    HelicopterBehaviour* flight = nullptr;
    HelicopterAreaBehaviour* area = nullptr;
    engine::Object* helicopter = nullptr;
    KorvaneEnemiesManager* enemies = nullptr;
    FlightListener* flights = nullptr;
};

TEST_F(HelicopterTest, ItFliesInFromBehindFollowsAboveAnOuterLaneThenLeavesAndIsRemoved) {
    StartRace();
    gameplay->SetGameplayTime(1000.0f);  // the run's time must outlast the flight
    Steps(150);
    flight->Initialize(true);
    const float startZ = helicopter->GetTransform().Position().z;
    EXPECT_LT(startZ, car->GetTransform().Position().z) << "it comes from behind";
    EXPECT_TRUE(gameplay->IsHelicopterActive());
    ASSERT_EQ(flight->CurrentState(), HeliState::Entering);
    // The limit of 1500 steps is 30 s at 0.02 s a step; a helicopter that never arrives fails the
    // assertion below instead of looping forever.
    for (int i = 0; i < 1500 && flight->CurrentState() == HeliState::Entering; ++i) {
        Steps(1);
    }
    ASSERT_EQ(flight->CurrentState(), HeliState::Following);
    Steps(50);
    const engine::Vector3 p = helicopter->GetTransform().Position();
    EXPECT_NEAR(p.z - car->GetComponent<engine::Rigidbody>()->Position().z, 20.0f, 1.5f);
    EXPECT_NEAR(p.y, 4.0f, 0.6f);
    EXPECT_TRUE(flight->TargetLane() == 0 || flight->TargetLane() == 4);
    EXPECT_EQ(area->CurrentState(), AreaState::Aiming);
    EXPECT_GT(std::fabs(flight->RotorAngle()), 0.0f);
    // 25 s of following in all, then 2 s of hovering off.
    Steps(static_cast<int>(23.0f / kStep));
    EXPECT_EQ(flight->CurrentState(), HeliState::Following);
    Steps(static_cast<int>(2.5f / kStep));
    EXPECT_EQ(flight->CurrentState(), HeliState::Exiting);
    EXPECT_EQ(area->CurrentState(), AreaState::Inactive);
    Steps(static_cast<int>(2.1f / kStep));
    EXPECT_EQ(flight->CurrentState(), HeliState::Inactive);
    EXPECT_FALSE(helicopter->ActiveSelf());
    EXPECT_FALSE(gameplay->IsHelicopterActive());
    // Removal must be announced exactly once, while the restart message may arrive more often, so
    // only a minimum is checked for it.
    EXPECT_EQ(flights->removed, 1);
    EXPECT_GE(flights->restarts, 1);
}

TEST_F(HelicopterTest, APoliceWaveStartingWhileItFollowsSendsItAwayAtOnce) {
    StartRace();
    Steps(100);
    flight->Initialize(true);
    for (int i = 0; i < 1500 && flight->CurrentState() == HeliState::Entering; ++i) {
        Steps(1);
    }
    ASSERT_EQ(flight->CurrentState(), HeliState::Following);
    // The wave is started by hand once the helicopter is following, and a single step has to be
    // enough for the flight to leave and the spotlight to go out, long before the 25 s are over.
    enemies->SpawnEnemy(KorvaneEnemiesManager::EnemyType::PoliceSingle);
    Steps(1);
    EXPECT_EQ(flight->CurrentState(), HeliState::Exiting);
    EXPECT_EQ(area->CurrentState(), AreaState::Inactive);
}

TEST_F(HelicopterTest, InsideTheSpotlightTheCarIsOnAirAndGetsItsCoinsEveryDeltaFromTheNextStep) {
    StartRace();
    Steps(20);
    area->StartShooting();
    // Called directly instead of driving the car into the trigger, so the step on which the coin
    // timer starts is known exactly.
    area->OnTargetEntered();
    EXPECT_TRUE(kinematics->IsOnAir());
    const int coins = area->CoinsForTimeStep();
    // A reference, so the later checks read the running count. The coins held are copied as a
    // number, because they serve as the starting point.
    const auto& counters = managers->GetComponent<KorvaneSpawnManager>()->RunCounters();
    const int held = gameplay->CoinsCollected();
    Steps(1);
    EXPECT_EQ(counters.helicopterCoins, coins) << "the first coins one step after entering";
    // Credited by the race, by the money multiplier, though no in-race page exists to show them.
    EXPECT_EQ(gameplay->CoinsCollected(), held + coins * gameplay->MoneyMultiplier());
    // 0.15 s between drops at 0.02 s a step: the timer drops below 0 on the eighth step.
    const int stepsPerDrop = static_cast<int>(std::ceil(area->TimeSingleCoins() / kStep + 1e-4));
    Steps(stepsPerDrop - 1);
    EXPECT_EQ(counters.helicopterCoins, coins);
    Steps(1);
    EXPECT_EQ(counters.helicopterCoins, 2 * coins);
    area->OnTargetExit();
    EXPECT_FALSE(kinematics->IsOnAir());
    // Three full drop intervals without a coin show that leaving stops the payment and does not
    // merely delay it.
    Steps(3 * stepsPerDrop);
    EXPECT_EQ(counters.helicopterCoins, 2 * coins) << "nothing outside the circle";
}

struct LaneCase {
    const char* name;
    KorvaneEnvironment::Environments environment;
    int playerLane;
};

class SpotlightLaneTest : public HelicopterTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(SpotlightLaneTest, TheSpotlightNeverRestsOnThePlayersLaneNorOnTheUSAsCentreLane) {
    const LaneCase& c = GetParam();
    environment->currentEnvironment = c.environment;
    // Lane and environment must be set before StartShooting, since each call picks a new lane from
    // them.
    kinematics->SetCurrentLane(c.playerLane);
    std::set<int> seen;
    // With at most four lanes to choose from, 200 picks make it practically certain that each
    // permitted lane turns up, so the count below is a fair check.
    for (int i = 0; i < 200; ++i) {
        area->StartShooting();
        seen.insert(area->AimLane());
    }
    EXPECT_EQ(seen.count(c.playerLane), 0u);
    if (c.environment == KorvaneEnvironment::Environments::USA) {
        EXPECT_EQ(seen.count(2), 0u);
    }
    // Of the five lanes the player's is always excluded, and in the USA the centre lane as well. A
    // player on lane 0 there leaves 5 - 2 = 3, but on lane 2 both exclusions are the same lane and
    // 4 remain.
    const std::size_t allowed = c.environment == KorvaneEnvironment::Environments::USA && c.playerLane != 2 ? 3u : 4u;
    EXPECT_EQ(seen.size(), allowed) << "every other lane comes up";
}

INSTANTIATE_TEST_SUITE_P(Locations, SpotlightLaneTest,
                         ::testing::Values(LaneCase{"EuropeCentre", KorvaneEnvironment::Environments::Europe, 2},
                                           LaneCase{"UsaEdge", KorvaneEnvironment::Environments::USA, 0},
                                           LaneCase{"UsaCentre", KorvaneEnvironment::Environments::USA, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelicopterTest, TheTargetTellsTheHelicopterOnceWhenTheCarsOneColliderEntersAndLeaves) {
    engine::Object& object = world.CreateObject("Probe");
    auto& listener = object.AddComponent<SpotlightListener>();
    auto& trigger = object.AddComponent<HelicopterTargetBehaviour>();
    engine::Collider& carCollider = *car->GetComponent<engine::Collider>();
    engine::Object& other = world.CreateObject("Stranger");
    engine::Collider& strangerCollider = other.AddComponent<engine::BoxCollider>();
    trigger.OnTriggerEnter(carCollider);
    EXPECT_TRUE(listener.heard.empty()) << "not before the helicopter is set";
    // The probe plays the helicopter: it carries both the trigger and the listener, so the
    // messages come back to the same object.
    trigger.helicopterRef = object.GetHandle();
    // The stranger's entry and, later, its exit while the car is inside must both go unreported;
    // four messages remain from the car's two visits.
    trigger.OnTriggerEnter(strangerCollider);
    trigger.OnTriggerEnter(carCollider);
    trigger.OnTriggerExit(carCollider);
    trigger.OnTriggerEnter(carCollider);
    trigger.OnTriggerExit(strangerCollider);
    trigger.OnTriggerExit(carCollider);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"in", "out", "in", "out"}));
}

}  // namespace
