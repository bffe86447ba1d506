/*
 * Checks the spawner that places traffic, trucks, coins and checkpoints ahead of the car according
 * to a list of rules. The fixture fills small pools, and a test then calls Rules, StartRun and
 * DriveTo in that order; the first step merely schedules a rule, and a later step at its due
 * distance places the object. Results are read from the spawner's list of active objects. Lane
 * choice, special vehicles and changes of spacing are also called directly. Where a draw is
 * random, tests repeat it or leave a single possible result.
 */
#include "tests/race/RaceTestWorld.h"
#include "tests/support/race/ScopedTutorial.h"

#include "race/gameplay/CheckpointTrigger.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/spawning/SpawnableObjectType.h"
#include "race/road/TrackObstaclesManager.h"

#include "data/UnlockingManager.h"

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using Layout = KorvaneEnvironment::TrafficDirectionConfiguration;
using Rule = SpawnableObjectClass;

// A car on the road that stays where the spawner puts it and remembers what it was told.
class StillCar final : public faces::IOpponentKinematics {
public:
    StillCar() = default;
    // Copies the base alone, so the fields take their defaults: a copy of a template starts with
    // lane -1, no resets and no truck flag, whatever the template holds.
    StillCar(const StillCar& other) : faces::IOpponentKinematics(other) {}

    int lane = -1;
    int resets = 0;
    bool truck = false;

    void OnReset() { ++resets; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnReset", &StillCar::OnReset>>{};

    [[nodiscard]] int CurrentLane() const override { return lane; }
    void SetCurrentLane(int value) override { lane = value; }
    [[nodiscard]] bool IsTruck() const override { return truck; }
    void SetIsTruck(bool value) override { truck = value; }
};

class KorvaneSpawnManagerTest : public RaceTestWorld {
protected:
    KorvaneSpawnManagerTest() {
        engine::Log::SetEcho(false);
        pools = &managers->AddComponent<KorvaneObjectsPool>();
        const auto templ = [this](const char* name, bool car) -> engine::Object& {
            engine::Object& object = world.CreateObject(name);
            // Physics does not move a kinematic body, so the z that a test reads is the one the
            // spawner set.
            object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
            if (car) {
                object.AddComponent<StillCar>();
            }
            // The template itself stays inactive and takes no part in the race; the pool works
            // with copies of it.
            object.SetActive(false);
            return object;
        };
        engine::Object& gate = templ("gate", false);
        gate.AddComponent<engine::BoxCollider>(engine::Vector3{20.0f, 8.0f, 2.0f}).SetIsTrigger(true);
        gate.AddComponent<CheckpointTrigger>();
        const auto entry = [](Kind kind, engine::Object& object, int quantity) {
            KorvaneObjectsPool::PoolData d;
            d.objType = kind;
            d.templates = {object.GetHandle()};
            d.quantity = quantity;
            return d;
        };
        // The order matters: one test below changes the traffic entry as poolList[1]. Big coins
        // are a kind of their own with their own pool, not a property of the ordinary coin.
        pools->poolList = {entry(Kind::Checkpoint, gate, 2), entry(Kind::TrafficVehicle, templ("car", true), 8),
                           entry(Kind::TruckNormal, templ("truck", true), 2), entry(Kind::BonusMoney, templ("coin", false), 6),
                           entry(Kind::BonusMoneyBig, templ("bigcoin", false), 6)};
        pools->FillPools();
        spawner->checkpointDistance = 1500;
    }

    void Rules(std::vector<Rule> rules) {
        spawner->objectsToSpawn = std::move(rules);
        // Called after the assignment, so that it works on the new rules and not on the ones they
        // replace.
        spawner->UpdateTrafficDataByPlayerLevel();
    }
    /// Starts a run: the race controller's start and the spawner's own.
    void StartRun() {
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
        spawner->OnStartGame();
    }
    /// One physics step with the car at a run distance (and the matching z).
    void DriveTo(float metres) {
        fakeCar->distance = metres;
        car->GetTransform().SetPosition({0.0f, 0.0f, metres});
        // Runs the spawner's physics step alone, and the world's clock stands still. The tests of
        // the despawn pass use Run or world.Step for that reason.
        spawner->FixedUpdate();
    }
    [[nodiscard]] std::vector<Kind> Placed() const {
        std::vector<Kind> kinds;
        for (const auto& handle : spawner->ActiveOpponents()) {
            // A dead handle or an object without a type is listed as None, so the result is as
            // long as the spawner's own list.
            const auto* kind = handle.Get() != nullptr ? handle.Get()->GetComponent<SpawnableObjectType>() : nullptr;
            kinds.push_back(kind != nullptr ? kind->type : Kind::None);
        }
        return kinds;
    }
    [[nodiscard]] std::vector<float> PlacedZ(Kind kind) const {
        std::vector<float> z;
        for (const auto& handle : spawner->ActiveOpponents()) {
            const engine::Object* object = handle.Get();
            // Relies on a live active object carrying a SpawnableObjectType.
            if (object != nullptr && object->GetComponent<SpawnableObjectType>()->type == kind) {
                z.push_back(object->GetTransform().Position().z);
            }
        }
        return z;
    }

    KorvaneObjectsPool* pools = nullptr;
};

TEST_F(KorvaneSpawnManagerTest, CheckpointsComeEveryCheckpointDistanceAheadOfTheCar) {
    // The rule's own spacings are 0 here, because checkpoints take theirs from checkpointDistance.
    Rules({Rule(Kind::Checkpoint, 0, 0, 0, 0, 0)});
    StartRun();
    DriveTo(0.0f);
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 1300.0f) << "placed 200 m ahead of where it lies";
    DriveTo(1299.0f);
    EXPECT_TRUE(Placed().empty());
    DriveTo(1300.0f);
    ASSERT_EQ(PlacedZ(Kind::Checkpoint).size(), 1u);
    EXPECT_FLOAT_EQ(PlacedZ(Kind::Checkpoint).front(), 1500.0f);
    // The next gate lies at 3000 and is again placed 200 m early, so the due distance is 1300 +
    // 1500 = 2800.
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 2800.0f);
}

// A game data without checkpoint spacing (-1, its default) places no checkpoint, logged once.
TEST_F(KorvaneSpawnManagerTest, ACheckpointSpacingOfMinusOnePlacesNoCheckpoint) {
    engine::LogCapture log;
    // Replaces the fixture's 1500 before the run starts, since the first checkpoint is scheduled
    // from this value.
    spawner->checkpointDistance = -1;
    Rules({Rule(Kind::Checkpoint, 0, 0, 0, 0, 0)});
    StartRun();
    for (float d = 0.0f; d < 3000.0f; d += 20.0f) {
        DriveTo(d);
    }
    EXPECT_TRUE(PlacedZ(Kind::Checkpoint).empty());
    EXPECT_LT(spawner->NextCheckpointPosition(), 0.0f) << "no checkpoint due";
    // The loop makes 150 steps, so a warning given at each step would fail here.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(KorvaneSpawnManagerTest, ARuleSeenFirstIsOnlyScheduledAndACoinRowIsFiveCoinsFiveMetresApart) {
    // All four spacings are equal, which leaves the random draw a single result: 100.
    Rule coins(Kind::BonusMoney, 1, 100, 100, 100, 100);
    Rules({coins});
    // Without the game data the bonus keeps the scene's spacing.
    StartRun();
    DriveTo(10.0f);
    EXPECT_TRUE(Placed().empty()) << "the first sight of a rule only schedules it";
    // 99 equals the unscheduled value -1 plus the spacing of 100. The car's 10 m do not enter into
    // it.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 99.0f);
    DriveTo(99.0f);
    const auto z = std::vector<float>(PlacedZ(Kind::BonusMoney));
    const auto big = PlacedZ(Kind::BonusMoneyBig);
    // The last coin may come from the big coins' pool, so both kinds are counted and sorted
    // together before the spacing is checked.
    ASSERT_EQ(z.size() + big.size(), 5u);
    std::vector<float> all = z;
    all.insert(all.end(), big.begin(), big.end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The row starts 200 m ahead of the due distance plus one gap: the coins lie at 304, 309,
        // 314, 319 and 324.
        EXPECT_FLOAT_EQ(all[i], 99.0f + 200.0f + 5.0f + 5.0f * static_cast<float>(i));
    }
    EXPECT_LE(big.size(), 1u) << "only the last coin of a row on a forward lane can be big";
}

TEST_F(KorvaneSpawnManagerTest, ACoinRowOnAnOncomingLaneIsAllBigCoinsAndClosesItsLane) {
    environment->currentEnvironment = KorvaneEnvironment::Environments::USA;  // lanes 0 and 1 oncoming
    Rules({Rule(Kind::BonusMoney, 1, 100, 100, 100, 100)});
    StartRun();
    // Places the row directly, without waiting for a schedule: five coins, 5 m apart, in lane 0.
    spawner->SpawnObject(spawner->objectsToSpawn[0], 5, 5.0f, 0, {});
    EXPECT_EQ(Placed(), std::vector<Kind>(5, Kind::BonusMoneyBig));
    // An open lane holds -1. A value of 0 or more means that the lane is closed for the time
    // being.
    EXPECT_GE(spawner->freeLanes[0], 0.0f);
    EXPECT_EQ(spawner->ChooseFreeLane(false, false) == 0, false) << "a closed lane is not chosen";
}

TEST_F(KorvaneSpawnManagerTest, TheTutorialsCoinsAreNeverBigCoins) {
    environment->currentEnvironment = KorvaneEnvironment::Environments::USA;  // lanes 0 and 1 oncoming
    Rules({Rule(Kind::BonusMoney, 1, 100, 100, 100, 100)});
    StartRun();
    // Lasts until the end of the test, so all rows are placed during the tutorial. Without it,
    // lane 0 gives big coins, as the test above shows.
    const ScopedTutorial tutorial(world);
    // Single coins (each the last of its row) and rows of five, on lanes with and against the traffic.
    for (int row = 0; row < 12; ++row) {
        for (const int lane : {0, 3}) {
            spawner->SpawnObject(spawner->objectsToSpawn[0], row % 2 == 0 ? 1 : 5, 5.0f, lane, {});
        }
    }
    const std::vector<Kind> placed = Placed();
    // Six rounds place one coin and six place five, in two lanes each: 12 + 60 = 72. That is far
    // more than the six coins built, so the pool has to grow on the way.
    ASSERT_EQ(placed.size(), 6u * 2u * 1u + 6u * 2u * 5u);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), Kind::BonusMoneyBig), 0);
}

TEST_F(KorvaneSpawnManagerTest, OfTwoRulesDueTogetherTheLowerPriorityWinsAndTiesKeepTheEarlier) {
    struct Case {
        int trafficPriority, truckPriority;
        Kind expected;
    };
    for (const Case c : {Case{5, 3, Kind::TruckNormal}, Case{3, 5, Kind::TrafficVehicle}, Case{4, 4, Kind::TrafficVehicle}}) {
        SCOPED_TRACE(c.trafficPriority);
        // Removes what the previous case placed, so that Placed shows this case alone.
        spawner->DestroyAllObjects();
        Rules({Rule(Kind::TrafficVehicle, c.trafficPriority, 150, 150, 150, 150),
               Rule(Kind::TruckNormal, c.truckPriority, 150, 150, 150, 150)});
        StartRun();
        // The first step schedules both rules at 149, so they fall due in the same step.
        DriveTo(0.0f);
        DriveTo(100.0f);  // the truck lane is reserved once the queued truck is within 80 m
        DriveTo(149.0f);
        // A single object is placed although two rules are due; the loser does not follow in the
        // same step. With equal priorities, 4 and 4, the traffic wins because it stands first in
        // the list.
        EXPECT_EQ(Placed(), std::vector<Kind>{c.expected});
    }
}

TEST_F(KorvaneSpawnManagerTest, ARuleWithoutAPositiveStepStaysUnscheduledAndIsLoggedOnce) {
    engine::LogCapture log;
    Rules({Rule(Kind::TrafficVehicle, 1, 0, 0, 0, 0), Rule(Kind::TruckNormal, 1, -5, -5, -5, -5)});
    StartRun();
    for (float d = 0.0f; d < 400.0f; d += 20.0f) {
        DriveTo(d);
    }
    EXPECT_TRUE(Placed().empty());
    // The rule keeps the unscheduled value. A step of 0 would leave the due distance where it is,
    // and a negative one would move it backwards.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, -1.0f);
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[1].newObjectDistance, -1.0f);
    EXPECT_TRUE(spawner->NextTruckSpawnPositions().empty()) << "nothing queued for a rule that never falls due";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "once per rule, not once per step";
}

TEST_F(KorvaneSpawnManagerTest, WhenNoLaneQualifiesTheLaneIsMinusOneAndNothingIsPlaced) {
    struct Case {
        const char* name;
        std::array<float, 5> closed;  // seconds; -1 open
        Layout layout;
        bool truck;
        int expected;  // -1, or the only lane left
    };
    const Case cases[] = {
        {"every lane closed", {1, 1, 1, 1, 1}, Layout::AllForward, false, -1},
        {"the centre is avoided", {1, 1, -1, 1, 1}, Layout::AvoidCentralLane, false, -1},
        {"one lane open", {1, 1, 1, -1, 1}, Layout::AllForward, false, 3},
        {"trucks only in 0-2", {1, 1, 1, -1, -1}, Layout::ForwardBackward, true, -1},
    };
    Rules({Rule(Kind::TrafficVehicle, 1, 50, 50, 50, 50)});
    StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Layout and lanes are set afresh for each case. In the last one lanes 3 and 4 are open,
        // yet the truck gets -1, because this layout keeps trucks to lanes 0 to 2.
        environment->currentTrafficDirection = c.layout;
        spawner->freeLanes = c.closed;
        // The lane is drawn at random, so the expected result has to hold in twenty draws and not
        // just once.
        for (int draw = 0; draw < 20; ++draw) {
            EXPECT_EQ(spawner->ChooseFreeLane(false, c.truck), c.expected);
        }
    }
    // With the most permissive layout, the closed lanes are the only thing left to prevent a
    // placement.
    environment->currentTrafficDirection = Layout::AllForward;
    spawner->freeLanes = {1, 1, 1, 1, 1};
    // Lane -1 leaves the choice to the spawner. When it finds no lane, the caller gets null and no
    // object is taken.
    EXPECT_EQ(spawner->SpawnObject(spawner->objectsToSpawn[0], 1, 0.0f, -1, {}), nullptr);
    EXPECT_TRUE(Placed().empty());
}

TEST_F(KorvaneSpawnManagerTest, ApursuerNeverTakesThePlayersLane) {
    fakeCar->lane = 1;
    // The only open lane is the player's own, so a pursuer gets none at all.
    spawner->freeLanes = {1, -1, 1, 1, 1};
    EXPECT_EQ(spawner->ChooseFreeLane(true, false), -1);
    // Lane 2 opens as well. The player's lane is still ruled out, which leaves exactly one answer.
    spawner->freeLanes = {1, -1, -1, 1, 1};
    EXPECT_EQ(spawner->ChooseFreeLane(true, false), 2);
}

TEST_F(KorvaneSpawnManagerTest, TheDespawnPassWaitsForTwoObjectsAndRestartsAfterRemovals) {
    Rules({Rule(Kind::TrafficVehicle, 1, 1e6f, 1e6f, 1e6f, 1e6f)});  // placed by hand only
    StartRun();
    DriveTo(0.0f);
    spawner->SpawnTrafficRandomly(0.0f, 1, 0.0f);
    DriveTo(400.0f);  // the car is now far past it
    Run(0.5f);
    EXPECT_EQ(spawner->ActiveOpponents().size(), 1u) << "a single object waits until another follows it";
    spawner->SpawnTrafficRandomly(-300.0f, 6, 1.0f);  // six more, all behind the car too
    // The one car from before and the six new ones.
    ASSERT_EQ(spawner->ActiveOpponents().size(), 7u);
    // After removals the round-robin counter points past the shorter list; the next pass starts over
    // rather than reading beyond it.
    Run(1.0f);
    EXPECT_EQ(spawner->ActiveOpponents().size(), 1u) << "all but the newest are behind the car and gone";
    // Eight cars were built and one is still out. The seven free ones are the six that came back
    // and one that was never used.
    EXPECT_EQ(pools->GetPool(Kind::TrafficVehicle)->FreeCount(), 7) << "the newest stays out of the pool";
}

TEST_F(KorvaneSpawnManagerTest, OnAFullRoadACarLeftBehindIsGoneWithinAFewFrames) {
    Rules({Rule(Kind::TrafficVehicle, 1, 1e6f, 1e6f, 1e6f, 1e6f)});  // placed by hand only
    // Entry 1 is the traffic. The pools are filled again so that the larger quantity takes effect
    // before the run starts.
    pools->poolList[1].quantity = 40;
    pools->FillPools();
    StartRun();
    DriveTo(0.0f);
    spawner->freeLanes.fill(-1.0f);
    for (int i = 0; i < 40; ++i) {
        spawner->SpawnTrafficRandomly(static_cast<float>(i), 1, 0.0f);
        // Opens the lanes again after each car, so that a lane closed by an earlier one cannot
        // keep the next from being placed.
        spawner->freeLanes.fill(-1.0f);
    }
    ASSERT_EQ(spawner->ActiveOpponents().size(), 40u);
    // Taken from the middle of the list, away from the newest car, which the despawn pass leaves
    // in place.
    engine::Object* left = spawner->ActiveOpponents()[20].Get();
    left->GetTransform().SetPosition({0.0f, 0.0f, -9.0f});  // the car has just passed it
    int frames = 0;
    // The cap of 60 frames ends the loop if the car is never removed; the checks below then fail
    // instead of the test hanging.
    while (left->ActiveInHierarchy() && frames < 60) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_FALSE(left->ActiveInHierarchy());
    // A pass that looked at one object per frame could need 40 frames to reach this car, so the
    // limit of 18 asks for several per frame.
    EXPECT_LE(frames, 18) << "within 0.3 s at 60 frames a second";
    EXPECT_EQ(spawner->ActiveOpponents().size(), 39u);
}

TEST_F(KorvaneSpawnManagerTest, ATruckGoesOnlyIntoAReservedLaneAndReservesTheNextOnesAtOnce) {
    Rules({Rule(Kind::TruckNormal, 1, 100, 100, 100, 100)});
    StartRun();
    EXPECT_EQ(spawner->SpawnObject(spawner->objectsToSpawn[0], 1, 0.0f, -1, {}), nullptr) << "no lane reserved";
    DriveTo(0.0f);    // queued at 99
    DriveTo(50.0f);   // within 80 m: a lane is reserved
    // The truck is due at 99 and the car is at 50, so the 49 m between them are within the 80 m.
    const int reserved = spawner->TruckLane();
    ASSERT_GE(reserved, 0);
    DriveTo(99.0f);   // placed; the next (199) is queued, so a lane is reserved at once
    ASSERT_EQ(Placed(), std::vector<Kind>{Kind::TruckNormal});
    const auto* truck = spawner->ActiveOpponents().front().Get()->GetComponent<StillCar>();
    // The truck must use the lane that was reserved for it and not a newly drawn one.
    EXPECT_EQ(truck->lane, reserved);
    EXPECT_TRUE(truck->truck);
    EXPECT_EQ(truck->resets, 1);
    // The next truck is still 100 m away, beyond the 80 m at which the first lane was reserved,
    // but a lane is held for it already.
    EXPECT_GE(spawner->TruckLane(), 0);
    EXPECT_EQ(spawner->IsTruckOnScreen(), 1);
}

TEST_F(KorvaneSpawnManagerTest, TransformTruckCargo) {
    // Nothing unlocked: the bigfoot, with or without a favoured vehicle.
    EXPECT_EQ(spawner->GetNextSpecialVehicles(), KorvaneSpawnManager::TrasformType::Bigfoot);
    // The tank is favoured but still locked, and favouring a vehicle does not unlock it.
    spawner->MoreSpecialVehiclesActivated(KorvaneSpawnManager::TrasformType::Tank);
    EXPECT_EQ(spawner->GetNextSpecialVehicles(), KorvaneSpawnManager::TrasformType::Bigfoot);
    spawner->ResetSpecialVehiclesActivated();
    UnlockingManager::Instance().Load();
    // Has to follow Load, so that the list of available vehicles is made up again from the
    // unlocking data just read.
    spawner->ResetAvailableSpecialVehicles();
    // Every unlocked vehicle is handed out once before any repeats, and never the last one twice in a row.
    std::vector<KorvaneSpawnManager::TrasformType> first;
    for (int i = 0; i < 3; ++i) {
        first.push_back(spawner->GetNextSpecialVehicles());
    }
    // Sorting a copy brings equal vehicles next to each other, where adjacent_find can see them.
    std::vector<KorvaneSpawnManager::TrasformType> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no repeat within a round";
    // With a favoured vehicle every draw is one of the unlocked ones (the weights never divide by zero).
    spawner->MoreSpecialVehiclesActivated(KorvaneSpawnManager::TrasformType::Tank);
    for (int i = 0; i < 20; ++i) {
        const auto v = spawner->GetNextSpecialVehicles();
        EXPECT_FALSE(UnlockingManager::Instance().IsCarLocked(v));
    }
    // The unlocking data is one shared instance, so it is reset here and the loaded state does not
    // reach other tests.
    UnlockingManager::ResetInstance();
}

TEST_F(KorvaneSpawnManagerTest, UndoingMoreTrucksTwiceKeepsTheTurboTruckSpacing) {
    Rules({Rule(Kind::TruckTurbo, 1, 300, 300, 300, 300)});
    StartRun();
    spawner->MoreTrucksActivated(0.5f);
    // The factor multiplies the spacing: 300 * 0.5 = 150.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 150.0f);
    spawner->MoreTrucksDectivated();
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 300.0f);
    spawner->MoreTrucksDectivated();  // the helicopter is switched off again
    // The second undo changes nothing. If it divided by the factor again, the spacing would be
    // 600.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 300.0f);
    // The car has not been driven in this test, so the new due distance is the full spacing
    // counted from z 0.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 300.0f) << "rescheduled from the car's z";
}

TEST_F(KorvaneSpawnManagerTest, CheckpointThickeningStaysWithinTheLimits) {
    Rules({Rule(Kind::TrafficVehicle, 1, 60, 90, 55, 80)});
    // Works as the lower limit, in spite of its name: thickening shortens the spacing and stops
    // here.
    spawner->maxEndMinSpawn = 40.0f;
    spawner->deltaEndMinSpawn = 10.0f;
    spawner->min_endMinSpawn = 55.0f;
    // Each call takes off 10 until the limit holds: 55 becomes 45, then 35 is raised to 40, and
    // the third call stays at 40.
    for (float expected : {45.0f, 40.0f, 40.0f}) {
        spawner->OnChangeVehicleSpawnData();
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, expected);
    }
}

}  // namespace
