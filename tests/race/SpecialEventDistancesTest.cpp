/*
 * Puts a fake car through a turbo or a special vehicle and checks what happens to the distances at
 * which police, helicopters and spawned objects are next due. The constructor builds a started
 * race with two spawn rules, one that avoids special events and one that does not. The tests then
 * move the car by hand, frame by frame, and read the distances back from the enemies manager and
 * the spawner. One group compares spacing before and after an event, one sends the save and
 * restore messages directly, and one checks which vehicles hold back a police wave that is due.
 */
#include "tests/race/RaceTestWorld.h"

#include "race/objects/BonusBehaviour.h"
#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/spawning/SpawnableObjectClass.h"

#include "tests/support/TestNames.h"

#include "engine/platform/Log.h"

namespace {

using Kind = KorvaneObjectsPool::ObjectType;

// A turbo or a special vehicle freezes the pursuers' schedules and the spawner's rules that avoid special
// events; when it ends they are pushed on by the distance run meanwhile, so each resumes with the spacing it
// had left. Rules that do not avoid special events keep running.
class SpecialEventDistancesTest : public RaceTestWorld {
protected:
    SpecialEventDistancesTest() {
        engine::Log::SetEcho(false);
        enemies = &managers->AddComponent<KorvaneEnemiesManager>();
        ownCar = &Template("OwnCar");
        tank = &Template("Tank");
        // A transform type n picks entry n + 1, because entry 0 is the player's own car. Entry 1
        // can stay empty here since these tests transform into type 1 alone, which lands on the
        // tank at entry 2.
        gameplay->carsList = {ownCar->GetHandle(), {}, tank->GetHandle()};
        world.Step();
        gameplay->CreatePlayerCarByRef(ownCar, nullptr);
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
        SpawnableObjectClass frozen;
        frozen.type = Kind::TruckNormal;
        frozen.avoidSpecialEvents = true;
        SpawnableObjectClass running;
        running.type = Kind::BonusMoney;
        spawner->objectsToSpawn = {frozen, running};
    }

    engine::Object& Template(const char* name) {
        engine::Object& object = world.CreateObject(name);
        object.AddComponent<FakeCar>();
        object.SetActive(false);
        return object;
    }
    [[nodiscard]] engine::Object& Player() const { return *world.FindWithTag("Player"); }
    /// One frame with the player's car (whichever it is now) at a run distance and the matching z.
    void DriveTo(float metres) {
        // Looked up again on every frame, because an event may swap the car and a kept reference
        // would go on moving the old one.
        engine::Object& player = Player();
        player.GetComponent<FakeCar>()->distance = metres;
        player.GetTransform().SetPosition({0.0f, 0.0f, metres});
        world.Step(1.0f / 60.0f);
    }
    /// Drives a metre a frame until the event is over; the z where it ended.
    template <class Over>
    float DriveUntil(float from, const Over& over) {
        float z = from;
        // The condition is tested before each step, so an event that is already over returns
        // `from` unchanged. The cap of 3000 frames is 50 s of race time and turns an endless event
        // into a failed check instead of a hang.
        for (int frame = 0; frame < 3000 && !over(); ++frame) {
            z += 1.0f;
            DriveTo(z);
        }
        EXPECT_TRUE(over()) << "the event never ended";
        return z;
    }

    KorvaneEnemiesManager* enemies = nullptr;
    engine::Object* ownCar = nullptr;
    engine::Object* tank = nullptr;
};

struct EventCase {
    const char* name;
    bool tank;  // else a turbo from three bolts
};

class SpecialEventDistancesCases : public SpecialEventDistancesTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(SpecialEventDistancesCases, TheFrozenSchedulesResumeWithTheSpacingTheyHadLeft) {
    constexpr float kStart = 1000.0f;
    DriveTo(kStart);
    // The numbers are spacings ahead of the car at the moment the event starts. If the event ends
    // at z = 1400, the police distance must have moved from 3500 to 3900, which is again 2500 m
    // ahead.
    enemies->SetNextPoliceDistance(kStart + 2500.0f);
    enemies->SetNextHelicopterDistance(kStart + 3200.0f);
    spawner->objectsToSpawn[0].newObjectDistance = kStart + 180.0f;
    spawner->objectsToSpawn[1].newObjectDistance = kStart + 90.0f;

    float end = 0.0f;
    if (GetParam().tank) {
        Player().GetComponent<FakeCar>()->transformInto = 1;  // the tank
        gameplay->OnChangeCarEvent({0.0f, 0.0f, kStart});
        ASSERT_TRUE(gameplay->IsSpecialCarActive());
        ASSERT_EQ(gameplay->CurrentSpecialCar(), KorvaneGameplay::CarId::Tank);
        end = DriveUntil(kStart, [this] { return !gameplay->IsSpecialCarActive(); });
    } else {
        for (int bolt = 0; bolt < 3; ++bolt) {
            gameplay->OnBonusCollected({Kind::BonusTurbo, 0});
        }
        ASSERT_TRUE(gameplay->IsTurboActive());
        end = DriveUntil(kStart, [this] { return !gameplay->IsTurboActive(); });
    }
    // More than 100 m also means that the car has gone past the running rule's distance at 1090,
    // so the last check covers a rule that came due during the event.
    ASSERT_GT(end - kStart, 100.0f) << "the event lasted a while";
    EXPECT_FLOAT_EQ(enemies->NextPoliceDistance() - end, 2500.0f);
    EXPECT_FLOAT_EQ(enemies->NextHelicopterDistance() - end, 3200.0f);
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance - end, 180.0f);
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[1].newObjectDistance, kStart + 90.0f) << "not a frozen rule";
}

INSTANTIATE_TEST_SUITE_P(Events, SpecialEventDistancesCases,
                         ::testing::Values(EventCase{"Turbo", false}, EventCase{"Tank", true}), CaseName{});

TEST_F(SpecialEventDistancesTest, AScheduleNotPlannedStaysUnplanned) {
    DriveTo(500.0f);
    // A negative distance stands for no plan. Pushing it on by the 400 m between the two messages
    // would give 399, which would read as a real distance.
    enemies->SetNextPoliceDistance(-1.0f);
    enemies->SetNextHelicopterDistance(-1.0f);
    managers->SendMessage("SaveDistancesForSpecialCar", 500.0f);
    managers->SendMessage("RestoreDistancesForSpecialCar", 900.0f);
    EXPECT_FLOAT_EQ(enemies->NextPoliceDistance(), -1.0f);
    EXPECT_FLOAT_EQ(enemies->NextHelicopterDistance(), -1.0f);
}

struct VehicleCase {
    const char* name;
    int transform;  // the transform truck's type
    bool blocks;    // pursuers wait while it is driven
};

class BlockingVehicleCases : public SpecialEventDistancesTest, public ::testing::WithParamInterface<VehicleCase> {};

TEST_P(BlockingVehicleCases, ADuePoliceWaveWaitsWhileTheTankFireTruckSaucerOrPlaneIsDrivenButNotTheBigfoot) {
    const VehicleCase& c = GetParam();
    // The order matters: transform types 0 to 4 of the cases below must meet Bigfoot, tank, fire
    // truck, saucer and plane at entries 1 to 5.
    gameplay->carsList = {ownCar->GetHandle(),           Template("Bigfoot").GetHandle(), tank->GetHandle(),
                          Template("Firetruck").GetHandle(), Template("Ufo").GetHandle(),    Template("Plane").GetHandle()};
    enemies->SetSpawnPolicePercentage(100.0f);
    // Starting the game may give a different number of police cars, so it is repeated until the
    // wave has exactly one.
    do {
        enemies->OnStartGame();
    } while (enemies->PoliceCount() != 1);
    // With no helicopter planned, the police wave is the one pursuit that can come due.
    enemies->SetNextHelicopterDistance(-1.0f);
    constexpr float kStart = 1000.0f;
    DriveTo(kStart);
    // Due at 1020 while the drive below goes on to 1060, so the wave has 40 m in which to appear
    // if nothing holds it.
    enemies->SetNextPoliceDistance(kStart + 20.0f);
    Player().GetComponent<FakeCar>()->transformInto = c.transform;
    gameplay->OnChangeCarEvent({0.0f, 0.0f, kStart});
    ASSERT_TRUE(gameplay->IsSpecialCarActive());
    for (float z = kStart + 1.0f; z <= kStart + 60.0f; z += 1.0f) {
        DriveTo(z);
    }
    // The 60 frames take one second, and the vehicle must outlast them. Had it ended early, the
    // wave would have been moved on or released, and the last check would say nothing about
    // blocking.
    ASSERT_TRUE(gameplay->IsSpecialCarActive());
    EXPECT_EQ(enemies->IsPoliceActive(), !c.blocks);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, BlockingVehicleCases,
                         ::testing::Values(VehicleCase{"Bigfoot", 0, false}, VehicleCase{"Tank", 1, true},
                                           VehicleCase{"Firetruck", 2, true}, VehicleCase{"Ufo", 3, true},
                                           VehicleCase{"Plane", 4, true}),
                         CaseName{});

}  // namespace
