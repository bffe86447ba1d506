/*
 * Exercises the player's record: loading defaults from the game data, saving to the encrypted
 * preferences and reading them back after a restart. Most tests start the configuration loader,
 * load the record, change it and then compare the record with the stored keys, which shows which
 * calls save at once and which wait. Experience is covered in three forms: single updates, grants
 * that save, and the shown values that catch up with the record. Fake components stand in for the
 * social back end and the receivers of the record's messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DateTimeManager.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneConsumableBonusManager.h"
#include "data/DeviceClock.h"
#include "data/UtcDate.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IVlSocialApiManager.h"
#include "tests/support/data/SavedStateFixture.h"
#include "tests/support/faces/FaceComponent.h"

#include "engine/platform/Log.h"

namespace {

using gamedata::CarId;
using gamedata::CurrencyType;
using ItemBought = UIBuyFeedbackPopupTypes::ItemBought;

// The social back-end client and its scene settings as the player's record sees them.
class FakeSocialClient final : public FaceComponent<faces::IVlSocialApiManager> {
public:
    std::int32_t LastStoredLevel() const override { return level; }
    std::int32_t LastStoredExperience() const override { return experience; }
    // Takes lower values too, so a test can see exactly what the record remembered.
    void SetLastStored(std::int32_t newLevel, std::int32_t newExperience) override {
        level = newLevel;
        experience = newExperience;
    }
    // Keeps each call as its own batch, so the tests can count the calls as well as the values in
    // them.
    void StoreData(const std::vector<VlSocialApiUtils::DataToStore>& data) override { stored.push_back(data); }

    std::int32_t level = 0;
    std::int32_t experience = 0;
    std::vector<std::vector<VlSocialApiUtils::DataToStore>> stored;
};

// A component of its own, so that a test can have the client without the settings and add them
// later.
class FakeSocialSettings final : public FaceComponent<faces::IKorvaneVlSocialApiData> {
public:
    std::optional<StoredPropertyNames> PropertyNames() const override { return StoredPropertyNames{"lvl", "xp"}; }
};

class PlayerPersistentDataTest : public SavedStateFixture {
protected:
    // The loader has to run before Load, since the starting values and the car and location lists
    // come from its game data.
    PlayerPersistentData& LoadedRecord(const Options& options = {}) {
        StartLoader(GameData(options));
        PlayerPersistentData& record = PlayerPersistentData::Instance();
        record.Load();
        return record;
    }
};

// Nothing is stored at first, so the first half shows the defaults. The second half reads the
// keys, with defaults that differ from the expected values, to show that Load itself saved them.
TEST_F(PlayerPersistentDataTest, FreshInstallStartsFromTheGameDataAndTheFirstSaveWritesIt) {
    PlayerPersistentData& record = LoadedRecord();

    EXPECT_FLOAT_EQ(record.Coins(), 100.0f);
    EXPECT_EQ(record.Diamonds(), 5);
    EXPECT_EQ(record.Level(), 1);
    EXPECT_EQ(record.Experience(), 0);
    EXPECT_EQ(record.NextExperienceLevelThreshold(), 5000);
    EXPECT_FALSE(record.AlternativeSlipstreamModeActive());  // true in memory until the missing key loads as 0
    EXPECT_TRUE(record.FirstTimePlaying());
    EXPECT_TRUE(record.FirstTimeFuelFinished());

    // Location 0 is open; 1 has no price but an unlock level, 2 and 3 have both.
    EXPECT_EQ(record.GetParkingLotLocked(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(record.GetParkingLotCost(2), 50);

    const auto* free = record.GetPlayerData(CarId::Car_1_oriental);
    const auto* priced = record.GetPlayerData(CarId::Car_2_oriental);
    ASSERT_NE(free, nullptr);
    ASSERT_NE(priced, nullptr);
    EXPECT_TRUE(free->owned);
    EXPECT_FALSE(priced->owned);
    EXPECT_TRUE(priced->locked);  // level 1 below its unlock level 24
    EXPECT_EQ(priced->cost, 50);
    EXPECT_EQ(priced->currency, CurrencyType::SecondCurrency);
    EXPECT_EQ(priced->rentCost, 400);
    EXPECT_EQ(priced->acceleration, 2);  // the car's minimums
    EXPECT_EQ(priced->turboSpeed, 5);
    EXPECT_EQ(record.CarList().size(), 20u);
    EXPECT_EQ(record.GetPlayerData(CarId::Tank), nullptr);  // not a garage car

    EXPECT_FLOAT_EQ(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), 100.0f);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("diamonds", -1), 5);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("pl", -1), 1);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("pep", -1), 0);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("alt_slipstream", -1), 0);
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("lastValidDateString"));
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("special_4_locked"));  // the special vehicles save with it
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("Car_1_europe_owned"));  // cars wait for SaveCars
}

// Fields are written by different calls: SaveCars covers cars and locations, Save the balances and
// best values, and the selections and first-time flags have their own.
TEST_F(PlayerPersistentDataTest, EverySavedFieldSurvivesARestart) {
    {
        PlayerPersistentData& record = LoadedRecord();
        EncryptedPlayerPrefs::SetInt("alt_slipstream", 1);
        // The key ends in the environment's number, which is what GetBestScore(3) reads after the
        // restart.
        EncryptedPlayerPrefs::SetInt("bs_3", 4321);  // another environment's best, kept by number
        record.Load();  // picks both up; the cars keep their records
        record.SetCoins(123.5f);
        record.SetDiamonds(7);
        record.SetExtraSpin(3);
        record.SetLevel(4);
        record.SetExperience(900);
        // Two rising values, so that 800 becomes the previous best once 1200 replaces it.
        record.SetBestMeters(800);
        record.SetBestMeters(1200);
        record.SetBestScore(5000);
        auto* car = record.GetPlayerData(CarId::Car_4_muscle);
        ASSERT_NE(car, nullptr);
        car->acceleration = 9;
        car->maxSpeed = 8;
        car->resistance = 7;
        car->turboSpeed = 6;
        car->lockedByDaily = true;
        car->canBeBought = true;
        car->owned = true;
        // Also sets "csc_advise" to 0, which is checked at the end of the test.
        record.UnlockParkingLot(2);
        record.SaveGarageSelection(2, {4, 3, 2, 1, 0});
        record.SaveSpecialCarSelection(3);
        record.SaveFirstTimePlayed();
        record.SaveFirstTimeFuelFinished();
        record.SaveCars();
        record.Save(true);
    }
    // The block above has ended, so no reference to the old record is in use when the restart
    // drops it.
    Restart();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.Load();
    // Load does not cover the two selections; each is read by its own call.
    record.LoadGarageSelection();
    record.LoadSpecialCarSelection();

    EXPECT_TRUE(record.AlternativeSlipstreamModeActive());
    EXPECT_FLOAT_EQ(record.Coins(), 123.5f);
    EXPECT_EQ(record.Diamonds(), 7);
    EXPECT_EQ(record.ExtraSpin(), 3);
    EXPECT_EQ(record.Level(), 4);
    EXPECT_EQ(record.Experience(), 900);
    EXPECT_EQ(record.NextExperienceLevelThreshold(), 14000);
    EXPECT_EQ(record.GetBestMeters(), 1200);
    EXPECT_EQ(record.GetPrevBestMeters(), 800);
    EXPECT_EQ(record.GetBestScore(), 5000);
    EXPECT_EQ(record.GetBestScore(3), 4321);
    // Environment 1 never had a best, so it reads 0 and not the current environment's 1200.
    EXPECT_EQ(record.GetBestMeters(1), 0);
    const auto* car = record.GetPlayerData(CarId::Car_4_muscle);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->acceleration, 9);
    EXPECT_EQ(car->maxSpeed, 8);
    EXPECT_EQ(car->resistance, 7);
    EXPECT_EQ(car->turboSpeed, 6);
    EXPECT_TRUE(car->lockedByDaily);
    EXPECT_TRUE(car->canBeBought);
    EXPECT_TRUE(car->owned);
    // Location 2 was unlocked before SaveCars, so it alone is gone from the list.
    EXPECT_EQ(record.GetParkingLotLocked(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(record.SelectedGarageCategory(), 2);
    EXPECT_EQ(record.SelectedGarageCars(), (std::array<std::int32_t, 5>{4, 3, 2, 1, 0}));
    EXPECT_EQ(record.SelectedSpecialCar(), 3);
    EXPECT_FALSE(record.FirstTimePlaying());
    EXPECT_FALSE(record.FirstTimeFuelFinished());
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("csc_advise", -1), 0);
}

TEST_F(PlayerPersistentDataTest, PerCarKeysAreNamedAfterTheCarId) {
    // Stored before the first load, because a car's values are read when its record is first
    // built.
    EncryptedPlayerPrefs::SetInt("Car_2_american_acc", 7);
    EncryptedPlayerPrefs::SetInt("Car_2_american_owned", 1);
    PlayerPersistentData& record = LoadedRecord();
    const auto* car = record.GetPlayerData(CarId::Car_2_american);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->acceleration, 7);
    EXPECT_TRUE(car->owned);

    // This car was never changed, so finding its keys shows that SaveCars writes the whole garage
    // and the locations, not only what differs.
    record.SaveCars();
    for (const char* key : {"Car_5_muscle_acc", "Car_5_muscle_mspeed", "Car_5_muscle_res", "Car_5_muscle_tspeed",
                            "Car_5_muscle_lbdaily", "Car_5_muscle_cbbought", "Car_5_muscle_owned", "lot_3_locked"}) {
        EXPECT_TRUE(EncryptedPlayerPrefs::HasKey(key)) << key;
    }
}

TEST_F(PlayerPersistentDataTest, ADamagedOrMissingStoredValueFallsBackWithoutStoppingTheLoad) {
    EncryptedPlayerPrefs::SetInt("pl", 0);
    // The date is stored as decimal text, and the "x" makes it unreadable as a number.
    EncryptedPlayerPrefs::SetString("lastValidDateString", "12x4");
    engine::LogCapture log;
    PlayerPersistentData& record = LoadedRecord();
    EXPECT_EQ(record.Level(), 1);  // below the start level: raised to it
    EXPECT_EQ(record.NextExperienceLevelThreshold(), 5000);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "lastValidDateString"));
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("lastValidDateString", ""), "0");  // no trusted clock here
    EXPECT_FLOAT_EQ(record.Coins(), 100.0f);  // the rest of the load went on
}

TEST_F(PlayerPersistentDataTest, TheTrustedClockMovesTheLastValidDateToNow) {
    const std::int64_t now = UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond;
    // The lambda holds its own copy of the time, and the source is cleared again after the load.
    DeviceClock::SetUtcNowSource([now] { return now; });
    // With this component in the scene the record accepts the device date; without it the test
    // above stores "0".
    world.CreateObject("Clock").AddComponent<DateTimeManager>();
    PlayerPersistentData& record = LoadedRecord();
    DeviceClock::SetUtcNowSource(nullptr);

    EXPECT_EQ(record.LastValidDate(), now);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("lastValidDateString", ""), std::to_string(now));
}

// Load rereads the balances but leaves existing car records alone, so changes that were not yet
// saved are kept.
TEST_F(PlayerPersistentDataTest, ASecondLoadKeepsTheCarRecordsOfThisRun) {
    PlayerPersistentData& record = LoadedRecord();
    auto* car = record.GetPlayerData(CarId::Car_3_europe);
    ASSERT_NE(car, nullptr);
    car->acceleration = 5;
    EncryptedPlayerPrefs::SetInt("Car_3_europe_acc", 9);
    EncryptedPlayerPrefs::SetInt("Car_3_europe_owned", 1);
    record.Load();
    // The address is the same too: a pointer to a car stays valid across a second load.
    EXPECT_EQ(record.GetPlayerData(CarId::Car_3_europe), car);
    // The stored 9 is ignored in favour of the 5 set during this run.
    EXPECT_EQ(car->acceleration, 5);
    EXPECT_FALSE(car->owned);
}

TEST_F(PlayerPersistentDataTest, ExperienceThresholdsRiseByLevel) {
    const PlayerPersistentData& record = LoadedRecord();
    // From level 2 on each level adds 2000, so level 10 needs 10000 + 8 * 2000 = 26000. Level 1 is
    // apart with 5000.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 5000}, {2, 10000}, {3, 12000}, {4, 14000}, {10, 26000}};
    for (const auto& [level, threshold] : cases) {
        EXPECT_EQ(record.GetExperienceThresholdByLevel(level), threshold) << "level " << level;
    }
}

TEST_F(PlayerPersistentDataTest, EachCallGainsAtMostOneLevelAndKeepsTheSurplus) {
    // The points go into one call; the other fields are the record's state right after it.
    struct Step {
        std::int32_t points;
        std::int32_t level, experience, threshold;
    };
    // In the second run 25000 - 5000 leaves 20000 at level 2, already above its 10000. Only the
    // next call, with no points, takes the second level and leaves 10000, which is below level 3's
    // 12000.
    const std::vector<std::vector<Step>> runs = {
        {{7000, 2, 2000, 10000}, {0, 2, 2000, 10000}},
        {{25000, 2, 20000, 10000}, {0, 3, 10000, 12000}, {0, 3, 10000, 12000}},
        {{4999, 1, 4999, 5000}, {1, 2, 0, 10000}},
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // Each run gets a new record at level 1 without loading, so nothing carries over from the
        // run before.
        PlayerPersistentData::ResetInstance();
        PlayerPersistentData& record = PlayerPersistentData::Instance();
        for (const Step& step : runs[r]) {
            record.UpdateExperiencePoints(step.points, false);
            EXPECT_EQ(record.Level(), step.level) << "run " << r;
            EXPECT_EQ(record.Experience(), step.experience) << "run " << r;
            EXPECT_EQ(record.NextExperienceLevelThreshold(), step.threshold) << "run " << r;
        }
    }
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("pl"));  // experience changes are not saved by themselves
}

// A grant takes every level its experience completes, saves at once (a restart reads it), and leaves what the
// screens show where it was, for them to move on to the record and no further.
TEST_F(PlayerPersistentDataTest, AGrantTakesEveryLevelAndSavesWhileWhatIsShownStaysBehind) {
    struct Case {
        std::int32_t experienceBefore, granted;
        std::int32_t level, experience;  // the record after the grant
    };
    // 4000 + 12000 completes level 1 (5000) and level 2 (10000) and leaves 1000 at level 3. The
    // negative grant leaves the experience as it was.
    const std::vector<Case> cases = {
        {0, 1073, 1, 1073}, {4000, 1000, 2, 0}, {4000, 12000, 3, 1000}, {0, 0, 1, 0}, {100, -50, 1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.experienceBefore) + " + " + std::to_string(c.granted));
        Restart();
        // Has to come after the restart and before the load, or the last case's balances would be
        // read back.
        EncryptedPlayerPrefs::DeleteAll();  // each case starts from a new player
        PlayerPersistentData& record = LoadedRecord();
        record.SetExperience(c.experienceBefore);
        const float coins = record.Coins();
        record.GrantEarnings(250, c.granted);
        // The grant keeps the values from before it, so a screen can count up from them.
        EXPECT_EQ(record.LastGrant().coinsBefore, coins);
        EXPECT_EQ(record.LastGrant().experienceBefore, c.experienceBefore);
        // The shown level is still 1 even where the record has already moved to 2 or 3.
        EXPECT_EQ(record.ShownLevel(), 1);
        EXPECT_EQ(record.ShownExperience(), c.experienceBefore);

        // Nothing is saved here explicitly, so the reloaded values can only come from the grant's
        // own save.
        Restart();
        PlayerPersistentData& reloaded = LoadedRecord();
        EXPECT_FLOAT_EQ(reloaded.Coins(), coins + 250.0f);
        EXPECT_EQ(reloaded.Level(), c.level);
        EXPECT_EQ(reloaded.Experience(), c.experience);
        EXPECT_EQ(reloaded.NextExperienceLevelThreshold(), reloaded.GetExperienceThresholdByLevel(c.level));
        EXPECT_EQ(reloaded.ShownLevel(), c.level) << "a restart shows the record as it is";
    }
}

TEST_F(PlayerPersistentDataTest, ShowingExperienceStepsOneLevelAtATimeAndNeverPassesTheRecord) {
    PlayerPersistentData& record = LoadedRecord();
    record.SetExperience(4000);
    // The record takes 16000 - 5000 - 10000 = 1000 at once, while the shown values stay at level 1
    // with 4000.
    record.GrantEarnings(0, 12000);  // level 3 with 1000
    // True means that a shown level was completed. The 19000 may stand above level 2's threshold
    // until the next call.
    EXPECT_TRUE(record.ShowExperience(20000));  // level 1's 1000 missing is shown; 19000 is carried
    EXPECT_EQ(record.ShownLevel(), 2);
    EXPECT_EQ(record.ShownExperience(), 19000);
    // 19000 - 10000 would leave 9000 at level 3, more than the record holds, so the shown value is
    // cut to 1000.
    EXPECT_TRUE(record.ShowExperience(0));  // the carried surplus completes level 2 and stops at the record
    EXPECT_EQ(record.ShownLevel(), 3);
    EXPECT_EQ(record.ShownExperience(), 1000);
    // The shown values have caught up with the record, so further points change nothing and no
    // level is reported.
    EXPECT_FALSE(record.ShowExperience(5000));
    EXPECT_EQ(record.ShownLevel(), 3);
    EXPECT_EQ(record.ShownExperience(), 1000);
    EXPECT_EQ(record.Level(), 3);
    EXPECT_EQ(record.Experience(), 1000);
}

TEST_F(PlayerPersistentDataTest, ExperienceBeforeTheLoadNeedsLevelOnesThreshold) {
    // Deliberately not loaded, so the level 1 threshold has to be in place without any game data.
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    EXPECT_FALSE(record.WillRankUpAfterUpdate(4999));
    EXPECT_TRUE(record.WillRankUpAfterUpdate(5000));
    // Zero points with the popup allowed must neither raise the level nor disturb the share shown.
    record.UpdateExperiencePoints(0, true);
    EXPECT_EQ(record.Level(), 1);
    EXPECT_FLOAT_EQ(record.CurrentExperiencePerc(), 0.0f);
    record.UpdateExperiencePoints(2500, true);
    // 2500 of level 1's 5000.
    EXPECT_FLOAT_EQ(record.CurrentExperiencePerc(), 0.5f);
}

TEST_F(PlayerPersistentDataTest, LevelAndExperienceGoToTheSocialBackEndOnlyWhenRaised) {
    auto& object = world.CreateObject("Social");
    auto& social = object.AddComponent<FakeSocialClient>();
    // Pretend that the back end already holds level 1 with 3000 experience, so small gains stay
    // below it.
    social.level = 1;
    social.experience = 3000;
    PlayerPersistentData& record = PlayerPersistentData::Instance();

    record.UpdateExperiencePoints(1000, false);  // no settings yet: nothing to store under, nothing remembered
    EXPECT_TRUE(social.stored.empty());
    EXPECT_EQ(social.experience, 3000);

    object.AddComponent<FakeSocialSettings>();
    // The record now has 1000 + 1000 experience, since the first call counted even though nothing
    // was sent.
    record.UpdateExperiencePoints(1000, false);  // level 1 with 2000: neither is above the stored 1 and 3000
    EXPECT_TRUE(social.stored.empty());
    EXPECT_EQ(social.level, 1);
    // The remembered value follows the record even downwards, from 3000 to 2000, without anything
    // being sent.
    EXPECT_EQ(social.experience, 2000);
    // 2000 + 4000 completes level 1 and leaves 1000, which is below the remembered 2000.
    record.UpdateExperiencePoints(4000, false);  // level 2 with 1000: only the level is raised
    ASSERT_EQ(social.stored.size(), 1u);
    ASSERT_EQ(social.stored[0].size(), 1u);
    EXPECT_EQ(social.stored[0][0].name, "lvl");
    EXPECT_EQ(social.stored[0][0].value, 2);
    EXPECT_TRUE(social.stored[0][0].isPublic);
    EXPECT_EQ(social.level, 2);
    EXPECT_EQ(social.experience, 1000);
}

TEST_F(PlayerPersistentDataTest, AffordingAndBuyingInBothCurrencies) {
    PlayerPersistentData& record = LoadedRecord();  // 100 coins, 5 diamonds
    // A value that is neither currency: nothing is affordable in it, and buying takes from neither
    // balance.
    const auto other = static_cast<CurrencyType>(7);
    struct Case {
        CurrencyType currency;
        float cost;
        bool affordable;
        float coinsAfter;
        std::int32_t diamondsAfter;
    };
    // The balances after each purchase are checked even where CanAfford said no, because BuyItem
    // does not ask again.
    const Case cases[] = {
        {CurrencyType::FirstCurrency, 100.0f, true, 0.0f, 5},
        {CurrencyType::FirstCurrency, 100.5f, false, -0.5f, 5},  // no lower bound: callers ask first
        {CurrencyType::FirstCurrency, 2.5f, true, 97.5f, 5},
        {CurrencyType::SecondCurrency, 5.0f, true, 100.0f, 0},
        {CurrencyType::SecondCurrency, 2.9f, true, 100.0f, 3},  // diamonds pay the truncated cost
        {CurrencyType::SecondCurrency, 5.5f, false, 100.0f, 0},
        {other, 1.0f, false, 100.0f, 5},
    };
    for (const Case& c : cases) {
        // Each case starts from the same balances, as the one before has spent from them.
        record.SetCoins(100.0f);
        record.SetDiamonds(5);
        // The full cost is compared, so 5.5 is too much for 5 diamonds, although paying would take
        // only 5.
        EXPECT_EQ(record.CanAfford(c.currency, c.cost), c.affordable) << c.cost;
        record.BuyItem(c.currency, c.cost, true, "title", "text", ItemBought::Other, "item");
        EXPECT_FLOAT_EQ(record.Coins(), c.coinsAfter) << c.cost;
        EXPECT_EQ(record.Diamonds(), c.diamondsAfter) << c.cost;
    }
    // Still the 100 written by the load, although the purchases changed the balance in memory.
    EXPECT_FLOAT_EQ(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), 100.0f);  // buying does not save
}

TEST_F(PlayerPersistentDataTest, IncrementingACurrencySavesAtOnce) {
    PlayerPersistentData& record = LoadedRecord();
    // Diamonds are whole numbers, so the fraction is dropped: 5 + 2 = 7. Coins keep theirs.
    record.IncrementCurrency(CurrencyType::SecondCurrency, 2.9f);
    record.IncrementCurrency(CurrencyType::FirstCurrency, 0.25f);
    EXPECT_EQ(record.Diamonds(), 7);
    // There is no Save call before this, so the values read below were written by the increments.
    Restart();
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("diamonds", -1), 7);
    EXPECT_FLOAT_EQ(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), 100.25f);
}

TEST_F(PlayerPersistentDataTest, LocationsByUnlockLevel) {
    PlayerPersistentData& record = LoadedRecord();
    // The argument is an unlock level, not a location number. The result is 1 for a locked
    // location with that level, 0 for an open one and -1 when no location has it.
    EXPECT_EQ(record.IsParkingLotLockedByLevel(0), 0);
    EXPECT_EQ(record.IsParkingLotLockedByLevel(10), 1);
    EXPECT_EQ(record.IsParkingLotLockedByLevel(7), -1);
    EXPECT_FALSE(record.IsParkingLotLockedEnv());  // Europe

    // Any value other than 0 will do; unlocking a location has to clear it.
    EncryptedPlayerPrefs::SetInt("csc_advise", 4);
    record.UnlockParkingLot(2);
    // Location 2 is the one with unlock level 10, so its answer changes from 1 to 0.
    EXPECT_EQ(record.IsParkingLotLockedByLevel(10), 0);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("csc_advise", -1), 0);
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("lot_2_locked"));  // the lock waits for SaveCars
    record.SaveCars();
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("lot_2_locked", -1), 0);

    engine::LogCapture log;
    // The locations are 0 to 3. A number outside them unlocks nothing, reads as locked and costs
    // 0, and these three calls log one warning between them.
    record.UnlockParkingLot(4);
    EXPECT_TRUE(record.IsParkingLotLocked(4));
    EXPECT_EQ(record.GetParkingLotCost(-1), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(PlayerPersistentDataTest, ShortLocationListsKeepBuiltInValues) {
    // Each list names two of the four locations.
    Options options;
    options.tiersPrice = "0,0";
    options.tiersLevels = "0,5";
    options.tiersBuyFor = "0,0";
    engine::LogCapture log;
    PlayerPersistentData& record = LoadedRecord(options);
    // Location 3 is missing from the short price list, so its price is the built-in 150.
    EXPECT_EQ(record.GetParkingLotCost(3), 150);
    EXPECT_EQ(record.GetParkingLotLocked(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fewer than 4 locations"));
}

TEST_F(PlayerPersistentDataTest, CarsByUnlockLevel) {
    PlayerPersistentData& record = LoadedRecord();
    // Same answers as for locations: 1 locked, 0 unlocked, -1 when no car has this unlock level.
    EXPECT_EQ(record.IsCarLocked(5), 1);
    EXPECT_EQ(record.GetCarLockedId(5), CarId::Car_3_europe);
    EXPECT_EQ(record.IsCarLocked(99), -1);
    // An unknown level gives the None id, so callers can test for it before looking up a car.
    EXPECT_EQ(record.GetCarLockedId(99), CarId::None);

    auto* car = record.GetPlayerData(CarId::Car_3_europe);
    car->lockedByDaily = true;
    // Clears the daily lock and stores the cars itself; no SaveCars call is needed after it.
    car->UnlockCar();
    EXPECT_EQ(record.IsCarLocked(5), 0);
    EXPECT_FALSE(car->lockedByDaily);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Car_3_europe_cbbought", -1), 1);  // saved with the cars

    // The level alone does not touch the car. UpdateStatus compares it with the car's unlock
    // level, and 6 is past 5.
    record.SetLevel(6);
    car->UpdateStatus();
    EXPECT_FALSE(car->locked);
    // Marks the car as owned and saves it at once, as the stored key shows.
    car->BuyCar();
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Car_3_europe_owned", -1), 1);
}

TEST_F(PlayerPersistentDataTest, StatisticsByIndex) {
    // A car made outside the garage list; it needs a record only as its owner.
    PlayerPersistentData::PlayerData car(PlayerPersistentData::Instance());
    car.acceleration = 1;
    car.maxSpeed = 2;
    car.resistance = 3;
    car.turboSpeed = 4;
    // Indexes outside 0 to 3, on either side, give the acceleration, as index 0 does.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {-1, 1}};
    for (const auto& [index, value] : cases) {
        EXPECT_EQ(car.GetStatAmountByIndex(index), value) << index;
    }
}

// Counts the messages the record sends to the race's managers object.
class GameplayListener : public engine::Component {
public:
    void Load() { ++loads; }
    void Save() { ++saves; }
    // Connects the message names to the methods; a message is found by its text, so "Load" and
    // "Save" must match what the record sends.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Load", &GameplayListener::Load>,
                                                      engine::Answer<"Save", &GameplayListener::Save>>{};
    int loads = 0;
    int saves = 0;
};

TEST_F(PlayerPersistentDataTest, LoadAndSaveReachTheGameplayManagers) {
    auto& object = world.CreateObject("GameplayManagers");
    // The object must exist before the load below, or the first messages would find no receiver.
    object.SetTag("GameplayManagers");
    auto& listener = object.AddComponent<GameplayListener>();
    PlayerPersistentData& record = LoadedRecord();
    EXPECT_EQ(listener.loads, 1);
    EXPECT_EQ(listener.saves, 1);  // the load ends with a save
    // The message goes out for either value of the argument; the restart test above passes true.
    record.Save(false);
    EXPECT_EQ(listener.saves, 2);
}

TEST_F(PlayerPersistentDataTest, BestValuesOnlyRise) {
    PlayerPersistentData& record = LoadedRecord();
    record.SetBestMeters(500);
    record.SetBestMeters(300);
    EXPECT_EQ(record.GetBestMeters(), 500);
    // The rejected 300 does not count as a change, so the previous best is still the 0 from before
    // 500.
    EXPECT_EQ(record.GetPrevBestMeters(), 0);
    record.SetBestScore(10);
    record.SetBestScore(5);
    // The environment in play is number 0, so asking for it by number gives the same best.
    EXPECT_EQ(record.GetBestScore(0), 10);
    EXPECT_EQ(record.GetBestScore(4), 0);
    // Clears the best values held in memory; no load follows, so the getters show the reset
    // itself.
    record.Reset();
    EXPECT_EQ(record.GetBestMeters(), 0);
    EXPECT_EQ(record.GetBestScore(), 0);
}

}  // namespace

namespace {

// Hears what the record tells the consumable bonus manager's object.
class BonusListener : public engine::Component {
public:
    // Holds one entry per message, so its size tells how often the record has called.
    std::vector<std::int32_t> levels;
    void OnSpecialVehicleBought(std::int32_t level) { levels.push_back(level); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnSpecialVehicleBought", &BonusListener::OnSpecialVehicleBought>>{};
};

// Adds the receivers of progress news to the record's fixture: the bonus manager's object and the
// achievements.
class PlayerPersistentDataProgressTest : public PlayerPersistentDataTest {
protected:
    // Called after the record is loaded, so the listener hears nothing from the load itself.
    void AddManagers() {
        auto& bonuses = world.CreateObject("KorvaneConsumableBonusManager");
        bonuses.AddComponent<KorvaneConsumableBonusManager>();
        // Sits on the same object as the real manager, because the message is sent to that object
        // and reaches its components.
        listener = &bonuses.AddComponent<BonusListener>();
        achievements = &world.CreateObject("KorvaneAchievements").AddComponent<KorvaneAchievements>();
    }
    float Counter(KorvaneAchievements::AchievementType type) {
        auto* a = achievements->GetAchievement(type);
        // -1 marks an achievement that does not exist. Two such readings would be equal, so the
        // checks for before + 1 are the ones that notice it.
        return a != nullptr ? a->Counter() : -1.0f;
    }
    BonusListener* listener = nullptr;
    KorvaneAchievements* achievements = nullptr;
};

TEST_F(PlayerPersistentDataProgressTest, UnlockingALocationTellsTheBonusesAndCountsTheAchievement) {
    PlayerPersistentData& record = LoadedRecord();
    AddManagers();
    // Compared against a reading taken first, so the test does not depend on where the counter
    // starts.
    const float before = Counter(KorvaneAchievements::AchievementType::NEW_SCENARIO_UNLOCKED);
    record.UnlockParkingLot(1);
    ASSERT_EQ(listener->levels.size(), 1u);
    // Only the sign is checked, as the level sent depends on the game data.
    EXPECT_GT(listener->levels[0], 0);
    EXPECT_EQ(Counter(KorvaneAchievements::AchievementType::NEW_SCENARIO_UNLOCKED), before + 1.0f);
    EXPECT_FALSE(record.IsParkingLotLocked(1));
}

TEST_F(PlayerPersistentDataProgressTest, ReachingLevelTenWithThePopupCountsTheVeteranOnce) {
    PlayerPersistentData& record = LoadedRecord();
    AddManagers();
    const float before = Counter(KorvaneAchievements::AchievementType::LEVEL_VETERAN);
    record.SetLevel(8);
    // Adding the whole threshold to an experience of 0 completes exactly one level and leaves 0
    // again.
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), true);  // to level 9: nothing
    EXPECT_EQ(record.Level(), 9);
    EXPECT_EQ(Counter(KorvaneAchievements::AchievementType::LEVEL_VETERAN), before);
    // Level 10 is reached here, but the achievement is counted only on the path with the popup.
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), false);  // to 10 without the popup
    EXPECT_EQ(record.Level(), 10);
    EXPECT_EQ(Counter(KorvaneAchievements::AchievementType::LEVEL_VETERAN), before);
    // Back to level 9, so that level 10 can be reached a second time, now with the popup.
    record.SetLevel(9);
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), true);
    EXPECT_EQ(record.Level(), 10);
    // One more than at the start, although level 10 was reached twice.
    EXPECT_EQ(Counter(KorvaneAchievements::AchievementType::LEVEL_VETERAN), before + 1.0f);
}

}  // namespace
