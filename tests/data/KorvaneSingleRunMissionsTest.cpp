/*
 * Runs the mission component on a simulated race object and checks what it counts, saves and hands
 * out. A typical test writes saved keys, launches the object so that the slots are built from
 * them, sends messages or run frames, then reads counters, slots and stored values. The store must
 * be prepared before a launch, because that is when it is read, and nothing counts until a run has
 * been started by message. Tests of persistence flush both stores, restart on the files and launch
 * again, after which mission references taken earlier no longer point at live objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/data/SavedStateFixture.h"
#include "data/DriverMission.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"

namespace {

using Missions = KorvaneSingleRunMissions;
using MissionType = Missions::MissionType;
using MissionCategory = Missions::MissionCategory;
using OpponentId = Missions::OpponentId;
using RunFrame = Missions::RunFrame;
using gamedata::CarId;

// Membership here is how the tests tell a first-game mission from a catalogue one; slot 0 is the
// one slot where such a mission is expected.
const std::set<std::string> kFirstTimeIds{"dm_runfor_first", "dm_destraff_first", "dm_jump_first",
                                          "dm_bonbigcoins_first"};

// The in-race mission banner at "UI/MissionsPanel": what it was asked to show.
class BannerListener : public engine::Component {
public:
    // Kept as a list in order of arrival, so a banner shown twice for one mission appears as two
    // entries.
    std::vector<MissionType> shown;
    void ShowMissionsPanel(MissionType type) { shown.push_back(type); }
    // Binds the message name to the method, so a message sent by name reaches the listener without
    // the sender knowing its type.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ShowMissionsPanel", &BannerListener::ShowMissionsPanel>>{};
};

// A race controller's object with the missions on it, on the fixture's game data and store; the pending
// constraints go to a plain store of the same folder. Starts of the game follow one another on one store.
class MissionsTest : public SavedStateFixture {
protected:
    // The plain store is put in the fixture's own folder, so pending constraints do not carry over
    // from elsewhere. The fixed seed makes the draws repeatable; tests that need other draws seed
    // again before launching.
    MissionsTest() {
        engine::Preferences::Default().Open(dir / "plain.json");
        engine::Random::Seed(7);
    }
    // The race object is destroyed while the fixture's world still exists, since this destructor
    // runs before the base class's. The default preferences outlive the test, so they are then
    // moved off the file this test used.
    ~MissionsTest() override {
        Close();
        engine::Preferences::Default().Open(dir / "unused.json");
    }

    /// The race controller's object wakes (with the achievements when asked) and starts: the catalogue and
    /// the slots are built from the store.
    Missions& Launch(bool withAchievements = false) {
        // A second launch replaces the earlier race object, so two mission components never run
        // side by side on one store.
        Close();
        // The game data goes to the loader once per test, so a change to config has to be made
        // before the first launch.
        if (!loaderStarted) {
            StartLoader(config);
            loaderStarted = true;
        }
        // The player's record is read before the missions start, because locations unlocked in an
        // earlier start decide which missions may fill a slot.
        PlayerPersistentData::Instance().Load();
        race = &world.CreateObject("GameplayManagers");
        race->SetTag("GameplayManagers");
        // Left out by default, so most tests also show that the missions run with no achievements
        // component on the object.
        if (withAchievements) {
            race->AddComponent<KorvaneAchievements>();
        }
        missions = &race->AddComponent<Missions>();
        // One step lets the new components start. Before it the slots are not yet filled, so the
        // reference is handed out only afterwards.
        world.Step();
        return *missions;
    }

    // The null check lets Launch, Reload and the destructor call this whether or not a race object
    // is alive. Both pointers are cleared because the missions component goes away with its
    // object.
    void Close() {
        if (race != nullptr) {
            world.DestroyImmediate(*race);
            race = nullptr;
            missions = nullptr;
        }
    }

    /// The application quits (the preferences are flushed) and starts again on the files.
    void Reload() {
        // The object goes first and both stores are written before the restart, so the next launch
        // sees what reached the files and nothing held in memory. The caller must launch again and
        // look its missions up anew.
        Close();
        EncryptedPlayerPrefs::Save();
        engine::Preferences::Default().Save();
        Restart();
        engine::Preferences::Default().Open(dir / "plain.json");
    }

    /// The banner object and the second the missions wait before they look for it.
    BannerListener& Banner() {
        engine::Object& ui = world.CreateObject("UI");
        BannerListener& banner = world.CreateObject("MissionsPanel", &ui).AddComponent<BannerListener>();
        // Five steps of 0.25 s make 1.25 s, just past the one-second wait. A mission completed
        // before this has run could find no banner to notify.
        for (int i = 0; i < 5; ++i) {
            world.Step(0.25);
        }
        return banner;
    }

    /// A slot as an earlier start saved it.
    static void SeedSlot(const std::string& id, std::int32_t slot) {
        // The link is stored from both sides: the slot's key names the mission and the mission's
        // "_a" key names the slot. Both must agree, or the next start refills the slot.
        EncryptedPlayerPrefs::SetString("actm_id_" + std::to_string(slot), id);
        EncryptedPlayerPrefs::SetInt(id + "_a", slot);
    }
    /// Past the first game: no first-time missions.
    static void SeedVeteran() { EncryptedPlayerPrefs::SetInt("ftgs_id", 0); }

    [[nodiscard]] DriverMission& Mission(const std::string& id) const {
        // The catalogue is searched first, then the first-time list, which is empty once the first
        // game is over.
        for (const auto* list : {&missions->Missions(), &missions->FirstTimeMissions()}) {
            for (DriverMission* mission : *list) {
                if (mission->Id() == id) {
                    return *mission;
                }
            }
        }
        // An unknown id marks the test as failed but does not stop it. The first catalogue mission
        // is returned so that the reference stays valid, and later checks in that test may then
        // fail for the wrong mission.
        ADD_FAILURE() << "no mission " << id;
        return *missions->Missions().front();
    }

    [[nodiscard]] std::string SlotId(std::int32_t slot) const {
        // A slot without a candidate holds null, so the pointer is tested before the id is read.
        const DriverMission* mission = missions->ActiveMissions()[static_cast<std::size_t>(slot)];
        return mission != nullptr ? mission->Id() : "";
    }

    /// A frame at that displayed distance (game metres) with the rest of the frame as given.
    void Frame(float gameMetres, RunFrame frame = {}) {
        // Session distance runs at 1.5 units per displayed metre, so a frame at 40 game metres
        // carries 60. Any sessionDistance set by the caller is overwritten.
        frame.sessionDistance = gameMetres * 1.5f;
        // A frame without a positive duration gets a sixtieth of a second; a given one, such as
        // 0.5 s for air time, is kept.
        frame.deltaTime = frame.deltaTime > 0.0f ? frame.deltaTime : 1.0f / 60.0f;
        missions->CountRunFrame(frame);
    }

    /// A saved state in which every catalogue mission but these is done and no slot is filled.
    void OnlyLeft(const std::set<std::string>& open) {
        // This launch only serves to reach the catalogue and write its flags. The slots it fills
        // are emptied again, so the caller must reload and launch to see the draw from the
        // missions left open.
        SeedVeteran();
        Missions& m = Launch();
        for (DriverMission* mission : m.Missions()) {
            mission->SetActive(-1);
            // An id found in the open set counts 1 and stays undone; every other mission counts 0
            // and is marked done, which takes it out of the draw.
            mission->SetDone(open.count(mission->Id()) == 0);
        }
        // Without this, the next start would find the slots drawn by the launch above and try to
        // restore them instead of drawing from the open missions.
        for (std::int32_t slot = 0; slot < 4; ++slot) {
            EncryptedPlayerPrefs::DeleteKey("actm_id_" + std::to_string(slot));
        }
    }

    static void ExpectDistinctCategories(const Missions& m) {
        // insert reports false in second when the category is already in the set, so the failure
        // names the later of the two missions. Empty slots are passed over.
        std::set<MissionCategory> seen;
        for (const DriverMission* mission : m.ActiveMissions()) {
            if (mission != nullptr) {
                EXPECT_TRUE(seen.insert(mission->Category()).second) << mission->Id() << " repeats a category";
            }
        }
    }

    // A member rather than a local of Launch, so that a test can edit the game data before its
    // first launch.
    std::string config = GameData();
    bool loaderStarted = false;
    engine::Object* race = nullptr;
    Missions* missions = nullptr;
};

// ---- Catalogue and slots ----------------------------------------------------------------------------------

TEST_F(MissionsTest, CatalogueHoldsFortyTwoMissionsAndTheTwelveCombosInOrder) {
    Missions& m = Launch();
    EXPECT_EQ(m.Missions().size(), 42u);
    ASSERT_EQ(m.ReachComboList().size(), 12u);
    // Ids and type values run in parallel: index 0 is combo 4 with type 44, and index 11 is combo
    // 15 with type 55. Reordering either the list or the enum breaks the pairing.
    for (std::size_t i = 0; i < m.ReachComboList().size(); ++i) {
        EXPECT_EQ(m.ReachComboList()[i]->Id(), "dm_reachcombo" + std::to_string(i + 4) + "_session");
        EXPECT_EQ(m.ReachComboList()[i]->Type(), static_cast<MissionType>(44 + i));
    }
    std::set<std::string> ids;
    for (const DriverMission* mission : m.Missions()) {
        EXPECT_TRUE(ids.insert(mission->Id()).second) << mission->Id();
    }
    EXPECT_EQ(m.MaxReachComboIndex(), 3);
}

TEST_F(MissionsTest, StartFillsTheFourSlotsWithDistinctCategories) {
    struct Case {
        bool firstGame;
        std::uint32_t seed;
    };
    for (const Case c : {Case{true, 1}, Case{true, 2}, Case{true, 3}, Case{false, 4}, Case{false, 5}}) {
        SCOPED_TRACE(::testing::Message() << "first game " << c.firstGame << " seed " << c.seed);
        // Each case begins from an empty store, otherwise the slots saved by the case before would
        // be restored and nothing drawn. The seed is set before the launch because the draw
        // happens there.
        EncryptedPlayerPrefs::DeleteAll();
        if (!c.firstGame) {
            SeedVeteran();
        }
        engine::Random::Seed(c.seed);
        Missions& m = Launch();
        for (std::int32_t slot = 0; slot < Missions::numActiveMissions; ++slot) {
            const DriverMission* mission = m.ActiveMissions()[static_cast<std::size_t>(slot)];
            ASSERT_NE(mission, nullptr);
            // The mission's own slot number and the stored key have to match the array position,
            // since a later start needs both to restore the slot.
            EXPECT_EQ(mission->Active(), slot);
            EXPECT_EQ(EncryptedPlayerPrefs::GetString("actm_id_" + std::to_string(slot), ""), mission->Id());
            // Expects 1 only for slot 0 of a first game. The other three slots, and all four for a
            // veteran, must hold catalogue missions.
            EXPECT_EQ(kFirstTimeIds.count(mission->Id()), slot == 0 && c.firstGame ? 1u : 0u) << mission->Id();
            EXPECT_FALSE(mission->DiamondRewardActive());  // the start's refill draws no diamonds
            EXPECT_FALSE(mission->RewardTaken());
        }
        ExpectDistinctCategories(m);
        EXPECT_EQ(m.FirstTimeMissions().size(), c.firstGame ? 4u : 0u);
    }
}

TEST_F(MissionsTest, RefillsKeepLocationVehicleComboAndCategoryRules) {
    SeedVeteran();
    Missions& m = Launch();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // Remembers which missions each slot has held, so the test can show at the end that the
    // restricted ones really came up.
    std::set<std::string> seenInSlot[Missions::numActiveMissions];
    for (int round = 0; round < 800; ++round) {
        // The 800 rounds give each slot 200 refills, 100 before the two locations open and 100
        // after. The same missions can thus be checked as forbidden first and allowed later.
        if (round == 400) {
            record.UnlockParkingLot(2);  // New York
            record.UnlockParkingLot(3);  // USA
        }
        const std::int32_t slot = round % Missions::numActiveMissions;
        DriverMission* old = m.ActiveMissions()[static_cast<std::size_t>(slot)];
        ASSERT_NE(old, nullptr) << "round " << round;
        const MissionCategory oldCategory = old->Category();
        // A slot is released only when its mission is both done and rewarded, so both flags are
        // set before the update is asked for.
        old->SetDone(true);
        old->SetRewardTaken(true);
        m.UpdateActiveMissions(false);

        const DriverMission* fresh = m.ActiveMissions()[static_cast<std::size_t>(slot)];
        ASSERT_NE(fresh, nullptr);
        // The replacement must differ in category from the mission it replaces as well as from the
        // three in the other slots.
        EXPECT_NE(fresh->Category(), oldCategory);
        ExpectDistinctCategories(m);
        // All four slots are checked after every refill, not just the one that changed, so an
        // update that disturbs a neighbour is caught too.
        for (std::int32_t s = 0; s < Missions::numActiveMissions; ++s) {
            const DriverMission* mission = m.ActiveMissions()[static_cast<std::size_t>(s)];
            const std::string& id = mission->Id();
            seenInSlot[s].insert(id);
            const bool newYorkOpen = round >= 400;
            if (id == "dm_run_fast_lane_for") {
                EXPECT_TRUE(s == 3 && newYorkOpen) << round;
            }
            if (id == "dm_avoid_barriers") {
                EXPECT_TRUE(s == 2 && newYorkOpen) << round;
            }
            if (id == "dm_runcentralfor" || id == "dm_des_in_turbo_w_lane") {
                // The two ids have opposite rules: the central lane run may be in slots 0 to 2,
                // the turbo mission only in slot 3.
                EXPECT_TRUE(id == "dm_runcentralfor" ? s != 3 : s == 3) << id << " in slot " << s;
            }
            // The flying saucer and the plane are locked at the start of the game.
            EXPECT_EQ(id.find("ufo"), std::string::npos) << id;
            EXPECT_EQ(id.find("plane"), std::string::npos) << id;
            // A combo mission may be in a slot only when its turn in the sequence has come, which
            // depends on the lower combos being done.
            if (mission->Category() == MissionCategory::ReachCombo) {
                EXPECT_TRUE(mission->MatchReachComboSequence(m.ReachComboList())) << id;
            }
        }
    }
    // The rules were met with the missions at hand, not by luck of the draw.
    EXPECT_TRUE(seenInSlot[3].count("dm_run_fast_lane_for"));
    EXPECT_TRUE(seenInSlot[2].count("dm_avoid_barriers"));
    EXPECT_TRUE(seenInSlot[0].count("dm_runcentralfor"));
    EXPECT_TRUE(seenInSlot[3].count("dm_des_tank_w_lane"));
    // Any slot may hold combo 6, so the four are joined. Its appearance also shows that the
    // sequence advanced, as combos 4 and 5 had to be done first.
    EXPECT_TRUE(seenInSlot[1].count("dm_reachcombo6_session") || seenInSlot[0].count("dm_reachcombo6_session") ||
                seenInSlot[2].count("dm_reachcombo6_session") || seenInSlot[3].count("dm_reachcombo6_session"));
}

TEST_F(MissionsTest, ComboMissionsOpenOneAfterTheOtherAndNeverReturn) {
    Missions& m = Launch();
    DriverMission& combo4 = Mission("dm_reachcombo4_session");
    DriverMission& combo5 = Mission("dm_reachcombo5_session");
    DriverMission& combo6 = Mission("dm_reachcombo6_session");
    // Only the lowest unfinished combo matches. Finishing 4 opens 5 but leaves 6 closed, because 5
    // is still to be done.
    EXPECT_TRUE(combo4.MatchReachComboSequence(m.ReachComboList()));
    EXPECT_FALSE(combo5.MatchReachComboSequence(m.ReachComboList()));
    combo4.SetDone(true);
    EXPECT_TRUE(combo5.MatchReachComboSequence(m.ReachComboList()));
    EXPECT_FALSE(combo6.MatchReachComboSequence(m.ReachComboList()));
    // For other missions a reset clears the done flag so that they can be drawn again; combo
    // missions keep it.
    combo4.resetMission();
    EXPECT_TRUE(combo4.Done());  // done once for good: never a candidate again
    EXPECT_EQ(combo4.Active(), -1);
}

TEST_F(MissionsTest, GoalsRiseOneStepPerReplacementUpToTheCap) {
    struct Case {
        const char* id;
        int replacements;
        std::int32_t goal;
    };
    // dm_destraff starts at 30 and gains 3 a time: 73 replacements give 30 + 219 = 249, and the
    // 74th would give 252 but stops at 250. dm_jump starts at 4 and gains 1, so 21 replacements
    // reach its cap of 25 and 30 change nothing more. A combo mission keeps its goal of 1.
    const Case cases[] = {
        {"dm_destraff", 0, 30},        {"dm_destraff", 1, 33},        {"dm_destraff", 73, 249},
        {"dm_destraff", 74, 250},      {"dm_destraff", 80, 250},      {"dm_des_in_turbo", 61, 198},
        {"dm_des_in_turbo", 62, 200},  {"dm_jump", 21, 25},           {"dm_jump", 30, 25},
        {"dm_reachcombo7_session", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " after " << c.replacements);
        EncryptedPlayerPrefs::DeleteAll();
        Launch();
        DriverMission& mission = Mission(c.id);
        for (int i = 0; i < c.replacements; ++i) {
            mission.resetMission();
        }
        EXPECT_EQ(mission.CheckCounter(), c.goal);
        Reload();  // the step is saved
        Launch();
        // The mission is looked up again by id because the earlier reference belonged to the
        // object that Reload destroyed.
        EXPECT_EQ(Mission(c.id).CheckCounter(), c.goal);
    }
}

TEST_F(MissionsTest, TextsNameTheGoalWithTheirKeys) {
    Launch();  // the test translations have none of these keys: each shows as the key itself
    EXPECT_EQ(Mission("dm_runfor").Description(), "mission_run meters 3,000");
    EXPECT_EQ(Mission("dm_runfor").GoalUnitIngame(), "meters_short");
    EXPECT_EQ(Mission("dm_onair").GoalUnitIngame(), "seconds_short");
    EXPECT_EQ(Mission("dm_jump").GoalUnitIngame(), "");
    DriverMission& police = Mission("dm_despolice_session_medium");
    EXPECT_EQ(police.Description(), "mission_destroy mission_police_car_single 1");
    EXPECT_EQ(police.MissionPostfix(), "mission_police_car_single");
    // One reset raises the goal from 1 to 2, which is what switches the text from the singular key
    // to the plural one.
    police.resetMission();
    EXPECT_EQ(police.Description(), "mission_destroy mission_police_cars_plural 2");
    EXPECT_EQ(police.MissionPostfix(), "mission_police_cars_plural");
    DriverMission& combo = Mission("dm_reachcombo4_session");
    EXPECT_EQ(combo.Description(), "mission_reach_combo_prefix mission_reach_combo_postfix 4");
    EXPECT_EQ(combo.MissionPrefix(), "mission_reach_combo_prefix 4");
    DriverMission& ufo = Mission("dm_des_with_ufo");
    EXPECT_EQ(ufo.Description(), "mission_abduct_ufo_long special_vehicle_ufo mission_vehicles_with 9");
    EXPECT_EQ(ufo.MissionPrefix(), "mission_abduct_ufo_short");
    EXPECT_EQ(ufo.MissionPostfix(), "special_vehicle_ufo mission_with");
    // The tank mission gives its vehicle's number, while -1 means that no special vehicle is
    // needed.
    EXPECT_EQ(Mission("dm_run_with_tank").SpecialVehicleNeeded(), 1);
    EXPECT_EQ(Mission("dm_jump").SpecialVehicleNeeded(), -1);
}

// ---- Counting ---------------------------------------------------------------------------------------------

TEST_F(MissionsTest, MessagesCountOnlyTheMissionOfTheirType) {
    struct Case {
        const char* name;
        const char* mission;
        // Each sender returns whether the message was answered. A case can therefore expect a
        // counter of 0 and still require that the component handles the message.
        std::function<bool(engine::Object&)> send;
        float counter;
    };
    using engine::Object;
    const Case cases[] = {
        {"generic event of its type", "dm_boncoins",
         [](Object& o) { return o.SendMessage("OnGenericMissionEvent", MissionType::CollectCoins); }, 1.0f},
        {"generic event of another type", "dm_boncoins",
         [](Object& o) { return o.SendMessage("OnGenericMissionEvent", MissionType::Jump); }, 0.0f},
        {"police car destroyed", "dm_despolice_session_medium",
         [](Object& o) { return o.SendMessage("OnDestroyspecificCar", OpponentId::TrafficPolice); }, 1.0f},
        {"a specific car is no police car", "dm_despolice_session_medium",
         [](Object& o) { return o.SendMessage("OnDestroyspecificCar", OpponentId::TrafficEu2); }, 0.0f},
        {"combo of the mission", "dm_reachcombo4_session",
         [](Object& o) { return o.SendMessage("OnReachCombo", std::int32_t{4}); }, 1.0f},
        {"another combo", "dm_reachcombo4_session",
         [](Object& o) { return o.SendMessage("OnReachCombo", std::int32_t{5}); }, 0.0f},
        {"slipstream", "dm_boncoins", [](Object& o) { return o.SendMessage("OnDraft"); }, 0.0f},
        {"lanes changed", "dm_boncoins",
         [](Object& o) { return o.SendMessage("OnLaneChanged", std::int32_t{2}); }, 0.0f},
        {"road works touched", "dm_boncoins", [](Object& o) { return o.SendMessage("HitBarrier"); }, 0.0f},
        {"run end", "dm_boncoins", [](Object& o) { return o.SendMessage("OnEndSession"); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncryptedPlayerPrefs::DeleteAll();
        SeedVeteran();
        SeedSlot(c.mission, 0);
        Missions& m = Launch();
        // Stops here if the seeded slot was not restored, since a counter read from a randomly
        // drawn mission would say nothing about the case.
        ASSERT_EQ(SlotId(0), c.mission);
        // The run has to be started first, otherwise the expected zeros would hold for every
        // message.
        EXPECT_TRUE(race->SendMessage("OnInitGameplayTime"));
        engine::LogCapture log;
        EXPECT_TRUE(c.send(*race));  // answered, with the argument type the senders use
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
        EXPECT_EQ(m.CurrentTierMission()->Counter(), c.counter);
    }
}

TEST_F(MissionsTest, OnlyTheCurrentLocationsSlotCounts) {
    SeedVeteran();
    const char* ids[] = {"dm_boncoins", "dm_jump", "dm_ckp", "dm_destraff"};
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        SeedSlot(ids[slot], slot);
    }
    Missions& m = Launch();
    race->SendMessage("OnInitGameplayTime");
    // The types of slots 1 to 3 are sent first and would raise those counters if every slot
    // listened. The two coins at the end belong to slot 0 and bring it to 2.
    for (const MissionType type : {MissionType::Jump, MissionType::CheckpointPassed, MissionType::DestroyTraffic,
                                   MissionType::CollectCoins, MissionType::CollectCoins}) {
        race->SendMessage("OnGenericMissionEvent", type);
    }
    EXPECT_EQ(m.CurrentTierMission(), m.ActiveMissions()[0]);  // Europe, the only location the race has yet
    EXPECT_EQ(Mission("dm_boncoins").Counter(), 2.0f);
    for (const char* other : {"dm_jump", "dm_ckp", "dm_destraff"}) {
        EXPECT_EQ(Mission(other).Counter(), 0.0f) << other;
    }
}

TEST_F(MissionsTest, CountingStopsWhileThePlayerIsDeadAndEachRunStartsAtZero) {
    SeedVeteran();
    SeedSlot("dm_boncoins", 0);
    Missions& m = Launch();
    const auto coin = [this] { race->SendMessage("OnGenericMissionEvent", MissionType::CollectCoins); };
    coin();  // before the run starts
    EXPECT_EQ(m.CurrentTierMission()->Counter(), 0.0f);
    race->SendMessage("OnInitGameplayTime");
    coin();
    coin();
    race->SendMessage("PlayerIsDead");
    EXPECT_FALSE(m.IsActive());
    coin();
    race->SendMessage("PlayerIsResurrected");  // a continue keeps the run's count
    coin();
    // Two coins before the death and one after the continue make 3. The coin sent while the player
    // was dead and the one sent before the run are not in it.
    EXPECT_EQ(m.CurrentTierMission()->Counter(), 3.0f);
    race->SendMessage("OnInitGameplayTime");  // a new run
    EXPECT_EQ(m.CurrentTierMission()->Counter(), 0.0f);
}

TEST_F(MissionsTest, ReachingTheGoalCompletesOnceShowsTheBannerOnceAndCountsTheAchievements) {
    SeedVeteran();
    SeedSlot("dm_jump", 0);
    Missions& m = Launch(true);
    // The banner must be in place and found before the goal is reached, so this wait comes ahead
    // of the run.
    BannerListener& banner = Banner();
    race->SendMessage("OnInitGameplayTime");
    DriverMission& jump = Mission("dm_jump");
    ASSERT_EQ(jump.CheckCounter(), 4);
    // Three of the four jumps needed, one short of the goal, to show that nothing completes early.
    for (int i = 0; i < 3; ++i) {
        race->SendMessage("OnGenericMissionEvent", MissionType::Jump);
    }
    EXPECT_FALSE(jump.Done());
    EXPECT_EQ(m.ActiveMissionsRemaining(), 4);
    race->SendMessage("OnGenericMissionEvent", MissionType::Jump);
    EXPECT_TRUE(jump.Done());
    EXPECT_TRUE(jump.JustPassed());
    // The list holds slot indexes, not counts or ids, so the 0 stands for the first slot.
    EXPECT_EQ(m.MissionPassedIngame(), std::vector<std::int32_t>{0});
    EXPECT_EQ(m.ActiveMissionsRemaining(), 3);
    // Both flags are in the store as soon as the goal is reached, so a pass is not lost if the
    // game ends before its reward is handed out.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("dm_jump_d", 0), 1);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("dm_jump_jp", 0), 1);
    // A fifth jump after the goal must not complete the mission again: the banner list, the passed
    // list and the achievement counters below all stay at one entry or one count.
    race->SendMessage("OnGenericMissionEvent", MissionType::Jump);
    EXPECT_EQ(banner.shown, std::vector<MissionType>{MissionType::Jump});
    EXPECT_EQ(m.MissionPassedIngame(), std::vector<std::int32_t>{0});
    KorvaneAchievements* achievements = KorvaneAchievements::Instance();
    using Type = KorvaneAchievements::AchievementType;
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->GetAchievement(Type::MISSION_MEDIUM)->Counter(), 1.0f);
    EXPECT_EQ(achievements->GetAchievement(Type::MISSION_HARD)->Counter(), 1.0f);
}

TEST_F(MissionsTest, RunFramesCountDistanceLanesAirTimeAndVehicles) {
    struct Case {
        const char* name;
        const char* mission;
        RunFrame frame;
        // A distance mission gets 20 + 20 + 10 = 50: the 100 metre leap from 40 to 140 is dropped
        // but still becomes the new starting point, and NaN adds nothing. Air time ignores
        // distance, so all six frames of 0.5 s count and give 3.
        float counter;  // after frames at 0, 20, 40, 140 (a jump), 150 and NaN game metres
    };
    RunFrame inLane1;
    inLane1.lane = 1;
    RunFrame inAir;
    inAir.inAir = true;
    inAir.deltaTime = 0.5f;
    RunFrame bigfoot;
    bigfoot.specialVehicle = CarId::Bigfoot;
    RunFrame tank;
    tank.specialVehicle = CarId::Tank;
    const Case cases[] = {
        {"distance", "dm_runfor", {}, 50.0f},
        {"central lane, in it", "dm_runcentralfor", {}, 50.0f},
        {"central lane, beside it", "dm_runcentralfor", inLane1, 0.0f},
        {"left lane", "dm_runleftfor", inLane1, 50.0f},
        {"in the air counts seconds", "dm_onair", inAir, 3.0f},
        {"with the bigfoot", "dm_run_with_bigfoot", bigfoot, 50.0f},
        {"with another vehicle", "dm_run_with_bigfoot", tank, 0.0f},
        {"an event mission", "dm_jump", {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncryptedPlayerPrefs::DeleteAll();
        SeedVeteran();
        SeedSlot(c.mission, 0);
        Missions& m = Launch();
        race->SendMessage("OnInitGameplayTime");
        engine::LogCapture log;
        for (const float metres : {0.0f, 20.0f, 40.0f, 140.0f, 150.0f, std::numeric_limits<float>::quiet_NaN()}) {
            Frame(metres, c.frame);
        }
        EXPECT_FLOAT_EQ(m.CurrentTierMission()->Counter(), c.counter);
        // The bad distance is logged whatever the slot's mission is, even for one that counts
        // events only.
        EXPECT_TRUE(log.Has("***float.IsNaN(sessionMeters): "));
    }
}

TEST_F(MissionsTest, DistanceCountsWithinOneRun) {
    SeedVeteran();
    SeedSlot("dm_runfor", 0);
    Missions& m = Launch();
    DriverMission& run = Mission("dm_runfor");
    ASSERT_EQ(run.CheckCounter(), 3000);
    // Moves on by at most 40 metres a frame, because a leap like the 100 metres in the frame test
    // would be dropped. The last step is cut to end exactly at the target: 2999 is reached from
    // 2960.
    const auto drive = [this](float to) {
        for (float at = 0.0f; at < to; at = std::min(to, at + 40.0f)) {
            Frame(std::min(to, at + 40.0f));
        }
    };
    race->SendMessage("OnInitGameplayTime");
    drive(2999.0f);
    race->SendMessage("OnInitGameplayTime");  // the next run starts again from 0
    // If distance carried over, 2999 + 10 would pass the goal of 3000. A counter of exactly 10
    // shows that both the count and the starting point went back to 0.
    drive(10.0f);
    EXPECT_FALSE(run.Done());
    EXPECT_FLOAT_EQ(run.Counter(), 10.0f);
    race->SendMessage("OnInitGameplayTime");
    drive(3000.0f);
    EXPECT_TRUE(run.Done());
    EXPECT_EQ(m.MissionPassedIngame(), std::vector<std::int32_t>{0});
}

TEST_F(MissionsTest, TouchingRoadWorksRestartsAvoidBarriers) {
    SeedVeteran();
    // A refill would put this mission in slot 2 only, but a saved slot is restored as it stands,
    // which lets the test use the slot that counts.
    SeedSlot("dm_avoid_barriers", 0);
    Missions& m = Launch();
    race->SendMessage("OnInitGameplayTime");
    Frame(30.0f);
    Frame(60.0f);
    race->SendMessage("HitBarrier");
    EXPECT_EQ(m.CurrentTierMission()->Counter(), 0.0f);
    Frame(90.0f);
    // The touch clears the count but not the last distance seen, so the step from 60 to 90 counts
    // as 30 and not as 90.
    EXPECT_FLOAT_EQ(m.CurrentTierMission()->Counter(), 30.0f);
}

TEST_F(MissionsTest, RunDistanceReachesTheDistanceAchievements) {
    SeedVeteran();
    SeedSlot("dm_jump", 0);
    Missions& m = Launch(true);
    KorvaneAchievements& achievements = *KorvaneAchievements::Instance();
    using Type = KorvaneAchievements::AchievementType;
    // Set 1000 short of the 40000 goal, so the run's distance decides: 999 is not enough and 1000
    // is.
    achievements.GetAchievement(Type::METERS_MEDIUM)->SetCounter(39000.0f);
    race->SendMessage("OnInitGameplayTime");
    RunFrame frame;
    frame.interfaceDistance = 999.0f;
    Frame(10.0f, frame);
    EXPECT_FALSE(achievements.GetAchievement(Type::METERS_MEDIUM)->Done());
    frame.interfaceDistance = 1000.0f;
    Frame(20.0f, frame);  // 39000 + 1000 reaches 40000 during the run
    EXPECT_TRUE(achievements.GetAchievement(Type::METERS_MEDIUM)->Done());
    // While the run lasts its distance is only compared with the goal. It is added to the stored
    // counter when the run ends, hence 0 here and 1000 after OnEndSession.
    EXPECT_EQ(achievements.GetAchievement(Type::METERS_HARD)->Counter(), 0.0f);
    race->SendMessage("OnEndSession");
    EXPECT_EQ(achievements.GetAchievement(Type::METERS_HARD)->Counter(), 1000.0f);
    EXPECT_EQ(m.CurrentTierMission()->Id(), "dm_jump");  // the run's end leaves the missions as they are
}

// ---- After the run ----------------------------------------------------------------------------------------

TEST_F(MissionsTest, RewardIsTheMissionsExperienceOrAShareOfTheDistance) {
    struct Case {
        std::int32_t level;
        bool passed;
        std::int32_t meters;
        std::int32_t perMission;
        std::int32_t perMeters;
    };
    // Level 7 passed gives 4000 + 7 × 100 = 4700 and nothing for distance. Not passed, a tenth of
    // 12345 is cut down to 1234, and 9 metres give 0.
    for (const Case& c : {Case{7, true, 12345, 4700, 0}, Case{7, false, 12345, 0, 1234}, Case{1, false, 9, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " passed " << c.passed);
        SingleRunMissionsReward reward(SingleRunMissionsReward::RewardType::Exp, nullptr);  // the defaults
        // The metres have to be set before ComputeReward, which works out both shares from them
        // and the pass flag.
        reward.metersReward = c.meters;
        reward.ComputeReward(c.passed, c.level);
        EXPECT_EQ(reward.ExpForMission(), c.perMission);
        EXPECT_EQ(reward.ExpForMeters(), c.perMeters);
        EXPECT_EQ(reward.quantity, c.perMission + c.perMeters);
        EXPECT_EQ(reward.GetRewardPassed(c.level), 4000 + 100 * c.level);
    }
}

TEST_F(MissionsTest, MissionRewardFollowsTheGameDataAndTheMissionsState) {
    // Done before the launch, since the loader takes the data then. The 10 is the length of the
    // closing tag, which the new text puts back after the added element.
    config.replace(config.find("</general>"), 10,
                   "<mission_reward base_value=\"1000\" increase_per_level=\"50\" meters_multiplier=\"0.5\"/>"
                   "</general>");
    Launch();
    PlayerPersistentData::Instance().SetLevel(2);
    DriverMission& jump = Mission("dm_jump");
    jump.Reward().metersReward = 1001;  // set by the results page
    // Half of 1001 is cut down to 500. Once the mission is done the same call gives 1000 + 2 × 50
    // = 1100, so the reward follows the mission's state without being recomputed by the caller.
    EXPECT_EQ(jump.Reward().quantity, 500);
    jump.SetDone(true);
    EXPECT_EQ(jump.Reward().quantity, 1100);
    EXPECT_EQ(jump.Reward().ExpForMeters(), 0);
}

TEST_F(MissionsTest, EvaluatingAPassedMissionReplacesItOneStepHigher) {
    SeedVeteran();
    SeedSlot("dm_jump", 0);
    Missions& m = Launch();
    race->SendMessage("OnInitGameplayTime");
    m.CheatPassMission();
    DriverMission& jump = Mission("dm_jump");
    ASSERT_TRUE(jump.JustPassed());
    // The categories are copied before the evaluation, so the new mission is compared with what
    // the other slots held at the time of the pass.
    const std::vector<MissionCategory> others{m.ActiveMissions()[1]->Category(), m.ActiveMissions()[2]->Category(),
                                              m.ActiveMissions()[3]->Category()};

    // The reward is marked as taken before the evaluation, because a passed mission keeps its slot
    // until then.
    m.SetRewardTaken(jump);
    m.EvaluateMissionPassed(jump);
    const DriverMission* fresh = m.ActiveMissions()[0];
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->Id(), "dm_jump");
    EXPECT_NE(fresh->Category(), MissionCategory::Jump);
    EXPECT_EQ(std::count(others.begin(), others.end(), fresh->Category()), 0);
    EXPECT_FALSE(fresh->RewardTaken());
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("actm_id_0", ""), fresh->Id());
    // The replaced mission goes back to the catalogue with its flags cleared and its goal raised
    // from 4 to 5, ready to be drawn again later.
    EXPECT_EQ(jump.Active(), -1);
    EXPECT_FALSE(jump.Done());
    EXPECT_FALSE(jump.JustPassed());
    EXPECT_FALSE(jump.RewardTaken());
    EXPECT_EQ(jump.CheckCounter(), 5);
    EXPECT_TRUE(m.MissionPassedIngame().empty());
    EXPECT_EQ(m.MissionPassedCounter(), 1);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("miss_pc", 0), 1);
}

TEST_F(MissionsTest, TheFirstGamesRewardEndsTheFirstTimeMissions) {
    Missions& m = Launch();
    DriverMission& first = *m.ActiveMissions()[0];
    ASSERT_EQ(kFirstTimeIds.count(first.Id()), 1u);
    race->SendMessage("OnInitGameplayTime");
    m.CheatPassMission();
    m.SetRewardTaken(first);
    // The flag drops when the reward is taken, before the slot is refilled, so the next mission
    // already comes from the catalogue. The default of 1 makes a missing key fail the check.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("ftgs_id", 1), 0);
    m.EvaluateMissionPassed(first);
    ASSERT_NE(m.ActiveMissions()[0], nullptr);
    EXPECT_EQ(kFirstTimeIds.count(m.ActiveMissions()[0]->Id()), 0u);
    Reload();
    EXPECT_TRUE(Launch().FirstTimeMissions().empty());
}

TEST_F(MissionsTest, SkippingCompletesTheCurrentMission) {
    SeedVeteran();
    SeedSlot("dm_destraff", 0);
    Missions& m = Launch();
    // No run has been started here: buying completes the mission outside a run, yet leaves the
    // same traces as a pass during one.
    m.BuyCurrentTierMission();
    EXPECT_TRUE(Mission("dm_destraff").Done());
    EXPECT_TRUE(Mission("dm_destraff").JustPassed());
    EXPECT_EQ(m.MissionPassedIngame(), std::vector<std::int32_t>{0});
}

// ---- Saved state ------------------------------------------------------------------------------------------

TEST_F(MissionsTest, SlotsAndTheirStateSurviveAReload) {
    SeedVeteran();
    Missions& first = Launch();
    // Ids and goals are copied out because the missions themselves are destroyed by the reload.
    std::string ids[4];
    std::int32_t goals[4];
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        ids[slot] = SlotId(slot);
        goals[slot] = first.ActiveMissions()[static_cast<std::size_t>(slot)]->CheckCounter();
    }
    race->SendMessage("OnInitGameplayTime");
    first.CheatPassMission();  // slot 0 done in this run, not evaluated yet
    Reload();

    // Opened before the launch so that it catches what the start itself logs.
    engine::LogCapture log;
    Missions& next = Launch();
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(SlotId(slot), ids[slot]);
        EXPECT_EQ(next.ActiveMissions()[static_cast<std::size_t>(slot)]->CheckCounter(), goals[slot]);
    }
    EXPECT_TRUE(next.ActiveMissions()[0]->Done());
    EXPECT_TRUE(next.ActiveMissions()[0]->JustPassed());
    // The passed list is rebuilt from the saved flags, so a reward still waiting at shutdown is
    // offered again.
    EXPECT_EQ(next.MissionPassedIngame(), std::vector<std::int32_t>{0});
    EXPECT_FALSE(log.Contains(engine::LogLevel::Debug, "UpdateActiveMissions"));  // nothing to refill
}

TEST_F(MissionsTest, TheFirstGamesMissionComesBackAfterARestart) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {  // a fresh draw would match by chance only now and then
        SCOPED_TRACE(seed);
        EncryptedPlayerPrefs::DeleteAll();
        engine::Random::Seed(seed);
        Launch();
        const std::string id = SlotId(0);
        ASSERT_EQ(kFirstTimeIds.count(id), 1u);
        Reload();
        // A different seed for the second start, so an equal id has to come from the store and not
        // from repeating the same draw.
        engine::Random::Seed(seed * 31 + 5);
        Launch();
        EXPECT_EQ(SlotId(0), id);
    }
}

TEST_F(MissionsTest, PassedListHoldsSlotIndexesWhenEarlierSlotsAreEmpty) {
    SeedVeteran();
    SeedSlot("dm_jump", 2);
    // Saved as done and just passed but not rewarded, the state of a game closed between the pass
    // and its reward.
    EncryptedPlayerPrefs::SetInt("dm_jump_d", 1);
    EncryptedPlayerPrefs::SetInt("dm_jump_jp", 1);
    Missions& m = Launch();  // slots 0, 1 and 3 are refilled; the passed mission waits for its reward
    EXPECT_EQ(SlotId(2), "dm_jump");
    EXPECT_EQ(m.MissionPassedIngame(), std::vector<std::int32_t>{2});
    m.SetRewardTaken(Mission("dm_jump"));
    m.EvaluateMissionPassed(Mission("dm_jump"));
    EXPECT_TRUE(m.MissionPassedIngame().empty());
    EXPECT_NE(SlotId(2), "dm_jump");
}

TEST_F(MissionsTest, DamagedSlotAndProgressValuesAreLeftOut) {
    SeedVeteran();
    SeedSlot("dm_jump", 0);
    // The slot's key still names this mission, but the mission claims slot 9. The two sides
    // disagree, so slot 0 is drawn anew.
    EncryptedPlayerPrefs::SetInt("dm_jump_a", 9);  // no such slot
    EncryptedPlayerPrefs::SetFloat("dm_ckp_c", std::numeric_limits<float>::quiet_NaN());
    EncryptedPlayerPrefs::SetInt("dm_boncoins_ci", -5);
    engine::LogCapture log;
    Missions& m = Launch();
    EXPECT_NE(SlotId(0), "dm_jump");
    EXPECT_NE(m.ActiveMissions()[0], nullptr);
    EXPECT_EQ(Mission("dm_ckp").Counter(), 0.0f);
    EXPECT_EQ(Mission("dm_boncoins").CheckCounter(), 50);
    // One warning for each damaged value: the slot number, the NaN counter, read as 0, and the
    // negative goal step, after which the goal is 50.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

TEST_F(MissionsTest, SlotsRefilledTogetherNeverShareACategory) {
    // Only the three drives with an unlocked special vehicle are left, all of one category.
    OnlyLeft({"dm_run_with_bigfoot", "dm_run_with_tank", "dm_run_with_firetruck"});
    Reload();
    Missions& m = Launch();
    const auto filled = std::count_if(m.ActiveMissions().begin(), m.ActiveMissions().end(),
                                      [](const DriverMission* mission) { return mission != nullptr; });
    // Slot 0 takes one of the three, and its category then bars the other two from slots 1 to 3,
    // which stay null rather than repeat it.
    EXPECT_EQ(filled, 1);
    EXPECT_NE(m.ActiveMissions()[0], nullptr);
}

TEST_F(MissionsTest, VehicleConstraintPicksItsMissionAndANewOneIsStoredForLater) {
    OnlyLeft({"dm_run_with_bigfoot", "dm_run_with_tank"});
    // Written after OnlyLeft, whose own launch could otherwise use the constraint up. The list is
    // stored as a count followed by numbered entries.
    engine::Preferences::Default().SetInt("fssvc_id_count", 1);
    engine::Preferences::Default().SetInt("fssvc_id_0", static_cast<std::int32_t>(CarId::Tank));
    Reload();

    Missions& m = Launch();
    // Both vehicles were open to the draw, so the constraint decides for the tank. It is then used
    // up and the stored count falls to 0; the default of -1 would reveal a key that was never
    // written.
    EXPECT_EQ(SlotId(0), "dm_run_with_tank");
    EXPECT_TRUE(m.ActiveMissions()[0]->DiamondRewardActive());
    EXPECT_EQ(engine::Preferences::Default().GetInt("fssvc_id_count", -1), 0);

    m.AddMissionSpecialVehicleConstrain(CarId::Bigfoot);  // bought now; no slot to refill yet
    m.UpdateActiveMissions(false);
    EXPECT_EQ(engine::Preferences::Default().GetInt("fssvc_id_count", -1), 1);
    EXPECT_EQ(engine::Preferences::Default().GetInt("fssvc_id_0", -1), static_cast<std::int32_t>(CarId::Bigfoot));
}

TEST_F(MissionsTest, LocationConstraintPicksItsMissionAndTheRestIsKept) {
    // Only the USA fast lane is left: only slot 3 has a candidate.
    OnlyLeft({"dm_run_fast_lane_for"});
    PlayerPersistentData::Instance().UnlockParkingLot(3);
    // The unlock must be saved before the reload, because the next launch reads the player's
    // record from the store and would otherwise find the location closed.
    PlayerPersistentData::Instance().SaveCars();
    engine::Preferences& plain = engine::Preferences::Default();
    plain.SetInt("fstc_id_count", 2);
    plain.SetInt("fstc_id_0", 3);  // the USA's location index
    plain.SetInt("fstc_id_1", 1);
    Reload();

    Missions& m = Launch();
    EXPECT_EQ(m.ActiveMissions()[0], nullptr);  // no candidate: the constraint waits
    ASSERT_NE(m.ActiveMissions()[3], nullptr);
    EXPECT_EQ(SlotId(3), "dm_run_fast_lane_for");
    EXPECT_TRUE(m.ActiveMissions()[3]->DiamondRewardActive());  // a constrained pick draws the diamonds
    const engine::Preferences& stored = engine::Preferences::Default();
    // Entry 3 was met by slot 3 and removed. The remaining 1 moves up to index 0, and the key at
    // index 1 is deleted so that no stale entry stays behind the shorter count.
    EXPECT_EQ(stored.GetInt("fstc_id_count", -1), 1);
    EXPECT_EQ(stored.GetInt("fstc_id_0", -1), 1);
    EXPECT_FALSE(stored.HasKey("fstc_id_1"));
}

}  // namespace
