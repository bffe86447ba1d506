/*
 * Builds two fixed lists of driver missions in code, with their texts already translated. Each
 * public function creates a local Builder, feeds it through Add and hands the list out with Take.
 * The builder numbers missions by position and passes each text key through the caller's translate
 * function, so the order of the Add calls matters, and a change of language needs the lists built
 * again. Shared text constants and vehicle entries keep wording and locks in step across related
 * missions.
 */
#include "data/detail/MissionCatalogue.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace data::detail {

namespace {

using Definition = DriverMission::Definition;
using MissionType = DriverMission::MissionType;
using MissionCategory = DriverMission::MissionCategory;
using MissionUnit = DriverMission::MissionUnit;
using GoalTable = DriverMission::GoalTable;
using Environments = DriverMission::Environments;
using CarId = DriverMission::CarId;

// A text is one or more translation keys joined by blanks ("special_vehicle_tank mission_with").
using TextKeys = std::vector<std::string_view>;

// Brace depth carries meaning: prefix and postfix are lists of texts, and a text is a list of
// keys. {{a, b}} is one text of two joined keys, {{a}, {b}} is two texts. The keys are views, so
// they must outlive this object, as string literals do.
struct Texts {
    std::vector<TextKeys> prefix;
    std::vector<TextKeys> postfix;
    TextKeys shortPrefix;
    TextKeys shortPostfix;  // empty: none
};

// The defaults stand for conditions that are not set. {{E::USA}} therefore fills in tiers alone,
// and {{}, v.carId} a vehicle alone.
struct Lock {
    std::vector<Environments> tiers;
    CarId vehicle = CarId::None;
    MissionType after = MissionType::None;
};

class Builder {
public:
    // Only a reference is kept, so the function must outlive the builder. Both users create the
    // builder inside a call whose own parameter is that function.
    explicit Builder(const MissionCatalogue::Translate& translate) : translate(translate) {}

    void Add(std::string_view id, MissionCategory category, MissionType type, MissionUnit unit, GoalTable goal,
             const Texts& texts) {
        // Make finishes before push_back changes the size, which the numbering depends on. No lock
        // is assigned, so that field keeps the initial state its type gives it.
        missions.push_back(Make(id, category, type, unit, goal, texts));
    }

    void Add(std::string_view id, MissionCategory category, MissionType type, MissionUnit unit, GoalTable goal,
             const Texts& texts, const Lock& lock) {
        Definition definition = Make(id, category, type, unit, goal, texts);
        // All three conditions are filled in, even those still empty or None, so one LockCondition
        // describes the whole lock.
        LockCondition condition;
        condition.lockByTiers.assign(lock.tiers.begin(), lock.tiers.end());
        condition.lockByVehicle = lock.vehicle;
        condition.lockByMission = lock.after;
        definition.lock = std::move(condition);
        missions.push_back(std::move(definition));
    }

    // Moves the list out and leaves the builder empty, so it belongs after the last Add; a mission
    // added later would be numbered from 1 again.
    std::vector<Definition> Take() { return std::move(missions); }

private:
    Definition Make(std::string_view id, MissionCategory category, MissionType type, MissionUnit unit,
                    GoalTable goal, const Texts& texts) const {
        Definition definition;
        // Numbers are positions starting at 1: with 15 missions stored, the next gets 16.
        // Inserting a mission in the middle shifts the number of each one after it.
        definition.num = static_cast<std::int32_t>(missions.size()) + 1;
        definition.id = std::string(id);
        definition.category = category;
        definition.type = type;
        definition.unit = unit;
        definition.goal = goal;
        for (const TextKeys& keys : texts.prefix) {
            definition.prefix.push_back(Join(keys));
        }
        for (const TextKeys& keys : texts.postfix) {
            definition.postfix.push_back(Join(keys));
        }
        definition.shortPrefix = Join(texts.shortPrefix);
        definition.shortPostfix = Join(texts.shortPostfix);
        return definition;
    }

    std::string Join(const TextKeys& keys) const {
        std::string text;
        for (const std::string_view key : keys) {
            // The blank goes in only once there is text, so an empty first translation leaves no
            // leading blank. An empty key list gives an empty string, which is how a missing short
            // postfix comes out.
            if (!text.empty()) {
                text += ' ';
            }
            text += translate(key);
        }
        return text;
    }

    const MissionCatalogue::Translate& translate;
    std::vector<Definition> missions;
};

// Ties a car to its wording, so that a mission's lock and its text are taken from the same entry
// and cannot name different vehicles.
struct Vehicle {
    CarId carId;
    std::string_view name;          // its translated name, V
    std::string_view destroyLong;   // P
    std::string_view destroyShort;  // S
};

constexpr Vehicle kBigfoot{CarId::Bigfoot, "special_vehicle_bigfoot", "mission_smash_bigfoot_long",
                           "mission_smash_bigfoot_short"};
constexpr Vehicle kTank{CarId::Tank, "special_vehicle_tank", "mission_destroy", "mission_destroy_vehicles"};
constexpr Vehicle kFiretruck{CarId::Firetruck, "special_vehicle_firetruck", "mission_pushaway_firetruck_long",
                             "mission_pushaway_firetruck_short"};
constexpr Vehicle kUfo{CarId::Ufo, "special_vehicle_ufo", "mission_abduct_ufo_long", "mission_abduct_ufo_short"};
constexpr Vehicle kPlane{CarId::Plane, "special_vehicle_plane", "mission_destroy", "mission_destroy_vehicles"};

// These hold vectors and are set up during start-up, unlike the constexpr vehicles above. Building
// a catalogue from another file's static initialiser could run before them, as that order is not
// fixed.
const Texts kRunForFirst{{{"mission_drive_for"}}, {{"meters"}}, {"mission_run"}, {}};
const Texts kRunFor{{{"mission_run"}}, {{"meters"}}, {"mission_run"}, {}};
const Texts kJump{{{"mission_jump"}}, {{"times"}}, {"mission_jump"}, {}};
const Texts kBigCoins{{{"mission_collect"}}, {{"mission_bonus_big_coins"}}, {"mission_collect_short"}, {}};
const Texts kDestroyTraffic{{{"mission_destroy"}}, {{"mission_traffic"}}, {"mission_destroy_vehicles"}, {}};

Texts DriveFor(std::string_view longPostfix, std::string_view shortPostfix) {
    // Long and short texts share their prefix key; only the postfix can differ, as with
    // mission_central_lane and mission_central_lane_short.
    return Texts{{{"mission_drive_for"}}, {{longPostfix}}, {"mission_drive_for"}, {shortPostfix}};
}

}  // namespace

std::vector<Definition> MissionCatalogue::Catalogue(const Translate& translate) {
    using C = MissionCategory;
    using T = MissionType;
    using U = MissionUnit;
    using E = Environments;
    // The single Adds below take numbers 1 to 15, the three vehicle loops 16 to 30 and the combo
    // loop 31 to 42.
    Builder b(translate);
    b.Add("dm_runfor", C::RunFor, T::DriveForMetersMedium, U::Meters, {3000, 500, 25000}, kRunFor);
    b.Add("dm_jump", C::Jump, T::Jump, U::Times, {4, 1, 25}, kJump);
    b.Add("dm_onair", C::OnAir, T::OnAirFor, U::Seconds, {4, 1, 12},
          {{{"mission_stay_on_air"}}, {{"seconds"}}, {"mission_stay_on_air"}, {}});
    b.Add("dm_ckp", C::Checkpoint, T::CheckpointPassed, U::Times, {4, 1, 15},
          {{{"mission_pass"}}, {{"mission_checkpoint"}}, {"mission_drive_through"}, {}});
    b.Add("dm_boncoins", C::CollectCoins, T::CollectCoins, U::Times, {50, 10, 400},
          {{{"mission_collect"}}, {{"mission_coins"}}, {"mission_coins_short"}, {}});
    b.Add("dm_bonbigcoins", C::CollectBigCoins, T::CollectBigCoins, U::Times, {12, 2, 100}, kBigCoins);
    // The extra braces at the end select the Add overload with a Lock: this mission is tied to
    // USA, the next one to Europe, Asia and NY. The left and right lane missions have none.
    b.Add("dm_run_fast_lane_for", C::CentralLaneUSAFor, T::CentralLaneUSAFor, U::Meters, {2000, 250, 12000},
          DriveFor("mission_fast_lane", "mission_fast_lane"), {{E::USA}});
    b.Add("dm_runcentralfor", C::CentralLaneFor, T::CentralLaneMeters, U::Meters, {2000, 250, 18000},
          DriveFor("mission_central_lane", "mission_central_lane_short"), {{E::Europe, E::Asia, E::NY}});
    b.Add("dm_runleftfor", C::LeftLaneFor, T::LeftLaneMeters, U::Meters, {2000, 250, 18000},
          DriveFor("mission_left_lane", "mission_left_lane_short"));
    b.Add("dm_runrightfor", C::RightLaneFor, T::RightLaneMeters, U::Meters, {2000, 250, 18000},
          DriveFor("mission_right_lane", "mission_right_lane_short"));
    b.Add("dm_destraff", C::DestroyTraffic, T::DestroyTraffic, U::Times, {30, 3, 250}, kDestroyTraffic);
    b.Add("dm_des_in_turbo", C::DestroyCarsInTurbo, T::DestroyCarsInTurbo, U::Times, {15, 3, 200},
          {{{"mission_destroy"}}, {{"mission_destroy_in_turbo_offgame"}}, {"mission_destroy_vehicles"},
           {"mission_destroy_in_turbo_ingame"}});
    b.Add("dm_des_in_turbo_w_lane", C::DestroyCarsInTurboWrongLane, T::DestroyCarsInTurboWrongLane, U::Times,
          {8, 2, 150},
          {{{"mission_destroy"}}, {{"mission_destroy_in_turbo_wrong_lane_offgame"}}, {"mission_destroy_vehicles"},
           {"mission_destroy_in_turbo_wrong_lane_ingame"}},
          {{E::Asia, E::USA}});
    // The postfix holds two separate texts, singular and plural, where the other missions have
    // one. The short form has room for a single text and uses the plural.
    b.Add("dm_despolice_session_medium", C::DestroyPolice, T::DestroyPolice, U::Times, {1, 1, 6},
          {{{"mission_destroy"}},
           {{"mission_police_car_single"}, {"mission_police_cars_plural"}},
           {"mission_destroy"},
           {"mission_police_cars_plural"}});
    b.Add("dm_avoid_barriers", C::AvoidBarriers, T::AvoidBarriers, U::Meters, {3000, 250, 25000},
          DriveFor("mission_avoid_barriers", "mission_avoid_barriers"), {{E::NY}});

    // The reference points at one of the namespace-level vehicles, so it does not depend on the
    // temporary list the loops run over.
    struct VehicleMission {
        std::string_view id;
        const Vehicle& vehicle;
        MissionType type;
    };
    for (const VehicleMission& m : {VehicleMission{"dm_run_with_bigfoot", kBigfoot, T::UseBigfootFor},
                                    VehicleMission{"dm_run_with_tank", kTank, T::UseTankFor},
                                    VehicleMission{"dm_run_with_firetruck", kFiretruck, T::UseFiretruckFor},
                                    VehicleMission{"dm_run_with_ufo", kUfo, T::UseUFoFor},
                                    VehicleMission{"dm_run_with_plane", kPlane, T::UsePlaneFor}}) {
        const Vehicle& v = m.vehicle;
        // For the tank, the postfix is the translation of special_vehicle_tank, a blank, then that
        // of mission_meters_with. The lock names the same car and no tiers.
        b.Add(m.id, C::UseSpecialVehicleFor, m.type, U::Meters, {600, 200, 9000},
              {{{"mission_drive_for"}}, {{v.name, "mission_meters_with"}}, {"mission_drive_for"},
               {v.name, "mission_meters_with"}},
              {{}, v.carId});
    }
    // Needs a category field because each vehicle has its own destroy category, while the run and
    // wrong-lane loops share one category across all vehicles.
    struct DestroyMission {
        std::string_view id;
        const Vehicle& vehicle;
        MissionCategory category;
        MissionType type;
    };
    for (const DestroyMission& m :
         {DestroyMission{"dm_des_with_bigfoot", kBigfoot, C::DestroyWithBigfoot, T::DestroyCarsWithBigfoot},
          DestroyMission{"dm_des_with_tank", kTank, C::DestroyWithTank, T::DestroyCarsWithTank},
          DestroyMission{"dm_des_with_ufo", kUfo, C::DestroyWithUFO, T::DestroyCarsWithUfo},
          DestroyMission{"dm_des_with_plane", kPlane, C::DestroyWithPlane, T::DestroyCarsWithPlane},
          DestroyMission{"dm_des_with_firetruck", kFiretruck, C::DestroyWithFiretruck, T::DestroyCarsWithFiretruck}}) {
        const Vehicle& v = m.vehicle;
        // The long and short verbs come from the vehicle entry: the ufo uses its abduct keys,
        // whereas tank and plane share the general destroy keys.
        b.Add(m.id, m.category, m.type, U::Times, {9, 3, 180},
              {{{v.destroyLong}}, {{v.name, "mission_vehicles_with"}}, {v.destroyShort}, {v.name, "mission_with"}},
              {{}, v.carId});
    }
    for (const VehicleMission& m :
         {VehicleMission{"dm_des_bigfoot_w_lane", kBigfoot, T::DestroyCarsInWrongLaneWithBigfoot},
          VehicleMission{"dm_des_tank_w_lane", kTank, T::DestroyCarsInWrongLaneWithTank},
          VehicleMission{"dm_des_firetruck_w_lane", kFiretruck, T::DestroyCarsInWrongLaneWithFiretruck},
          VehicleMission{"dm_des_ufo_w_lane", kUfo, T::DestroyCarsInWrongLaneWithUfo},
          VehicleMission{"dm_des_plane_w_lane", kPlane, T::DestroyCarsInWrongLaneWithPlane}}) {
        const Vehicle& v = m.vehicle;
        // Both kinds of condition are set here: the tiers Asia and USA as well as the vehicle.
        b.Add(m.id, C::DestroyCarsWithSpecialInWrongLane, m.type, U::Times, {4, 2, 120},
              {{{v.destroyLong}}, {{v.name, "mission_wrong_lane"}}, {v.destroyShort}, {v.name, "mission_wrong_lane"}},
              {{E::Asia, E::USA}, v.carId});
    }

    // Shared by all twelve combo missions. The combo number is not part of these keys; it shows
    // only in the id and the type.
    const Texts combo{{{"mission_reach_combo_prefix"}},
                      {{"mission_reach_combo_postfix"}},
                      {"mission_reach_combo_prefix"},
                      {"mission_reach_combo_postfix"}};
    for (std::int32_t n = 4; n <= 15; ++n) {
        // ReachCombo2 is 42, so combo n is 40 + n; each opens after the one before it.
        const auto type = static_cast<MissionType>(40 + n);
        // For n = 4 the type is 44 and the previous one 43; for n = 15 they are 55 and 54. The
        // casts are unchecked, so the combo enumerators must keep consecutive values.
        const auto previous = static_cast<MissionType>(40 + n - 1);
        const std::string id = "dm_reachcombo" + std::to_string(n) + "_session";
        // The id is a local string passed as a view, which works because Make copies it into the
        // definition before the iteration ends.
        b.Add(id, C::ReachCombo, type, U::Times, {1, 0, -1}, combo, {{}, CarId::None, previous});
    }
    return b.Take();
}

std::vector<Definition> MissionCatalogue::FirstTimeMissions(const Translate& translate) {
    using C = MissionCategory;
    using T = MissionType;
    using U = MissionUnit;
    // A builder of its own makes these numbers run from 1 to 4, overlapping the catalogue's, so
    // num identifies a mission only within its list. Types and categories are reused from the
    // catalogue; the ids differ by their _first ending, and none of the four has a lock.
    Builder b(translate);
    b.Add("dm_runfor_first", C::RunFor, T::DriveForMetersMedium, U::Meters, {1000, 0, -1}, kRunForFirst);
    b.Add("dm_destraff_first", C::DestroyTraffic, T::DestroyTraffic, U::Times, {10, 0, -1}, kDestroyTraffic);
    b.Add("dm_jump_first", C::Jump, T::Jump, U::Times, {2, 0, -1}, kJump);
    b.Add("dm_bonbigcoins_first", C::CollectBigCoins, T::CollectBigCoins, U::Times, {5, 0, -1}, kBigCoins);
    return b.Take();
}

}  // namespace data::detail
