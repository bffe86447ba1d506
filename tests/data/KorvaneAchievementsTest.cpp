/*
 * Follows achievement progress from an event to the saved record and to the platform's report.
 * AchievementEvent raises a counter, which is saved under the record's id with the endings _d, _c
 * and _s for done, counter and sent. During a run, unfinished progress is saved but its report
 * waits for OnRunFinished, while a completed record is reported at once. A completed record is
 * reported again until OnAchievementProgressSent acknowledges it. Tests that want platform ids set
 * them before Wake, because they expect the records to carry them as soon as the component is
 * awake.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/KorvaneAchievements.h"
#include "faces/Face.h"
#include "faces/IKorvaneSocial.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using Type = KorvaneAchievements::AchievementType;

// One call to the platform, kept as a value so that a whole list can be compared at once; that
// comparison also checks the number and order of the reports.
struct Report {
    std::string id;
    float percentage;
    // Percentages are float quotients: equal within a small tolerance.
    bool operator==(const Report& other) const {
        return id == other.id && std::abs(percentage - other.percentage) < 1e-4f;
    }
};

// GoogleTest uses this to print a report in a failure message instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << report.id << " " << report.percentage << "%";
}

// The platform's achievement service: records every report; ids come from a function, else there are none
// (as on the desktop).
struct RecordingPlatform final : faces::IKorvaneSocial {
    // The function is tested before it is called, because calling an empty std::function throws.
    // The interface passes the type as a plain number, hence the cast.
    std::string GetAchievementID(std::int32_t type) override { return ids ? ids(static_cast<Type>(type)) : ""; }
    void ReportAchievementDone(std::string_view id, float percentage) override {
        // The id arrives as a view, so it is copied into a string that outlives the call.
        reports.push_back({std::string(id), percentage});
    }
    std::function<std::string(Type)> ids;
    std::vector<Report> reports;
};

// The achievements on a store of their own, with a platform stand-in that records every report.
class AchievementsTest : public SavedStateFixture {
protected:
    AchievementsTest() { faces::Face<faces::IKorvaneSocial>::Register(&platform); }
    // The component lives in the base fixture's world, which is destroyed after the platform
    // member. The platform has to be withdrawn here so it cannot be reached through the face once
    // it is gone.
    ~AchievementsTest() override { faces::Face<faces::IKorvaneSocial>::Unregister(&platform); }

    /// Reports are recorded; ids come from the given function, or there are none.
    void UseRecordingPlatform(std::function<std::string(Type)> ids) { platform.ids = std::move(ids); }

    // Each call creates another object with its own component, so a test can wake a second one
    // under other platform ids.
    KorvaneAchievements& Wake() {
        return world.CreateObject("Achievements").AddComponent<KorvaneAchievements>();
    }

    // The fallback -1 is a value no test stores, so a missing entry can be told from a stored
    // zero.
    static float StoredCounter(const std::string& id) { return EncryptedPlayerPrefs::GetFloat(id + "_c", -1.0f); }
    static int StoredInt(const std::string& key) { return EncryptedPlayerPrefs::GetInt(key, -1); }

    RecordingPlatform platform;
    // Another name for the platform's own list, so clearing it makes the platform forget its
    // earlier reports.
    std::vector<Report>& reports = platform.reports;
};

TEST_F(AchievementsTest, ProgressDuringARunIsSavedAndHeldUntilItCompletesOrTheRunEnds) {
    KorvaneAchievements& achievements = Wake();
    ASSERT_EQ(KorvaneAchievements::Instance(), &achievements);
    const std::string id = "MISSION_MEDIUM_8";

    achievements.OnRunStarted();
    // Stops one short of the threshold of 10, so the record stays unfinished. The counter is saved
    // after each event, while the sent flag stays 0.
    for (int i = 1; i <= 9; ++i) {
        achievements.AchievementEvent(Type::MISSION_MEDIUM, 1.0f);
        EXPECT_FLOAT_EQ(StoredCounter(id), static_cast<float>(i));
        EXPECT_EQ(StoredInt(id + "_s"), 0);
    }
    EXPECT_TRUE(reports.empty());
    // One report of the state the run left covers all nine changes; untouched records (0 %) send nothing.
    achievements.OnRunFinished();
    // 9 of 10 gives 90 percent, in one report for the whole run.
    EXPECT_EQ(reports, (std::vector<Report>{{id, 90.0f}}));
    EXPECT_FALSE(achievements.IsRunning());

    reports.clear();
    achievements.OnRunStarted();
    achievements.AchievementEvent(Type::MISSION_MEDIUM, 1.0f);  // the tenth completes: sent at once
    EXPECT_EQ(reports, (std::vector<Report>{{id, 100.0f}}));
    EXPECT_EQ(StoredInt(id + "_d"), 1);

    // Plays the platform's answer. Without it the record would count as unsent and the end of the
    // run would report it again.
    achievements.OnAchievementProgressSent(Type::MISSION_MEDIUM);
    EXPECT_EQ(StoredInt(id + "_s"), 1);
    reports.clear();
    achievements.OnRunFinished();
    EXPECT_TRUE(reports.empty());  // acknowledged: nothing left to send
}

// Waking writes every record's keys that the save lacks, with the values they read as; records the save
// holds keep theirs.
TEST_F(AchievementsTest, WakingGivesEveryRecordItsKeysWithoutChangingWhatTheyRead) {
    const std::string kept = "COINS_HARD_23";
    // These entries have to be written before Wake. The _d entry is left out, so the record is
    // only partly saved and waking has to add the missing key without touching the other two.
    EncryptedPlayerPrefs::SetFloat(kept + "_c", 40.0f);
    EncryptedPlayerPrefs::SetInt(kept + "_s", 1);
    KorvaneAchievements& achievements = Wake();
    for (std::size_t i = 0; i < KorvaneAchievements::kCount; ++i) {
        const auto type = static_cast<Type>(i);
        // The id is the type's name followed by its position counted from 1, so COINS_HARD at
        // index 22 becomes COINS_HARD_23. Reordering the enum would therefore change the names
        // under which progress is saved.
        const std::string id = std::string(KorvaneAchievements::TypeName(type)) + "_" + std::to_string(i + 1);
        SCOPED_TRACE(id);
        for (const char* suffix : {"_d", "_c", "_s"}) {
            EXPECT_TRUE(EncryptedPlayerPrefs::HasKey(id + suffix)) << suffix;
        }
        const bool isKept = id == kept;
        EXPECT_FLOAT_EQ(StoredCounter(id), isKept ? 40.0f : 0.0f);
        EXPECT_EQ(StoredInt(id + "_d"), 0);
        EXPECT_EQ(StoredInt(id + "_s"), isKept ? 1 : 0);
        EXPECT_FLOAT_EQ(achievements.GetAchievement(type)->Counter(), isKept ? 40.0f : 0.0f);
    }
}

TEST_F(AchievementsTest, OutsideARunEveryChangeIsReported) {
    KorvaneAchievements& achievements = Wake();
    for (int i = 0; i < 3; ++i) {
        achievements.AchievementEvent(Type::CHECKPOINT_EASY, 1.0f);
    }
    // Fatal because the lines below index the list.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].id, "CHECKPOINT_EASY_14");
    // 1 of 30 gives 3.33 percent, and the third event brings it to 3 of 30, which is 10.
    EXPECT_FLOAT_EQ(reports[0].percentage, 100.0f / 30.0f);
    EXPECT_FLOAT_EQ(reports[2].percentage, 10.0f);
}

TEST_F(AchievementsTest, EachAchievementCompletesExactlyAtItsThreshold) {
    struct Case {
        Type type;
        float threshold;
    };
    const Case cases[] = {
        {Type::BUY_SPECIAL_VEHICLE, 1},   {Type::MAX_OUT_SPECIAL_VEHICLE, 1}, {Type::BUY_CAR, 1},
        {Type::MAX_OUT_CAR, 1},           {Type::ALL_SCENARIO_CARS, 1},       {Type::NEW_SCENARIO_UNLOCKED, 1},
        {Type::SPIN_DIAMOND, 1},          {Type::MISSION_MEDIUM, 10},         {Type::MISSION_HARD, 100},
        {Type::LEVEL_VETERAN, 10},        {Type::FB_LOGIN, 1},                {Type::COME_BACK_MEDIUM, 1},
        {Type::COME_BACK_HARD, 1},        {Type::CHECKPOINT_EASY, 30},        {Type::CHECKPOINT_HARD, 500},
        {Type::DESTROY_VEHICLE_EASY, 20}, {Type::DESTROY_VEHICLE_MEDIUM, 200}, {Type::USE_BOOST_EASY, 15},
        {Type::USE_BOOST_HARD, 100},      {Type::METERS_MEDIUM, 40000},       {Type::METERS_HARD, 1000000},
        {Type::COINS_MEDIUM, 5000},       {Type::COINS_HARD, 50000},
    };
    KorvaneAchievements& achievements = Wake();
    // Compares the number of records with the number of rows, so a new achievement type fails here
    // until it gets a row with its threshold.
    ASSERT_EQ(achievements.Achievements().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KorvaneAchievements::TypeName(c.type)));
        KorvaneAchievements::Achievement* record = achievements.GetAchievement(c.type);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Type(), c.type);
        EXPECT_FLOAT_EQ(record->LevelToReach(), c.threshold);
        // Goes to one below the threshold first and then adds the last unit. With a threshold of 1
        // that first step would be an event of zero, so it is skipped. Floats are exact for whole
        // numbers of this size: 999999 plus 1 is exactly 1000000.
        if (c.threshold > 1) {
            achievements.AchievementEvent(c.type, c.threshold - 1);
            EXPECT_FALSE(record->Done());
        }
        achievements.AchievementEvent(c.type, 1.0f);
        EXPECT_TRUE(record->Done());
        EXPECT_FLOAT_EQ(record->Perc(), 100.0f);
    }

    // The thresholds are the component's settings, read when the records are built.
    achievements.mission_easy_counter = 3;
    achievements.meters_medium = 250.5f;
    // New settings take effect only when the records are rebuilt. The records are fetched again
    // afterwards and no pointer is kept across the call.
    achievements.Reset();
    // The setting named mission_easy_counter is the one that supplies the threshold of
    // MISSION_MEDIUM.
    EXPECT_FLOAT_EQ(achievements.GetAchievement(Type::MISSION_MEDIUM)->LevelToReach(), 3.0f);
    EXPECT_FLOAT_EQ(achievements.GetAchievement(Type::METERS_MEDIUM)->LevelToReach(), 250.5f);
}

TEST_F(AchievementsTest, ADoneAchievementCountsNoFurtherAndOnlyResendsUntilAcknowledged) {
    KorvaneAchievements& achievements = Wake();
    achievements.OnRunStarted();
    // 40500 of 40000 would be 101.25 percent; the report is capped at 100.
    achievements.AchievementEvent(Type::METERS_MEDIUM, 40500.0f);  // the run's total passes 40000
    EXPECT_EQ(reports, (std::vector<Report>{{"METERS_MEDIUM_20", 100.0f}}));

    achievements.AchievementEvent(Type::METERS_MEDIUM, 40500.0f);  // the run's end adds the whole distance
    // The second event adds nothing to a finished record, so the counter stays at 40500 and does
    // not become 81000.
    EXPECT_FLOAT_EQ(achievements.GetAchievement(Type::METERS_MEDIUM)->Counter(), 40500.0f);
    EXPECT_EQ(reports.size(), 2u);  // not acknowledged yet: reported again, even during the run

    achievements.OnAchievementProgressSent(Type::METERS_MEDIUM);
    achievements.AchievementEvent(Type::METERS_MEDIUM, 1.0f);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(AchievementsTest, RecordsOfThisBuildSaveUnderDistinctIdsAndReadBack) {
    // The fixture's destructor unregisters the platform again, so a second Unregister has to be
    // harmless.
    faces::Face<faces::IKorvaneSocial>::Unregister(&platform);  // no platform: no id for any type
    KorvaneAchievements& achievements = Wake();
    std::set<std::string> ids;
    for (const auto& record : achievements.Achievements()) {
        // The set drops duplicates, so its size equals the number of records only if all ids
        // differ. Two records with one id would overwrite each other's saved progress.
        ids.insert(record.Id());
    }
    EXPECT_EQ(ids.size(), KorvaneAchievements::kCount);
    EXPECT_EQ(achievements.GetAchievement(Type::BUY_SPECIAL_VEHICLE)->Id(), "BUY_SPECIAL_VEHICLE_1");
    EXPECT_EQ(achievements.GetAchievement(Type::COINS_HARD)->Id(), "COINS_HARD_23");

    achievements.AchievementEvent(Type::MISSION_HARD, 7.0f);
    achievements.AchievementEvent(Type::BUY_CAR, 1.0f);
    achievements.OnAchievementProgressSent(Type::BUY_CAR);
    // Needed before the restart, as the second component below is expected to read its progress
    // from what was saved.
    ASSERT_TRUE(EncryptedPlayerPrefs::Save());

    Restart();
    // A separate world gives the new component a clean start, with nothing carried over from the
    // records of the first one.
    engine::World next;
    next.GetTime().UseManualSource();
    KorvaneAchievements& loaded = next.CreateObject("Achievements").AddComponent<KorvaneAchievements>();
    EXPECT_FLOAT_EQ(loaded.GetAchievement(Type::MISSION_HARD)->Counter(), 7.0f);
    EXPECT_FALSE(loaded.GetAchievement(Type::MISSION_HARD)->Done());
    EXPECT_FALSE(loaded.GetAchievement(Type::MISSION_HARD)->Sent());
    EXPECT_TRUE(loaded.GetAchievement(Type::BUY_CAR)->Done());
    EXPECT_TRUE(loaded.GetAchievement(Type::BUY_CAR)->Sent());
    EXPECT_FLOAT_EQ(loaded.GetAchievement(Type::MISSION_MEDIUM)->Counter(), 0.0f);  // none wrote over another
    EXPECT_FALSE(loaded.GetAchievement(Type::ALL_SCENARIO_CARS)->Done());
}

TEST_F(AchievementsTest, AnIdThePlatformDoesNotGiveOrGivesTwiceFallsBackToTheTypeNameAndNumber) {
    // Each row gives the platform's ids for two types and the ids the records should end up with.
    struct Case {
        const char* platformId;  // what the platform gives for BUY_CAR
        const char* otherId;     // for MAX_OUT_CAR
        const char* buyCar;
        const char* maxOutCar;
    };
    const Case cases[] = {
        {"", "", "BUY_CAR_3", "MAX_OUT_CAR_4"},                         // no platform id (the desktop)
        {"CgkI_buy", "CgkI_max", "CgkI_buy", "CgkI_max"},               // the platform's own ids
        {"CgkI_same", "CgkI_same", "BUY_CAR_3", "MAX_OUT_CAR_4"},       // one id for two types
        {"xxx", "CgkI_max", "xxx", "CgkI_max"},                         // unique, even if odd
    };
    for (const Case& c : cases) {
        // The entries not set below stay empty, so the other types fall back to their own name and
        // number. That is why MISSION_HARD, at index 8, is MISSION_HARD_9 in each row.
        std::array<std::string, KorvaneAchievements::kCount> platformIds;
        platformIds[static_cast<std::size_t>(Type::BUY_CAR)] = c.platformId;
        platformIds[static_cast<std::size_t>(Type::MAX_OUT_CAR)] = c.otherId;
        // A shared id is refused for both types, not just for the second: "CgkI_same" given twice
        // leads to BUY_CAR_3 and MAX_OUT_CAR_4.
        const auto ids = KorvaneAchievements::ChooseIds(platformIds);
        EXPECT_EQ(ids[static_cast<std::size_t>(Type::BUY_CAR)], c.buyCar) << c.platformId;
        EXPECT_EQ(ids[static_cast<std::size_t>(Type::MAX_OUT_CAR)], c.maxOutCar) << c.platformId;
        EXPECT_EQ(ids[static_cast<std::size_t>(Type::MISSION_HARD)], "MISSION_HARD_9");
    }

    // Through the component: a platform that gives no id, and one that gives its own.
    UseRecordingPlatform([](Type) { return std::string(); });
    EXPECT_EQ(Wake().GetAchievement(Type::LEVEL_VETERAN)->Id(), "LEVEL_VETERAN_10");
    UseRecordingPlatform([](Type type) { return std::string(KorvaneAchievements::TypeName(type)); });
    // A platform id is used as it comes, without a number added.
    EXPECT_EQ(Wake().GetAchievement(Type::LEVEL_VETERAN)->Id(), "LEVEL_VETERAN");
}

TEST_F(AchievementsTest, UnknownTypesAndANonPositiveThresholdAreHarmless) {
    KorvaneAchievements& achievements = Wake();
    // COUNT lies one past the last type and -1 before the first, so both ends of the range check
    // are covered.
    EXPECT_EQ(achievements.GetAchievement(Type::COUNT), nullptr);
    EXPECT_EQ(achievements.GetAchievement(static_cast<Type>(-1)), nullptr);
    achievements.AchievementEvent(Type::COUNT, 5.0f);
    achievements.OnAchievementProgressSent(static_cast<Type>(99));
    EXPECT_TRUE(reports.empty());

    achievements.coins_medium = 0;
    // With a threshold of zero the percentage would be 0 divided by 0. The record has to read 0
    // percent instead, and at 0 percent the resend below has nothing to report.
    achievements.Reset();
    const KorvaneAchievements::Achievement* coins = achievements.GetAchievement(Type::COINS_MEDIUM);
    EXPECT_FLOAT_EQ(coins->Perc(), 0.0f);  // no division by zero
    achievements.ResendProgressNotAcknowledged();
    EXPECT_TRUE(reports.empty());
}

TEST_F(AchievementsTest, CheckForAchievementsToSendSendsOnlyDoneAndUnacknowledgedRecords) {
    KorvaneAchievements& achievements = Wake();
    achievements.OnRunStarted();
    // 5 of 500 is 1 percent, so the record is unfinished and its report waits for the end of the
    // run.
    achievements.AchievementEvent(Type::CHECKPOINT_HARD, 5.0f);  // held: in progress
    achievements.AchievementEvent(Type::BUY_CAR, 1.0f);          // done: sent at once
    achievements.AchievementEvent(Type::SPIN_DIAMOND, 1.0f);
    achievements.OnAchievementProgressSent(Type::SPIN_DIAMOND);
    // Drops the two reports sent at completion, so that what follows comes from the check alone.
    reports.clear();
    achievements.CheckForAchievementsToSend();
    // CHECKPOINT_HARD is not done and SPIN_DIAMOND is acknowledged, which leaves BUY_CAR.
    EXPECT_EQ(reports, (std::vector<Report>{{"BUY_CAR_3", 100.0f}}));
}

}  // namespace
