/*
 * Drives the analytics manager in a world of its own and checks what comes out: event names, order
 * of the parameters, text of the values and moment of sending. Tests that look at events directly
 * put a RecordingService into the manager, which appends each event to the fixture's list. The
 * last two keep the manager's own service, one with a log file that is read back as JSON and one
 * without. The fixture supplies the clock that run time is measured on and the player record that
 * the coins are read from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestFolder.h"

#include "services/analytics/KorvaneOmniataManager.h"
#include "services/analytics/SdkOmniataImplementation.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneSessionsManager.h"
#include "data/PlayerPersistentData.h"

#include "core/TimeManager.h"

#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

// One event as it was handed over. The name is copied into a string because TrackEvent gets only a
// view, which may not outlive the call.
struct Sent {
    std::string name;
    AnalyticsLog::Parameters parameters;
};

// The service as the manager sees it: what it was handed, and whether it was holding.
class RecordingService final : public OmniataImplementation {
public:
    explicit RecordingService(std::vector<Sent>& sent) : sent(sent) {}
    [[nodiscard]] bool ProcessEvents() const override { return processing; }
    // The flag is only stored. TrackEvent records whatever its value, so a test sees an event at
    // the moment the manager hands it over, even during a run.
    void SetProcessEvents(bool process) override { processing = process; }
    void Initialize(std::string_view, std::string_view) override {}
    // Recorded under the name om_load so that the start of a session can be placed in order among
    // the events. Initialize and the other overload leave no entry.
    void TrackSessionBegin() override { sent.push_back({"om_load", {}}); }
    void TrackSessionBegin(std::string_view, std::string_view) override {}
    void TrackEvent(std::string_view eventName, const Parameters& parameters) override {
        sent.push_back({std::string(eventName), parameters});
    }

private:
    // Belongs to the fixture, so a test can read the events without reaching into the manager,
    // which takes over the service.
    std::vector<Sent>& sent;
    bool processing = true;
};

// Keeps the order of the list, so comparing the result with a vector checks order and completeness
// at once.
std::vector<std::string> Keys(const AnalyticsLog::Parameters& parameters) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key);
    }
    return keys;
}

// Returns the first match. The marker for an absent key differs from an empty string, because some
// parameters are sent with an empty value and the tests must tell the two apart.
std::string Value(const AnalyticsLog::Parameters& parameters, std::string_view key) {
    for (const auto& [k, v] : parameters) {
        if (k == key) {
            return v;
        }
    }
    return "<missing>";
}

// Parsing throws on a line that is not valid JSON, so a broken line fails the test by itself. A
// missing file gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// A world with the master clock, the player's record on a temporary store and the manager.
class KorvaneOmniataManagerTest : public ::testing::Test {
protected:
    KorvaneOmniataManagerTest()
        : dir(TestFolder("korvane-analytics-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        // The store is put in place before the record is reset, so that the record a test then
        // asks for works on this folder and not on what an earlier test left behind.
        EncryptedPlayerPrefs::UseStore(store.get());
        PlayerPersistentData::ResetInstance();
        world.GetTime().UseManualSource();
        // Made before a test adds the analytics manager, so the clock is there from the start;
        // pausing it through TimeManager::Master is how a test stops the run time.
        time = &world.CreateObject("TimeManager").AddComponent<TimeManager>();
    }
    ~KorvaneOmniataManagerTest() override {
        // The static pointer has to be cleared here: the store is a member and is destroyed right
        // after this body, which would leave the pointer dangling.
        EncryptedPlayerPrefs::UseStore(nullptr);
        PlayerPersistentData::ResetInstance();
        std::filesystem::remove_all(dir);
    }

    // Puts the recording service in place before the test calls anything on the manager, so no
    // event of the test goes to the service it was created with. The world owns the manager, so
    // the reference holds for the rest of the test.
    KorvaneOmniataManager& Recorded() {
        auto& manager = world.CreateObject("KorvaneOmniataManager").AddComponent<KorvaneOmniataManager>();
        manager.SetImplementation(std::make_unique<RecordingService>(sent));
        return manager;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    engine::World world;
    TimeManager* time = nullptr;
    std::vector<Sent> sent;
};

TEST_F(KorvaneOmniataManagerTest, TheRunReportsItsParametersInTheirFormats) {
    PlayerPersistentData::Instance().SetCoins(1234.5f);
    PlayerPersistentData::Instance().SetDiamonds(7);
    KorvaneOmniataManager& manager = Recorded();
    manager.OnRunStarted();
    for (int i = 0; i < 150; ++i) {  // 2.5 s
        world.Step(1.0 / 60.0);
    }
    manager.OnRunFinished(120, 1500, "car_1_europe", 3, 4, 2, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "vl_run");
    // The whole list is compared, so an added, dropped or moved parameter fails here.
    EXPECT_EQ(Keys(sent[0].parameters),
              (std::vector<std::string>{"coins", "coins_won", "distance", "player_level", "vehicle_used", "run_time",
                                        "tier", "slipstream_count", "max_combo", "hits"}));
    EXPECT_EQ(Value(sent[0].parameters, "coins"), "1234.5");
    // The amount won is the 120 passed to OnRunFinished; coins is the balance of the player
    // record, 1234.5, which is not raised by it.
    EXPECT_EQ(Value(sent[0].parameters, "coins_won"), "120");
    EXPECT_EQ(Value(sent[0].parameters, "distance"), "1500");
    EXPECT_EQ(Value(sent[0].parameters, "vehicle_used"), "car_1_europe");
    // The 150 steps make about 2.5 s. The event carries a whole number, and a half goes to the
    // even neighbour, 2, where rounding halves up would give 3.
    EXPECT_EQ(Value(sent[0].parameters, "run_time"), "2");
    EXPECT_EQ(Value(sent[0].parameters, "tier"), "none");  // no race in this world
    EXPECT_EQ(Value(sent[0].parameters, "hits"), "2");
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(KorvaneOmniataManagerTest, RunTimeRoundsHalvesToEvenAndAPauseAddsNothing) {
    // 2.5 and 3.5 are exact as floats and so real ties: one goes down to 2, the other up to 4,
    // both even. 3.49 and 0.51 are no ties and go to the nearest whole number.
    EXPECT_EQ(KorvaneOmniataManager::RoundHalfEven(2.5f), 2);
    EXPECT_EQ(KorvaneOmniataManager::RoundHalfEven(3.5f), 4);
    EXPECT_EQ(KorvaneOmniataManager::RoundHalfEven(3.49f), 3);
    EXPECT_EQ(KorvaneOmniataManager::RoundHalfEven(0.51f), 1);

    KorvaneOmniataManager& manager = Recorded();
    manager.OnRunStarted();
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0 / 60.0);
    }
    TimeManager::Master().Pause();
    // Ten seconds of steps on a paused clock. If they counted, the run time would be near 12 s and
    // not 2 s.
    for (int i = 0; i < 600; ++i) {
        world.Step(1.0 / 60.0);
    }
    TimeManager::Master().Resume();
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0 / 60.0);
    }
    // The tolerance is worth three steps, which leaves room for the sum of many small floats and
    // for a step at the edge of the start or the pause.
    EXPECT_NEAR(manager.RunTime(), 2.0f, 0.05f);
}

TEST_F(KorvaneOmniataManagerTest, ValueTextsAreShortestDecimalsWithoutExponent) {
    EXPECT_EQ(KorvaneOmniataManager::FloatText(1500.0f), "1500");
    EXPECT_EQ(KorvaneOmniataManager::FloatText(12.5f), "12.5");
    // The float nearest to 12.3 is about 12.30000019, so the text has to be the shortest one that
    // identifies the float; widening it to double first would bring out the extra digits.
    EXPECT_EQ(KorvaneOmniataManager::FloatText(12.3f), "12.3");
    // A shortest form could also be written as 1e+07; the values are sent in plain digits.
    EXPECT_EQ(KorvaneOmniataManager::FloatText(1e7f), "10000000");
    EXPECT_EQ(KorvaneOmniataManager::DoubleText(0.1), "0.1");
    EXPECT_EQ(KorvaneOmniataManager::IntText(-3), "-3");
}

TEST_F(KorvaneOmniataManagerTest, UserRequestsWaitForTheSessionAndAreSentOnce) {
    KorvaneOmniataManager& manager = Recorded();
    manager.RequestTrackUser();
    manager.RequestTrackVlInfo();
    EXPECT_TRUE(sent.empty());
    // Beginning the session first announces itself as om_load and then releases the two held
    // requests, the user before the info, which makes three entries.
    manager.OmniataSessionBegin();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name, "om_load");
    EXPECT_EQ(sent[1].name, "om_user");
    EXPECT_EQ(sent[2].name, "vl_info");
    EXPECT_EQ(Keys(sent[2].parameters), (std::vector<std::string>{"login_type", "friends", "game_version", "coins",
                                                                  "gems", "player_level", "total_play_time"}));
    EXPECT_EQ(Value(sent[2].parameters, "login_type"), "");  // no social back end here
    EXPECT_EQ(Value(sent[2].parameters, "game_version"), "1.0");
    // The second begin adds om_load alone, because the held requests were used up by the first.
    manager.OmniataSessionBegin();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].name, "om_load");
    // Once a session has begun a request goes at once.
    manager.RequestTrackUser();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[4].name, "om_user");
    manager.OmniataSessionEnd();
    EXPECT_EQ(sent.back().name, "vl_session_finished");
    EXPECT_EQ(Keys(sent.back().parameters),
              (std::vector<std::string>{"session_length", "last_menu", "coins", "gems", "player_level"}));
}

// In the game the sessions manager's begin and end reach the manager: the user data it holds goes out as the
// session begins.
TEST_F(KorvaneOmniataManagerTest, TheSessionsManagersBeginAndEndReachIt) {
    KorvaneSessionsManager& sessions = world.CreateObject("KorvaneSessionsManager").AddComponent<KorvaneSessionsManager>();
    KorvaneOmniataManager& manager = Recorded();
    manager.RequestTrackUser();
    EXPECT_TRUE(sent.empty());
    // Invoking the callback by hand stands in for a real session start. The two entries are
    // om_load, at index 0, and the user event that was held until now.
    sessions.onSessionBegin.Invoke();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "om_user");
    sessions.onSessionEnd.Invoke();
    EXPECT_EQ(sent.back().name, "vl_session_finished");
}

// Values the catalogue maps from the caller's arguments, one row an event.
TEST_F(KorvaneOmniataManagerTest, TheCatalogueMapsEachEventsArguments) {
    KorvaneOmniataManager& manager = Recorded();
    // One call and the event it must produce. Only the listed parameters are compared, so a row
    // can leave out those that say nothing about the mapping.
    struct Case {
        std::function<void()> send;
        std::string name;
        std::vector<std::pair<std::string, std::string>> expected;  // a subset, in order
    };
    // Arguments outside the known values still send their event: currency 5 gives an empty
    // soft_currency, tutorial step 9 an empty step, and tier -1 goes out as none.
    // TrackVirtualPurchase with four arguments takes the last as type and leaves promotion_id
    // empty; with five, the fourth is the promotion and the fifth the type.
    const std::vector<Case> cases = {
        {[&] { manager.TrackVirtualPurchase("booster_Turbo", gamedata::CurrencyType::SecondCurrency, "300", "standard"); },
         "vl_virtual_purchase",
         {{"promotion_id", ""}, {"product_id", "booster_Turbo"}, {"type", "standard"}, {"soft_currency", "gems"},
          {"total", "300"}}},
        {[&] { manager.TrackVirtualPurchase("x", static_cast<gamedata::CurrencyType>(5), "1", "p7", "unlock"); },
         "vl_virtual_purchase",
         {{"promotion_id", "p7"}, {"type", "unlock"}, {"soft_currency", ""}}},
        {[&] { manager.TrackCarUpdate("Sprinter", "car", "maxSpeed", 3, -1); },
         "vl_car_upgrade",
         {{"car_id", "Sprinter"}, {"type", "car"}, {"upgrade_id", "maxSpeed"}, {"upgrade_level", "3"},
          {"tier", "none"}}},
        {[&] { manager.TrackTutorialStepFinished(2); }, "vl_tutorial", {{"step", "2_slipstream"}}},
        {[&] { manager.TrackTutorialStepFinished(9); }, "vl_tutorial", {{"step", ""}}},
        {[&] { manager.TrackMissionCompleted("dm_destraff", 30, 31, true, 2, "none"); },
         "vl_endrun_mission",
         {{"mission_id", "dm_destraff"}, {"mission_value", "30"}, {"mission_result", "31"}, {"tier", "none"},
          {"completed", "1"}, {"total_runs", "2"}, {"helper_popup", "none"}}},
        {[&] { manager.TrackSaveMe(true, "video", 1, 12.3f, 4.5f); },
         "vl_save_me",
         {{"counter", "1"}, {"clicked", "true"}, {"type", "video"}, {"time_passed", "12.3"},
          {"time_remaining", "4.5"}}},
        {[&] { manager.TrackSpinGame("NULL", 0); }, "vl_spingame", {{"spin_prize_id", "NULL"}, {"total", "0"}}},
        {[&] { manager.TrackDailyBonus(3, "streak", 2); },
         "vl_dailybonus",
         {{"day", "3"}, {"streak", "streak"}, {"streak_days", "2"}}},
        {[&] { manager.TrackWatchVideoAds("SaveMeAdsPlacement"); },
         "vl_watch_video_ads",
         {{"placement", "SaveMeAdsPlacement"}}},
        {[&] { manager.TrackFuelSent(); }, "vl_fuel_sent", {{"coins", "0"}, {"gems", "0"}}},
        {[&] { manager.TrackPurchase("coins_pack_1", "EUR", 0.99f); },
         "om_revenue",
         {{"promotion_id", ""}, {"product_id", "coins_pack_1"}, {"total", "0.99"}, {"currency_code", "EUR"}}},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the size check below means exactly one event for this call.
        sent.clear();
        c.send();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].name, c.name);
        // This position only moves forward, which is what checks the order. Keys that the row
        // doesn't list are skipped. If vl_fuel_sent had gems before coins, the search for coins
        // would stop at index 1, and the search for gems would run from there to the end and fail
        // the assertion.
        std::size_t at = 0;
        for (const auto& [key, value] : c.expected) {
            while (at < sent[0].parameters.size() && sent[0].parameters[at].first != key) {
                ++at;
            }
            ASSERT_LT(at, sent[0].parameters.size()) << c.name << ": " << key << " missing or out of order";
            EXPECT_EQ(sent[0].parameters[at].second, value) << c.name << ": " << key;
        }
    }
}

// The desktop's service: events raised during a run stay off the log until the run has ended, then come
// before the run's own event; a game closed mid-run still writes them.
TEST_F(KorvaneOmniataManagerTest, EventsOfARunAreWrittenAfterItOrAtQuit) {
    const std::filesystem::path file = dir / "analytics.jsonl";
    // The path is handed on to the manager's constructor; the service it makes for itself then
    // writes to that file.
    auto& manager = world.CreateObject("KorvaneOmniataManager").AddComponent<KorvaneOmniataManager>(file);
    manager.OnRunStarted();
    manager.TrackTutorialStepFinished(1);
    manager.TrackLevelUp();
    world.Step(1.0 / 60.0);
    // Not even an empty file exists during the run, so neither the two events nor the step has
    // touched the disk.
    EXPECT_FALSE(std::filesystem::exists(file));
    manager.OnRunFinished(10, 200, "car_1_europe", 0, 0, 0, 0);
    std::vector<nlohmann::json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "vl_tutorial");
    EXPECT_EQ(lines[1]["event"], "vl_level");
    EXPECT_EQ(lines[2]["event"], "vl_run");
    EXPECT_EQ(lines[2]["source"], "analytics");
    EXPECT_EQ(lines[2]["params"]["distance"], "200");

    manager.OnRunStarted();
    manager.TrackSpinGame("NULL", 0);
    // Still the three lines of the first run: starting another run holds events back again.
    EXPECT_EQ(ReadLines(file).size(), 3u);
    manager.OnApplicationQuit();
    lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["event"], "vl_spingame");
    manager.OnApplicationQuit();  // nothing is written twice
    EXPECT_EQ(ReadLines(file).size(), 4u);
}

TEST_F(KorvaneOmniataManagerTest, WithoutALogFileEventsAreBuiltAndDropped) {
    auto& manager = world.CreateObject("KorvaneOmniataManager").AddComponent<KorvaneOmniataManager>();
    manager.OnRunStarted();
    manager.TrackLevelUp();
    manager.OnRunFinished(1, 1, "car", 0, 0, 0, 0);
    manager.OnApplicationQuit();
    // The interface used by the manager is cast to the concrete service to read the length of its
    // queue. The cast also confirms which service the manager makes when none is set.
    auto* service = dynamic_cast<SdkOmniataImplementation*>(manager.Implementation());
    ASSERT_NE(service, nullptr);
    // Without a file the events must not pile up in memory, so the queue is empty after the run
    // and the quit.
    EXPECT_EQ(service->Queued(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir));  // no log file, nor any other
}

}  // namespace
