/*
 * Simulates starts of the game on one encrypted store and checks how the daily bonus calendar
 * moves and what its days grant. A start loads the player's record, puts a clock and a sessions
 * manager on a fresh object, runs a frame so that the session begins, and then wakes the daily
 * bonus. What carries over from one start to the next is the store, the player's record and the
 * device date, so the tests move the date between starts and read the short store keys back. The
 * reward tests call the manager directly and compare the balances before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/data/SavedStateFixture.h"
#include "data/EmbeddedDocuments.h"
#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneBooster.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSessionsManager.h"
#include "data/PlayerPersistentData.h"
#include "data/UtcDate.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "faces/UIGaragePageTypes.h"
#include "tests/support/faces/FakeUIRoot.h"

namespace {

using gamedata::BoosterType;
using gamedata::CarId;
using gamedata::DailyBonus;
using gamedata::DailyBonusData;

constexpr std::int64_t kDay = UtcDate::kTicksPerDay;
// No test stores -99, so reading it back means that the key was not written. Being a constant that
// fits 32 bits, it can also stand in the braces of the 32-bit table fields below.
constexpr std::int64_t kUnset = -99;

std::int32_t Stored(const char* key) { return EncryptedPlayerPrefs::GetInt(key, kUnset); }

// Starts of the game in a row on one store, with the device date in the test's hands. Each start has the
// trusted clock (answered by the time server or not), the sessions manager and the daily bonus on one
// manager object; the player's record is loaded as the race core does.
class DailyBonusTest : public SavedStateFixture {
protected:
    // The lambda reads deviceNow at each call, so a test that changes the member moves the device
    // clock at once. The booster instance and the last won car are static state that outlives a
    // test, hence the reset here and again in the destructor.
    DailyBonusTest() {
        DeviceClock::SetUtcNowSource([this] { return deviceNow; });
        engine::Device::SetNetworkReachableOverride(false);
        KorvaneBooster::ResetInstance();
        UIGaragePageTypes::lastWonCarId = CarId::None;
    }
    // Quit() comes first, while the clock source still answers. The source must be gone before the
    // fixture is, because its lambda holds this object's pointer.
    ~DailyBonusTest() override {
        Quit();
        KorvaneBooster::ResetInstance();
        UIGaragePageTypes::lastWonCarId = CarId::None;
        engine::Device::SetNetworkReachableOverride(std::nullopt);
        DeviceClock::SetUtcNowSource({});
    }

    /// The trusted clock and the sessions manager, not started yet.
    void StartManagers(bool trusted) {
        // A further start ends the running one first. Quit() leaves managers null, so after a test
        // has called Quit() itself this whole block, Restart() included, is passed over.
        if (managers != nullptr) {
            Quit();
            Restart();
            KorvaneBooster::ResetInstance();
        }
        // The loader gets the configuration at the first start of a test and not again. A test
        // that changes config must do so before its first Launch().
        if (!loaderStarted) {
            StartLoader(config);
            loaderStarted = true;
        }
        // The record is loaded before the manager object exists, so it is in place when the
        // components wake.
        PlayerPersistentData::Instance().Load();
        managers = &world.CreateObject("Managers");
        DateTimeManager& clock = managers->AddComponent<DateTimeManager>();
        if (trusted) {
            // Plays the time server's answer by hand: ticks since the Unix epoch become whole
            // seconds, 1'700'000'000 for the initial date. An unverified start leaves this call
            // out, and the clock stays without an answer.
            clock.OnRequestSuccess((deviceNow - UtcDate::kUnixEpochTicks) / UtcDate::kTicksPerSecond);
        }
        sessions = &managers->AddComponent<KorvaneSessionsManager>();
    }

    /// A start of the game whose session has begun when the daily bonus wakes.
    KorvaneDailyBonusManager& Launch(bool trusted) {
        StartManagers(trusted);
        // A frame of no length is enough for the sessions manager to begin its session. The daily
        // bonus is added after it, so it finds the session's date when it wakes.
        world.Step(0.0);
        EXPECT_TRUE(sessions->HasSessionBegun());
        EXPECT_EQ(sessions->IsCurrentSessionBeginValid(), trusted);
        return managers->AddComponent<KorvaneDailyBonusManager>();
    }

    /// The application quits: the session ends and the store is flushed.
    void Quit() {
        if (managers == nullptr) {
            return;
        }
        // The session is told of the quit while its object still exists, and the store is saved
        // last so that what the session wrote goes with it. The null pointers turn a second call
        // into a no-op.
        sessions->OnApplicationQuit();
        world.DestroyImmediate(*managers);
        managers = nullptr;
        sessions = nullptr;
        EncryptedPlayerPrefs::Save();
    }

    /// A calendar state as an earlier start left it.
    static void Seed(std::int32_t position, std::int64_t lastDay, bool lastDayTrusted) {
        // Marks the setup as done. Without this key the next start would count as the very first
        // one, which leaves the calendar alone.
        EncryptedPlayerPrefs::SetInt("ftek", 1);
        EncryptedPlayerPrefs::SetInt("dck", position);
        EncryptedPlayerPrefs::SetUtcDate("ldk", lastDay);
        EncryptedPlayerPrefs::SetInt("ldvk", lastDayTrusted ? 1 : 0);
        EncryptedPlayerPrefs::Save();
    }

    // The fixture's game data with a calendar and cars the daily bonus holds back.
    static std::string WithCalendar(const std::string& days, const std::vector<std::string>& heldBackCars) {
        std::string xml = GameData();
        for (const std::string& car : heldBackCars) {
            const std::string tag = "<car id=\"" + car + "\"";
            // The tag ends with the closing quote of the id, so a longer id with the same
            // beginning does not match. The car has to exist in the game data: otherwise find()
            // returns npos and replace() throws.
            xml.replace(xml.find(tag), tag.size(), tag + " lockedByDaily=\"1\"");
        }
        // 9 is the length of "</config>". The calendar goes in just before the last closing tag,
        // inside the root element.
        xml.replace(xml.rfind("</config>"), 9, "<daily_bonus>" + days + "</daily_bonus></config>");
        return xml;
    }

    std::string config = std::string(EmbeddedDocuments::ConfigXml());
    bool loaderStarted = false;
    std::int64_t deviceNow = UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond;
    engine::Object* managers = nullptr;
    KorvaneSessionsManager* sessions = nullptr;
};

// ---- The day check ----------------------------------------------------------------------------------------

TEST_F(DailyBonusTest, StreakTable) {
    // The position is the seeded "dck", and the six numbers at the end are the values expected in
    // the store after the start. kUnset there means that the start must not write the key at all.
    struct Case {
        const char* name;
        std::int32_t position;
        double daysLater;
        bool lastDayTrusted;
        bool todayTrusted;
        std::int32_t dck, dark, sdbk, ssk, pdck, ldvk;
    };
    // Worked rows: 1.5 days hold one full day, so 2 becomes 3. After 3.2 days the streak is lost:
    // "dck" falls to 1 and "pdck" keeps 3, the position the next day would have brought. Day 5
    // also leads to 1, but as the calendar's normal turn, so "ssk" and "pdck" stay unset. In the
    // "same day" row midnight UTC passes within the 0.9 days, yet the position stays: elapsed time
    // counts, not the calendar date. One trusted date of the two is enough to move on.
    const Case cases[] = {
        {"the next day", 2, 1.5, true, true, 3, 3, 1, kUnset, kUnset, 1},
        {"the same day", 2, 0.9, true, true, 2, kUnset, kUnset, kUnset, kUnset, 1},
        {"a missed day", 2, 3.2, true, true, 1, 1, kUnset, 1, 3, 1},
        {"day 4 to day 5", 4, 1.0, true, true, 5, 5, 1, kUnset, kUnset, 1},
        {"after day 5", 5, 1.0, true, true, 1, 1, 1, kUnset, kUnset, 1},
        {"today unverified, the last day trusted", 2, 1.5, true, false, 3, 3, 1, kUnset, kUnset, 0},
        {"neither trusted while a streak runs", 2, 1.5, false, false, 2, kUnset, kUnset, kUnset, kUnset, 0},
        {"no streak yet, neither trusted", -1, 2.0, false, false, 1, 1, 1, kUnset, kUnset, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The seeded day is the current device date, taken before the clock moves. Rows follow one
        // another in time, as deviceNow is not set back between them.
        const std::int64_t lastDay = deviceNow;
        Seed(c.position, lastDay, c.lastDayTrusted);
        deviceNow += static_cast<std::int64_t>(c.daysLater * static_cast<double>(kDay));
        KorvaneDailyBonusManager& bonus = Launch(c.todayTrusted);
        EXPECT_EQ(Stored("dck"), c.dck);
        EXPECT_EQ(Stored("dark"), c.dark);
        EXPECT_EQ(Stored("sdbk"), c.sdbk);
        EXPECT_EQ(Stored("ssk"), c.ssk);
        EXPECT_EQ(Stored("pdck"), c.pdck);
        EXPECT_EQ(Stored("ldvk"), c.ldvk);
        // Works because each row that counts a new day ends on another position. A missed day
        // seeded at 1 would go from 1 to 1 and could not be told from no change here.
        const bool moved = c.dck != c.position;
        // The last day is stamped anew only along with a move, and with the session's begin. If a
        // start on the same day stamped it too, frequent starts would push the next day off for
        // ever.
        EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("ldk"), moved ? sessions->GetCurrentSessionBegin() : lastDay);
        EXPECT_EQ(bonus.ForceActiveMissionsUpdate(), moved);  // not a first day: the missions strip is told
        EXPECT_EQ(bonus.DailyBonusDaysCounter(), c.dck);
        // Quitting before the wipe keeps what is saved at the quit out of the next row, whose
        // unset keys must really be absent.
        Quit();
        EncryptedPlayerPrefs::DeleteAll();
        EncryptedPlayerPrefs::Save();
    }
}

TEST_F(DailyBonusTest, ConsecutiveStartsClimbTheCalendarOnlyWithTrustedDates) {
    struct Case {
        bool trusted;
        std::vector<std::int32_t> positions;  // after each start, one day and an hour apart
    };
    // Without a time server no date is ever trusted, so the calendar never leaves day 1.
    for (const Case& c : {Case{true, {kUnset, 1, 2, 3, 4, 5, 1, 2}}, Case{false, {kUnset, 1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.trusted ? "trusted" : "unverified");
        // In the unverified row start 1 finds no earlier day and takes position 1, with its date
        // marked unverified. From start 2 on both dates are unverified while a streak runs, so the
        // position holds, as in the matching row of StreakTable.
        for (std::size_t start = 0; start < c.positions.size(); ++start) {
            KorvaneDailyBonusManager& bonus = Launch(c.trusted);
            EXPECT_EQ(Stored("ftek"), 1);
            EXPECT_EQ(Stored("dck"), c.positions[start]) << "start " << start;
            if (start > 0) {
                // The popup is due when the position differs from that of the start before. In the
                // unverified row this holds for start 1, while starts 2 to 4 repeat position 1.
                const bool newDay = start == 1 || c.positions[start] != c.positions[start - 1];
                EXPECT_EQ(bonus.DaysInARow(), c.positions[start]);
                EXPECT_EQ(bonus.DailyPopupHasToShow(), newDay) << "start " << start;
                bonus.SetDailyPopupHasToShow(false);  // the popup showed
            }
            // 25 hours make one full day. The extra hour keeps the gap clear of the boundary and
            // is far from a second day, which would break the streak.
            deviceNow += kDay + 3600 * UtcDate::kTicksPerSecond;
        }
        Quit();
        EncryptedPlayerPrefs::DeleteAll();
        EncryptedPlayerPrefs::Save();
    }
}

TEST_F(DailyBonusTest, WakingBeforeTheSessionBeginsWaitsForTheBeginsDate) {
    Seed(2, deviceNow, true);
    deviceNow += 2 * kDay;  // a missed day, but the session does not know today yet
    // Launch() would run the frame first, so the parts are put together by hand to get the daily
    // bonus awake ahead of the session.
    StartManagers(true);
    KorvaneDailyBonusManager& bonus = managers->AddComponent<KorvaneDailyBonusManager>();
    EXPECT_EQ(Stored("dck"), 2);
    EXPECT_EQ(Stored("ssk"), kUnset);
    world.Step(0.0);  // the session begins; its signal runs the check
    EXPECT_EQ(Stored("dck"), 1);
    EXPECT_EQ(Stored("pdck"), 3);
    EXPECT_TRUE(bonus.DailyBonusSequencePopupHasToShow());
}

TEST_F(DailyBonusTest, FirstStartOnlyMarksTheSetupUnlessForced) {
    KorvaneDailyBonusManager& bonus = Launch(true);
    EXPECT_EQ(Stored("ftek"), 1);
    EXPECT_EQ(Stored("dck"), kUnset);
    EXPECT_FALSE(bonus.DailyPopupHasToShow());

    // The social log-in prompt forces it on the very first start.
    managers->SendMessage("SetupDailyBonus", true);
    // The forced setup counts day 1 within the same run, without a restart.
    EXPECT_EQ(Stored("dck"), 1);
    EXPECT_EQ(bonus.DaysInARow(), 1);
    EXPECT_TRUE(bonus.DailyPopupHasToShow());
    EXPECT_FALSE(bonus.ForceActiveMissionsUpdate());  // there was no day before
}

TEST_F(DailyBonusTest, WithoutASessionNothingIsCounted) {
    // Two days back would be a missed day if anyone judged it, so an unchanged 2 shows that the
    // check did not run, even when forced.
    Seed(2, deviceNow - 2 * kDay, true);
    // StartManagers() would bring a sessions manager along, so this test starts the loader
    // directly. managers stays null, and Quit() in the destructor has nothing to do.
    StartLoader(config);
    engine::Object& alone = world.CreateObject("Alone");
    KorvaneDailyBonusManager& bonus = alone.AddComponent<KorvaneDailyBonusManager>();
    bonus.SetupDailyBonus(true);
    EXPECT_EQ(Stored("dck"), 2);
    EXPECT_FALSE(bonus.DailyPopupHasToShow());
}

TEST_F(DailyBonusTest, PaidRestoreReturnsToTheLostPosition) {
    Seed(2, deviceNow, true);
    // 3.2 days later the streak from position 2 is lost, with 3 kept as the position to return to.
    deviceNow += 3 * kDay + kDay / 5;
    KorvaneDailyBonusManager& bonus = Launch(true);
    ASSERT_EQ(Stored("dck"), 1);
    // Counted from the lost position and not from the current 1: in the five-day calendar 5 - 3
    // leaves 2.
    EXPECT_EQ(bonus.DaysRemaining(), 2);  // "pdck" 3
    EXPECT_EQ(bonus.DaysPassed(), 3);
    bonus.RestoreDailyBonusStreak();
    EXPECT_EQ(Stored("dck"), 3);
    EXPECT_EQ(bonus.DaysInARow(), 3);
    EXPECT_EQ(bonus.DailyBonusDaysCounter(), 3);
}

// ---- Rewards ----------------------------------------------------------------------------------------------

TEST_F(DailyBonusTest, EmbeddedCalendarGrantsEachDaysReward) {
    KorvaneDailyBonusManager& bonus = Launch(true);
    KorvaneFuelManager& fuel = managers->AddComponent<KorvaneFuelManager>();
    FakeUIRoot& root = world.CreateObject("UIRoot").AddComponent<FakeUIRoot>();
    ASSERT_EQ(bonus.BonusList().size(), 5u);
    EXPECT_EQ(bonus.BonusList()[4].bonusType, DailyBonus::Mistery);  // day 5 is not a car day
    EXPECT_EQ(bonus.BonusList()[4].misteryRewards.size(), 4u);

    PlayerPersistentData& record = PlayerPersistentData::Instance();
    struct Case {
        // Zero-based, so 4 is day 5. A given prize takes precedence over the calendar, and then
        // even -1 is accepted.
        std::int32_t dayIndex;
        std::optional<DailyBonusData> prize;
        float coins;
        std::int32_t diamonds, spins, fuel;
    };
    const Case cases[] = {
        {0, std::nullopt, 300.0f, 0, 0, 0},
        {1, std::nullopt, 0.0f, 0, 0, 2},
        {2, std::nullopt, 0.0f, 0, 1, 0},
        {3, std::nullopt, 0.0f, 3, 0, 0},
        {4, std::nullopt, 0.0f, 0, 0, 0},  // a mystery day's own type gives nothing
        {4, DailyBonusData{DailyBonus::Coin, 2000, {}}, 2000.0f, 0, 0, 0},
        {-1, DailyBonusData{DailyBonus::Diamond, 10, {}}, 0.0f, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayIndex);
        // The record keeps the gains of the earlier rows, so each row measures against balances
        // read just before its own grant.
        const float coins = record.Coins();
        const std::int32_t diamonds = record.Diamonds();
        const std::int32_t spins = record.ExtraSpin();
        const std::int32_t units = fuel.Fuel();
        bonus.AssignDailyBonusReward(c.dayIndex, c.prize);
        EXPECT_EQ(record.Coins() - coins, c.coins);
        EXPECT_EQ(record.Diamonds() - diamonds, c.diamonds);
        EXPECT_EQ(record.ExtraSpin() - spins, c.spins);
        EXPECT_EQ(fuel.Fuel() - units, c.fuel);
        ASSERT_TRUE(bonus.RewardGained().has_value());
        // The calendar is indexed only when no prize is given. The row with -1 has a prize, so the
        // negative index is not used.
        const DailyBonusData expected =
            c.prize ? *c.prize : bonus.BonusList()[static_cast<std::size_t>(c.dayIndex)];
        EXPECT_EQ(bonus.RewardGained()->bonusType, expected.bonusType);
        EXPECT_EQ(bonus.RewardGained()->quantity, expected.quantity);
    }
    EXPECT_TRUE(root.spinWheelButtonBounces);
}

TEST_F(DailyBonusTest, BoostPrizeEquipsTheDrawnBoosterAndDrawsAnotherNextTime) {
    KorvaneDailyBonusManager& bonus = Launch(true);
    const BoosterType drawn = bonus.CurrentRewardBooster();
    // The last booster that may be drawn. The draw is random, so the test checks the range and the
    // stored name instead of a fixed booster.
    EXPECT_LE(drawn, BoosterType::MoreCheckpointTime);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("nextBoosterToWin", ""), gamedata::NameOf(drawn));

    // The prize names a type and a quantity but no booster. Which one is equipped comes from the
    // draw made when the manager woke.
    bonus.AssignDailyBonusReward(4, DailyBonusData{DailyBonus::Boost, 1, {}});
    EXPECT_TRUE(KorvaneBooster::Instance().IsBoosterEquipped(drawn));
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("boost_" + std::string(gamedata::NameOf(drawn)), 0), 1);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("nextBoosterToWin", ""), "");

    // Launch() quits the running start and destroys its manager object, so bonus must not be used
    // from here on. The new draw may name the same booster again, which is why it is compared only
    // with the store.
    KorvaneDailyBonusManager& next = Launch(true);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("nextBoosterToWin", ""), gamedata::NameOf(next.CurrentRewardBooster()));
}

TEST_F(DailyBonusTest, CarDayUnlocksTheHeldBackCarThenFallsBackToTheLastDay) {
    config = WithCalendar("<day type=\"Coin\" quantity=\"100\" bonusId=\"0\"/>"
                          "<day type=\"SpecialCar\" quantity=\"1\" bonusId=\"1\"/>"
                          "<day type=\"Diamond\" quantity=\"7\" bonusId=\"2\"/>",
                          {"Car_3_europe", "Car_3_oriental"});
    KorvaneDailyBonusManager& bonus = Launch(true);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // Asia is still locked: its held-back car is not on offer.
    EXPECT_EQ(bonus.CarAvailableForReward(), std::vector<CarId>{CarId::Car_3_europe});
    // Chosen and stored before the car day is granted, like the booster.
    EXPECT_EQ(bonus.CurrentRewardCar(), CarId::Car_3_europe);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("nextCarToWin", ""), "Car_3_europe");

    bonus.AssignDailyBonusReward(1, std::nullopt);
    const PlayerPersistentData::PlayerData* won = record.GetPlayerData(CarId::Car_3_europe);
    EXPECT_TRUE(won->canBeBought);
    EXPECT_FALSE(won->lockedByDaily);
    EXPECT_EQ(UIGaragePageTypes::lastWonCarId, CarId::Car_3_europe);
    EXPECT_EQ(bonus.CurrentRewardCar(), CarId::None);  // the won car is not given twice
    // Still the starting balance, as a won car brings no diamonds.
    EXPECT_EQ(record.Diamonds(), 5);

    // No car left: the last day's reward instead.
    bonus.AssignDailyBonusReward(1, std::nullopt);
    // The fallback is the calendar's last entry, 7 diamonds: 5 + 7 = 12.
    EXPECT_EQ(record.Diamonds(), 12);
    EXPECT_EQ(bonus.RewardGained()->bonusType, DailyBonus::Diamond);
}

TEST_F(DailyBonusTest, CarDayAsTheLastDayWithNoCarLeftGrantsNothing) {
    config = WithCalendar("<day type=\"Coin\" quantity=\"100\" bonusId=\"0\"/>"
                          "<day type=\"SpecialCar\" quantity=\"1\" bonusId=\"1\"/>",
                          {});
    KorvaneDailyBonusManager& bonus = Launch(true);
    ASSERT_EQ(bonus.CurrentRewardCar(), CarId::None);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const float coins = record.Coins();
    const std::int32_t diamonds = record.Diamonds();
    // Capturing starts after the launch, so the warnings counted below come from the grants.
    engine::LogCapture log;
    // Index 1 is both the car day and the last day, so falling back would lead to the same car day
    // again. The grant has to end with a warning instead.
    for (const std::int32_t day : {1, -1}) {
        bonus.AssignDailyBonusReward(day, std::nullopt);
    }
    EXPECT_EQ(record.Coins(), coins);
    EXPECT_EQ(record.Diamonds(), diamonds);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no car left to win"));
}

TEST_F(DailyBonusTest, DayOutsideTheCalendarIsRefused) {
    KorvaneDailyBonusManager& bonus = Launch(true);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const float coins = record.Coins();
    engine::LogCapture log;
    bonus.AssignDailyBonusReward(5, std::nullopt);
    // GetDailyBonusReward() takes the day number from 1, unlike the index from 0 used for
    // granting. In a five-day calendar 0 and 6 are outside, and day 1 is the entry with 300 coins.
    EXPECT_EQ(bonus.GetDailyBonusReward(6), nullptr);
    EXPECT_EQ(bonus.GetDailyBonusReward(0), nullptr);
    ASSERT_NE(bonus.GetDailyBonusReward(1), nullptr);
    EXPECT_EQ(bonus.GetDailyBonusReward(1)->quantity, 300);
    EXPECT_EQ(record.Coins(), coins);
    // One for each refused call: index 5 and the days 6 and 0. The look-up of day 1 adds none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

}  // namespace
