/*
 * Compile-time text constants that give every sender one spelling for event names, parameter keys
 * and fixed values. A sender picks an event name and pairs keys with value texts, and nothing here
 * holds state or checks a choice. The texts are what readers of the data see, so editing one
 * splits the data into an old and a new name. The fuel table runs backwards: place 0 gives
 * "fuel_5" and place 5 gives "fuel_0". Indexes must stay below 6 for fuel and below 4 for parking
 * lots, in the order the tables are written.
 */
#pragma once

#include <array>
#include <string_view>

// The analytics vocabulary: event names, the parameter keys that several events share, currency and product
// words. The product tables are indexed as their senders index them.
class OmniataIds final {
public:
    // The constants are reached through the class name, so no object of it can be made.
    OmniataIds() = delete;

    // Events.
    static constexpr std::string_view Evt_User = "om_user";
    static constexpr std::string_view Evt_Info = "vl_info";
    static constexpr std::string_view Evt_SessionFinished = "vl_session_finished";
    // Shares the "om_" prefix with "om_user", so a filter on "vl_" passes over both.
    static constexpr std::string_view Evt_Purchase = "om_revenue";
    static constexpr std::string_view Evt_VirtualPurchase = "vl_virtual_purchase";
    static constexpr std::string_view Evt_Run = "vl_run";
    static constexpr std::string_view Evt_Tutorial = "vl_tutorial";
    static constexpr std::string_view Evt_FacebookShare = "vl_fb_share";
    static constexpr std::string_view Evt_FacebookInvite = "vl_fb_invite";
    static constexpr std::string_view Evt_FuelSent = "vl_fuel_sent";
    static constexpr std::string_view Evt_FuelReceived = "vl_fuel_received";
    static constexpr std::string_view Evt_MissionCompleted = "vl_endrun_mission";
    // Begins with the whole text of "vl_endrun_mission"; a reader that matches by prefix gets both
    // events, so compare the full name.
    static constexpr std::string_view Evt_MissionSkip = "vl_endrun_mission_skip";
    static constexpr std::string_view Evt_DailyBonus = "vl_dailybonus";
    static constexpr std::string_view Evt_SpinGame = "vl_spingame";
    static constexpr std::string_view Evt_SaveMe = "vl_save_me";
    // The event is "vl_level", while the share type for the same occasion is "level_up"; the two
    // are not interchangeable.
    static constexpr std::string_view Evt_LevelUp = "vl_level";
    static constexpr std::string_view Evt_WatchVideoAds = "vl_watch_video_ads";
    static constexpr std::string_view Evt_CarUpgrade = "vl_car_upgrade";

    // Parameter keys.
    static constexpr std::string_view Param_Coins = "coins";
    static constexpr std::string_view Param_Gems = "gems";
    static constexpr std::string_view Param_PlayerLevel = "player_level";
    static constexpr std::string_view Param_TotalPlayTime = "total_play_time";
    static constexpr std::string_view Param_GameVersion = "game_version";
    static constexpr std::string_view Param_Tier = "tier";
    // The key in the data is "total_runs", which the constant's name does not suggest; look for
    // the text, not the name.
    static constexpr std::string_view Param_MissionLast = "total_runs";
    static constexpr std::string_view Param_MissionHelperPopup = "helper_popup";
    static constexpr std::string_view Param_iOS_Idfa = "om_ios_idfa";

    // Currencies.
    static constexpr std::string_view Currency_Coins = "coins";
    // The same text as Param_Gems: the game's diamonds are called gems in the data, both as a key
    // and as a currency value.
    static constexpr std::string_view Currency_Diamonds = "gems";

    // Products.
    static constexpr std::string_view Product_ExtraSpin = "extra_spin";
    static constexpr std::string_view Product_FuelFreeze = "fuel_freeze";
    static constexpr std::string_view Product_RestoreBonusStreak = "restore_bonus_streak";
    static constexpr std::string_view Product_Type_Standard = "standard";
    static constexpr std::string_view Product_Type_Upgrade = "upgrade";
    static constexpr std::string_view Product_Type_Unlock = "unlock";
    /// By the fuel pack's place in the currency shop.
    static constexpr std::array<std::string_view, 6> Product_Fuel = {"fuel_5", "fuel_4", "fuel_3",
                                                                     "fuel_2", "fuel_1", "fuel_0"};
    /// By the garage's location index.
    static constexpr std::array<std::string_view, 4> Product_ParkingLot = {
        "parking_lot_europe", "parking_lot_oriental", "parking_lot_american", "parking_lot_muscle"};

    // Tutorial steps and share types.
    static constexpr std::string_view TutorialStep_AvoidTraffic = "1_avoid_traffic";
    // The leading digit keeps the steps in order when sorted as text. That holds up to 9: a step
    // starting with "10_" would sort ahead of "1_".
    static constexpr std::string_view TutorialStep_Slipstream = "2_slipstream";
    static constexpr std::string_view TutorialStep_Bolts = "3_bolts";
    static constexpr std::string_view TutorialStep_Trucks = "4_trucks";
    static constexpr std::string_view FacebookShare_NewCar = "new_car";
    static constexpr std::string_view FacebookShare_NewParkingLot = "new_parking_lot";
    static constexpr std::string_view FacebookShare_NewSpecialVehicle = "new_special_vehicle";
    static constexpr std::string_view FacebookShare_LevelUp = "level_up";
    static constexpr std::string_view FacebookShare_WheelPrize = "wheel_prize";
    static constexpr std::string_view FacebookShare_DistanceReached = "distance_reached";
};
