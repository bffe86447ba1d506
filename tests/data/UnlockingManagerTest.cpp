/*
 * Checks how special vehicles go from locked to offered to bought, and what of that outlives a
 * restart. Each test starts the loader with test game data, has the manager load its vehicle
 * records from it, changes them through the manager and reads back the records and the stored
 * counter. The manager, the player record and the preference store are shared singletons or static
 * stores, so a restart inside a test has to fetch the manager again and call Load() before it asks
 * anything.
 */
#include <gtest/gtest.h>

#include "tests/support/data/SavedStateFixture.h"

#include "engine/platform/Log.h"

namespace {

using gamedata::CarId;
using TrasformType = UnlockingManager::TrasformType;

class UnlockingManagerTest : public SavedStateFixture {
protected:
    // The loader must be started first, because Load() takes the vehicle values from the game data
    // given here. Options change that data before it is read.
    UnlockingManager& Loaded(const Options& options = {}) {
        StartLoader(GameData(options));
        UnlockingManager& manager = UnlockingManager::Instance();
        manager.Load();
        return manager;
    }
};

TEST_F(UnlockingManagerTest, FreshInstallLocksTheVehiclesWithAnUnlockLevel) {
    UnlockingManager& manager = Loaded();
    const CarId ids[] = {CarId::Bigfoot, CarId::Tank, CarId::Firetruck, CarId::Ufo, CarId::Plane};
    // The lock flag follows the unlock level: level 0 means open from the start, 5, 10 and 15 mean
    // locked. canBeBought is a separate flag and is false even for the two open vehicles.
    const bool locked[] = {false, false, true, true, true};
    const std::int32_t levels[] = {0, 0, 5, 10, 15};
    for (int i = 0; i < 5; ++i) {
        const auto* data = manager.GetSpecialCarData(ids[i]);
        ASSERT_NE(data, nullptr) << i;
        EXPECT_EQ(data->type, ids[i]);
        EXPECT_EQ(data->locked, locked[i]) << i;
        EXPECT_FALSE(data->canBeBought) << i;
        // Costs grow with the position in the list: Firetruck at i = 2 costs 30, or 300 in the
        // other currency.
        EXPECT_EQ(data->cost, 10 * (i + 1));
        EXPECT_EQ(data->alternativeCost, 100 * (i + 1));
        EXPECT_EQ(data->unlockAtLevel, levels[i]);
        EXPECT_EQ(data->currency, gamedata::CurrencyType::SecondCurrency);
        EXPECT_EQ(data->alternativeCurrency, gamedata::CurrencyType::FirstCurrency);
        EXPECT_EQ(data->level, 0);
    }
}

TEST_F(UnlockingManagerTest, LockQueries) {
    UnlockingManager& manager = Loaded();
    EXPECT_TRUE(manager.IsCarLocked(CarId::Car_1_europe));  // not a special vehicle
    EXPECT_TRUE(manager.IsCarLocked(CarId::Ufo));
    EXPECT_FALSE(manager.IsCarLocked(CarId::Tank));
    EXPECT_FALSE(manager.IsCarLocked(TrasformType::Bigfoot));
    // None stands for no vehicle and counts as locked, so a caller cannot take it for something
    // usable.
    EXPECT_TRUE(manager.IsCarLocked(TrasformType::None));
    // The integer form has three answers: 1 for locked, 0 for open and -1 when the number matches
    // no vehicle. Do not use the result as a bool, since -1 would read as locked.
    EXPECT_EQ(manager.IsCarLocked(5), 1);
    EXPECT_EQ(manager.IsCarLocked(0), 0);
    EXPECT_EQ(manager.IsCarLocked(7), -1);
}

TEST_F(UnlockingManagerTest, TheFirstLockedVehicleWithinThePlayersLevelIsOffered) {
    UnlockingManager& manager = Loaded();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // The level bound is inclusive: 4 offers nothing, 5 offers Firetruck. At 20 the levels 5, 10
    // and 15 are all reached, yet the first locked vehicle still wins.
    const std::pair<std::int32_t, TrasformType> cases[] = {
        {4, TrasformType::None}, {5, TrasformType::Firetruck}, {10, TrasformType::Firetruck}, {20, TrasformType::Firetruck}};
    for (const auto& [level, expected] : cases) {
        record.SetLevel(level);
        EXPECT_EQ(manager.GetUnlockedVehicleByXP(), expected) << "level " << level;
    }
    // Buying clears the lock, so at level 10 the search passes Firetruck and stops at Ufo. The
    // purchase works without an earlier UnlockSpecialCar().
    manager.BuySpecialCar(CarId::Firetruck);
    record.SetLevel(10);
    EXPECT_EQ(manager.GetUnlockedVehicleByXP(), TrasformType::Ufo);
}

TEST_F(UnlockingManagerTest, ABoughtVehiclesTruckIsForcedForTheConfiguredRuns) {
    UnlockingManager& manager = Loaded();
    EXPECT_FALSE(manager.ForceSpawnSpecialVehicleCounter());  // fresh install: -1
    // The call counts down even when it answers false, so -1 becomes -2. The default of 0 passed
    // here shows that the value was really written.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("fsv_c", 0), -2);

    manager.BuySpecialCar(CarId::Ufo);
    EXPECT_EQ(manager.LastSpecialVehicleUnlocked(), CarId::Ufo);
    // A purchase sets the counter to 3 instead of adding to the -2 left above, which would give 1.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("fsv_c", 0), 3);
    const bool answers[] = {true, true, true, false};
    // The answer is true while the value after the countdown is 0 or more: 3 gives 2, 1 and 0 with
    // true, then -1 with false.
    const std::int32_t stored[] = {2, 1, 0, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.ForceSpawnSpecialVehicleCounter(), answers[i]) << i;
        EXPECT_EQ(EncryptedPlayerPrefs::GetInt("fsv_c", 0), stored[i]) << i;
    }
}

TEST_F(UnlockingManagerTest, WithoutARecordSaveARestartKeepsTheCounterButNotThePurchase) {
    {
        UnlockingManager& manager = Loaded();
        manager.UnlockSpecialCar(CarId::Plane);
        manager.BuySpecialCar(CarId::Plane);
        const auto* plane = manager.GetSpecialCarData(CarId::Plane);
        // Buying clears both flags, including the canBeBought that a vehicle may have had from
        // being unlocked.
        EXPECT_FALSE(plane->locked);
        EXPECT_FALSE(plane->canBeBought);
    }
    UnlockingManager::ResetInstance();  // a new run on the same store
    UnlockingManager& manager = UnlockingManager::Instance();
    manager.Load();
    // The purchase lived in memory alone, because vehicle records are written with the player
    // record. The counter goes to the preferences at the moment of buying.
    EXPECT_TRUE(manager.GetSpecialCarData(CarId::Plane)->locked);
    EXPECT_TRUE(manager.ForceSpawnSpecialVehicleCounter());  // the counter of 3 went on to 2
}

TEST_F(UnlockingManagerTest, RecordsSurviveARestartAfterASave) {
    {
        UnlockingManager& manager = Loaded();
        manager.UnlockSpecialCar(CarId::Ufo);
        manager.UpgradeSpecialCarLevel(CarId::Tank);
        manager.UpgradeSpecialCarLevel(CarId::Tank);
        manager.BuySpecialCar(CarId::Firetruck);
        PlayerPersistentData::Instance().Save(false);  // saves the vehicles and flushes
    }
    Restart();
    // The manager is fetched again after the restart, since the reference above belonged to the
    // earlier run.
    UnlockingManager& manager = UnlockingManager::Instance();
    manager.Load();
    EXPECT_TRUE(manager.GetSpecialCarData(CarId::Ufo)->canBeBought);
    EXPECT_EQ(manager.GetSpecialCarData(CarId::Tank)->level, 2);
    EXPECT_FALSE(manager.GetSpecialCarData(CarId::Firetruck)->locked);
    EXPECT_EQ(manager.LastSpecialVehicleUnlocked(), CarId::None);  // remembered for the run only
}

TEST_F(UnlockingManagerTest, BuyingACarThatIsNoSpecialVehicleChangesNothing) {
    UnlockingManager& manager = Loaded();
    manager.BuySpecialCar(CarId::Car_2_europe);
    manager.UnlockSpecialCar(CarId::None);
    manager.UpgradeSpecialCarLevel(CarId::Car_2_europe);
    EXPECT_EQ(manager.LastSpecialVehicleUnlocked(), CarId::None);
    // HasKey() is stricter than reading a value: a purchase writes the counter, so a missing key
    // shows that the call stopped before that step.
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("fsv_c"));
    for (const auto& data : manager.SpecialCars()) {
        EXPECT_FALSE(data.canBeBought);
        EXPECT_EQ(data.level, 0);
    }
}

TEST_F(UnlockingManagerTest, ConversionsBetweenCarIdsAndTransformTypes) {
    const std::pair<CarId, TrasformType> pairs[] = {{CarId::Bigfoot, TrasformType::Bigfoot},
                                                    {CarId::Tank, TrasformType::Tank},
                                                    {CarId::Firetruck, TrasformType::Firetruck},
                                                    {CarId::Ufo, TrasformType::Ufo},
                                                    {CarId::Plane, TrasformType::Plane}};
    for (const auto& [id, type] : pairs) {
        EXPECT_EQ(UnlockingManager::FromCarIdToTrasformType(id), type);
        EXPECT_EQ(UnlockingManager::FromTrasformTypeToCarId(type), id);
    }
    // Outside the five pairs the conversions fall back to None, so a round trip gives back the
    // start value just for special vehicles.
    EXPECT_EQ(UnlockingManager::FromCarIdToTrasformType(CarId::Car_1_muscle), TrasformType::None);
    EXPECT_EQ(UnlockingManager::FromTrasformTypeToCarId(TrasformType::Count), CarId::None);
    EXPECT_EQ(UnlockingManager::FromTrasformTypeToCarId(TrasformType::None), CarId::None);
    EXPECT_EQ(UnlockingManager::SpecialCarsNumber(), 5);
}

TEST_F(UnlockingManagerTest, BeforeTheLoadThereAreNoRecords) {
    StartLoader(GameData());
    UnlockingManager& manager = UnlockingManager::Instance();
    // Without records the lookup gives null, so callers must check it before Load() has run.
    EXPECT_EQ(manager.GetSpecialCarData(CarId::Tank), nullptr);
    // Tank is open once loaded, but a vehicle without a record is reported as locked.
    EXPECT_TRUE(manager.IsCarLocked(CarId::Tank));
    EXPECT_EQ(manager.GetUnlockedVehicleByXP(), TrasformType::None);
    manager.BuySpecialCar(CarId::Tank);  // nothing to buy yet
    EXPECT_EQ(manager.LastSpecialVehicleUnlocked(), CarId::None);
}

TEST_F(UnlockingManagerTest, AShortSpecialCarsSectionKeepsBuiltInValuesForTheRest) {
    Options options;
    options.specialCount = 3;
    // The capture has to exist before Loaded(), because the warning is logged while the manager
    // loads.
    engine::LogCapture log;
    UnlockingManager& manager = Loaded(options);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "special_cars gives 3 vehicles"));
    EXPECT_EQ(manager.GetSpecialCarData(CarId::Firetruck)->cost, 30);   // from the game data
    // Full game data would give Plane 10 * 5 = 50. The 200 therefore proves that the fifth record
    // kept its built-in value.
    EXPECT_EQ(manager.GetSpecialCarData(CarId::Plane)->cost, 200);      // built in
    EXPECT_TRUE(manager.GetSpecialCarData(CarId::Plane)->locked);       // built-in lock flag
}

}  // namespace
