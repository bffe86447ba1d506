/*
 * Loads the embedded configuration and translation documents through a real KorvaneDataLoader and
 * asks it for the values the game looks up. The fixture builds a new world with one loader for
 * each of its tests, so a test body starts after the load and reads results at once. Look-ups are
 * checked in two ways: by the value that comes back, and by the captured log, which has to stay
 * free of warnings. Where a look-up cannot prove that an entry exists, the XML text is parsed
 * directly instead.
 */
#include "tests/data/LoaderTestSupport.h"

#include "data/EmbeddedDocuments.h"
#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "faces/GameDataTypes.h"
#include "data/KorvaneDataLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

using gamedata::CarId;

// Every translation key the game's screens, race and services ask for.
const char* const kTranslationKeys[] = {
    "acceleration", "all_time", "americanCarsTitle", "asiaCarName1", "asiaCarName2", "asiaCarName3", "asiaCarName4",
    "asiaCarName5", "beat_non_friend_score", "beat_score", "beat_your_score", "best_meters", "bigfoot", "boost",
    "booster_doublecoins_descr", "booster_doublecoins_name", "booster_doubleexp_descr", "booster_doubleexp_name",
    "booster_moreckp_descr", "booster_moreckp_name", "booster_shield_descr", "booster_shield_name",
    "booster_specialcar_descr", "booster_specialcar_name", "booster_turbo_descr", "booster_turbo_name",
    "btContinue", "btFreeCoins", "btPlay", "btVideo", "buy_car", "buy_coins", "buy_diamonds", "buy_for", "buy_fuel",
    "buy_parking_lot", "buy_with_coins_postfix", "cancel", "car", "car_unlocked", "challenge_completed",
    "checkpoint", "coin", "coins", "coins_pack", "collect", "combo", "confirm_buy_car", "country",
    "currency_bought_freeze", "currency_buy_freeze_postfix", "currency_buy_freeze_prefix", "daily_bonus_descr",
    "daily_bonus_title", "day", "description_tier_1", "description_tier_2", "description_tier_3",
    "description_tier_4", "destroy_them_all", "diamond", "diamonds", "duration", "euCarName1", "euCarName2",
    "euCarName3", "euCarName4", "euCarName5", "europeanCarsTitle", "extra_spin", "extra_spins",
    "facebook_feed_buy_car", "facebook_feed_buy_tier", "facebook_feed_share_rank", "facebook_feed_share_wheel",
    "facebook_feed_unlock_special", "facebook_login_popup_description_1", "facebook_login_popup_description_2",
    "facebook_login_popup_get", "facebook_login_popup_title", "fake_username_1", "fake_username_2",
    "fake_username_3", "feed_caption", "firetruck", "free_spin_pack", "free_video", "freeze", "friends",
    "friends_tab", "friends_title", "fuel", "fuel_freeze", "fuel_gift_description", "fuel_gift_title", "fuel_pack",
    "garage", "gems_pack", "get_boosters", "get_free_fuel", "gift_button", "global", "go", "google_store_name",
    "great_spin", "inapp_remove_ads", "invite_5_comeback", "invite_5_thanks", "invite_button", "invite_tab",
    "invite_title", "invitefriends_maxremaining", "invitefriends_reinvite", "invitefriends_reminder_payoff",
    "invitefriends_reminder_title", "item_purchased", "item_ready", "keep_running", "later", "level", "login",
    "login_facebook_notlogged_compete", "login_facebook_notlogged_diamonds", "login_facebook_notlogged_fuel",
    "login_facebook_ranking", "max_speed", "maxed", "meters", "meters_short", "mission_abduct_ufo_long",
    "mission_abduct_ufo_short", "mission_avoid_barriers", "mission_bonus_big_coins", "mission_central_lane",
    "mission_central_lane_short", "mission_checkpoint", "mission_coins", "mission_coins_short", "mission_collect",
    "mission_collect_short", "mission_completed", "mission_destroy", "mission_destroy_in_turbo_ingame",
    "mission_destroy_in_turbo_offgame", "mission_destroy_in_turbo_wrong_lane_ingame",
    "mission_destroy_in_turbo_wrong_lane_offgame", "mission_destroy_vehicles", "mission_drive_for",
    "mission_drive_through", "mission_failed", "mission_fast_lane", "mission_jump", "mission_left_lane",
    "mission_left_lane_short", "mission_meters_with", "mission_new", "mission_pass", "mission_police_car_single",
    "mission_police_cars_plural", "mission_pushaway_firetruck_long", "mission_pushaway_firetruck_short",
    "mission_reach_combo_postfix", "mission_reach_combo_prefix", "mission_right_lane", "mission_right_lane_short",
    "mission_run", "mission_smash_bigfoot_long", "mission_smash_bigfoot_short", "mission_stay_on_air",
    "mission_traffic", "mission_vehicles_with", "mission_with", "mission_wrong_lane", "monthly", "more_meters",
    "moregames", "muscleCarsTitle", "new_mission", "new_record", "news", "no", "no_FB_friends",
    "no_FB_friends_playing", "no_level", "no_spin_popup_buy_text", "no_spin_popup_text", "no_spin_popup_title",
    "not_enough_coins", "not_enough_diamonds", "not_enough_fuel", "notification_popup_button",
    "notification_popup_button_accept", "notification_popup_text1", "notification_popup_text2",
    "notification_popup_title", "num_separator", "nyCarName1", "nyCarName2", "nyCarName3", "nyCarName4",
    "nyCarName5", "ok", "one_more", "options", "or", "or_buy_for", "orientalCarsTitle", "parkinglot_unlocked",
    "plane", "plane_active", "police_destroyed", "popular_tag", "popup_amazing", "popup_free_coins_later",
    "popup_free_coins_watch_now", "popup_tutorial_beginningleft", "popup_tutorial_beginningright",
    "popup_tutorial_bolts", "popup_tutorial_end", "popup_tutorial_specialvehicles", "popup_tutorial_subtitle1",
    "popup_tutorial_subtitle2", "popup_tutorial_subtitle3", "popup_tutorial_subtitle4", "popup_tutorial_subtitle5",
    "popup_tutorial_tap", "popup_tutorial_title", "popup_tutorial_warning", "popup_tutorial_warning_title",
    "popup_unlocked_car", "popup_unlocked_special", "popup_unlocked_tier", "purchase_aborted", "purchase_failed",
    "purchase_processing", "purchase_successful", "quit_confirm", "rank_bar_player", "rank_bar_title", "ranking",
    "rate", "rate_descr", "rate_invite", "reach_lvl_tounlock", "reached", "resistance", "reward_label", "run_goal",
    "seconds",
    "seconds_short", "share", "skip", "skip_popup_text_step1", "skip_popup_text_step2", "skip_popup_title_step1",
    "skip_popup_title_step2", "skip_popup_upgrade", "special_bigfoot_long_descr", "special_bigfoot_short_descr",
    "special_bottom_descr", "special_btn", "special_firetruck_long_descr", "special_firetruck_short_descr",
    "special_mission", "special_plane_long_descr", "special_plane_short_descr", "special_tank_long_descr",
    "special_tank_short_descr", "special_ufo_long_descr", "special_ufo_short_descr", "special_vehicle_bigfoot",
    "special_vehicle_firetruck", "special_vehicle_plane", "special_vehicle_tank", "special_vehicle_ufo",
    "special_vehicles", "spin", "spin_and_win", "still", "streak_bonus_buy_text1", "streak_bonus_buy_text2",
    "streak_bonus_buy_text3", "streak_bonus_description", "streak_bonus_title", "tank", "tap_to_cannon",
    "tap_to_shoot", "tier_unlocked", "tiers_btn", "time_extended", "time_saved", "timeout", "times", "tips_tip1",
    "tips_tip10", "tips_tip11", "tips_tip12", "tips_tip2", "tips_tip3", "tips_tip4", "tips_tip5", "tips_tip6",
    "tips_tip7", "tips_tip8", "tips_tip9", "today", "trucks_advise", "turbo_speed", "tutorial", "two_more", "ufo",
    "ufo_active", "unlock_specials_prefix", "unlock_tier_postfix", "unlock_tier_prefix", "usaCarName1",
    "usaCarName2", "usaCarName3", "usaCarName4", "usaCarName5", "version", "watch_video", "web_back",
    "web_help_back", "web_help_bolttext", "web_help_collectbolts", "web_help_directions", "web_help_slipstream",
    "web_help_slipstreamtext", "web_help_trucks", "web_help_truckstext", "web_highscores_description",
    "web_highscores_title", "web_mobilepromo_tag", "web_restart_game", "web_skip_saveme", "weekly", "xp_postfix",
    "yes", "you_already_have", "you_bought", "you_know", "you_win", "your_meters",
};

// Member order matters here. The log capture and the folder are built before the world, so they
// are in place when SetUp makes the loader, and they are destroyed after it, so the loader still
// has both while the world is torn down.
class EmbeddedDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The time source is switched before the component exists, so nothing the loader does
        // while waking runs on the default clock.
        world.GetTime().UseManualSource();
        // No test steps the world afterwards, so the tests depend on the load being complete when
        // AddComponent returns.
        world.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>();
        // The pointer is fetched through Instance() and not from AddComponent, which also proves
        // that the new component registered itself as the one the game will find.
        loader = KorvaneDataLoader::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // loader without checking it again.
        ASSERT_NE(loader, nullptr);
    }

    engine::LogCapture log;
    loadertest::TempDataFolder folder;
    engine::World world;
    // Borrowed from the object created in the world; the fixture never deletes it.
    KorvaneDataLoader* loader = nullptr;
};

// Checks that a physics entry has both ends of its range and that neither is NaN. The size check
// has to be fatal because the next line reads elements 0 and 1. ASSERT leaves just this helper, so
// the calling test goes on to its next range, and the label tells which tag failed.
void ExpectRange(const std::vector<float>& range, const char* what) {
    ASSERT_GE(range.size(), 2u) << what;
    EXPECT_FALSE(std::isnan(range[0]) || std::isnan(range[1])) << what;
}

// Covers the state right after SetUp: loaded, no longer parsing, and nothing logged at warning
// level or above it.
TEST_F(EmbeddedDocumentsTest, LoadWithoutAWarning) {
    EXPECT_TRUE(loader->DataIsLoaded());
    EXPECT_FALSE(loader->DataParsing());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // This message is expected although the warning and error counts are zero, so it has to be
    // logged at another level. Raising it to a warning would break the two checks above and the
    // warning counts in the other tests.
    EXPECT_TRUE(log.Has("Configuration not found!"));
    // Compares the first character only, so the rest of the text may change freely. An empty
    // document gives an empty substring and fails here without throwing.
    EXPECT_EQ(EmbeddedDocuments::VersionsTxt().substr(0, 1), "4");
}

// Every keyed look-up the race, the vehicles, the progression and the screens make finds its value.
TEST_F(EmbeddedDocumentsTest, EveryGetterTheGameUsesFindsItsValue) {
    const KorvaneDataLoader& l = *loader;
    // Walks the enum by number, both ends included, so the car ids from Car_1_europe to
    // Car_5_muscle have to stay contiguous. A car added after Car_5_muscle is not visited until
    // the upper end is moved.
    for (int id = static_cast<int>(CarId::Car_1_europe); id <= static_cast<int>(CarId::Car_5_muscle); ++id) {
        const auto carId = static_cast<CarId>(id);
        // Player data is keyed by id but upgrade multipliers are keyed by name, so a car has to
        // appear in both tables under matching keys.
        const std::string name(gamedata::NameOf(carId));
        const PlayerExternalData& car = l.GetPlayerData(carId);
        // Equal values pass, so a car whose acceleration has no room to grow is allowed.
        EXPECT_LE(car.minAcceleration, car.maxAcceleration) << name;
        EXPECT_LE(car.maxTurboSpeed, 10) << name;
        // Strictly above 1, because a factor of exactly 1 would leave the acceleration as it was.
        EXPECT_GT(l.GetCarUpgradeMultiplierData(name).acceleration_mult, 1.0f) << name;
    }
    EXPECT_FALSE(l.GetPlayerData(CarId::Car_1_europe).locked);  // the first car is the player's from the start
    // Count ends the loop, so a booster type added before it is checked without any change here
    // and needs a price in the document.
    for (int type = 0; type < static_cast<int>(gamedata::BoosterType::Count); ++type) {
        EXPECT_GT(l.GetBoostPrice(static_cast<gamedata::BoosterType>(type)), 0.0f) << type;
    }
    // Elements 0 and 2 have to be positive for each button type. Element 1 is left unchecked, so
    // the document may hold zero there.
    for (const auto type : {gamedata::SaveMeButtonType::HelpingHand, gamedata::SaveMeButtonType::ThirdBolt,
                            gamedata::SaveMeButtonType::Time}) {
        EXPECT_GT(l.GetSaveMeData(type)[0], 0.0f);
        EXPECT_GT(l.GetSaveMeData(type)[2], 0.0f);
    }
    EXPECT_FALSE(l.GetSaveMeCost().empty());
    EXPECT_GT(l.GetSaveMeDuration(), 0.0f);
    for (const char* level : {"cheap", "medium", "rich"}) {
        // The entry list is found by level name, the quantity and percentage by number. The first
        // letter maps one to the other: 'c' gives 0, 'm' gives 1, and "rich" falls through to 2.
        const int index = level[0] == 'c' ? 0 : level[0] == 'm' ? 1 : 2;
        // A level needs at least as many entries as its quantity asks for; more are fine. The cast
        // keeps the comparison between signed numbers, since size() is unsigned.
        EXPECT_GE(static_cast<int>(l.GetWheelData(level).size()), l.GetWheelDataQuantities(index)) << level;
        EXPECT_GE(l.GetWheelDataPercentage(index), 0.0f);
    }
    // The three quantities together have to make exactly 8: a split of 4, 3 and 1 passes, while 4,
    // 3 and 2 gives 9 and fails. Changing one level in the document means changing another to
    // match.
    EXPECT_EQ(l.GetWheelDataQuantities(0) + l.GetWheelDataQuantities(1) + l.GetWheelDataQuantities(2), 8);
    EXPECT_GT(l.GetExtraSpinData()[1], 0);
    EXPECT_EQ(l.GetActiveDailyBonusesNumber(), 5);
    // Bonus ids count from 0, so the five active days are ids 0 to 4. A quantity of zero is
    // accepted; a negative one is not.
    for (int day = 0; day < 5; ++day) {
        EXPECT_GE(l.GetBonusDataById(day).quantity, 0) << day;
    }
    // Id 4 is the last of the five days, and it has to offer a list of rewards to choose from.
    EXPECT_FALSE(l.GetBonusDataById(4).misteryRewards.empty());
    for (const char* tag : {"player", "special_vehicles"}) {
        const auto& physics = l.GetPlayerPhysicData(tag);
        ExpectRange(physics.acceleration, tag);
        ExpectRange(physics.maxSpeed, tag);
        ExpectRange(physics.resistance, tag);
        ExpectRange(physics.turboSpeed, tag);
        // The limit has to lie strictly above the upper end of the speed range, so a limit equal
        // to maxSpeed[1] fails.
        EXPECT_GT(physics.limitMaxSpeed, physics.maxSpeed[1]) << tag;
    }
    EXPECT_GT(l.GetOpponentPhysicData("opponent").maxSpeed, 0.0f);
    for (const char* type : {"init", "limit", "increment"}) {
        // Each group names its keys with its own prefix. "init" and "increment" share their first
        // letter, so the third decides: 'i' gives no prefix, 'c' gives "delta_". "limit" gives
        // "max_", so its first look-up is "max_start_min_spawn_distance".
        const char* prefix = type[0] == 'i' && type[2] == 'i' ? "" : type[0] == 'l' ? "max_" : "delta_";
        for (const char* key : {"start_min_spawn_distance", "start_max_spawn_distance", "end_min_spawn_distance",
                                "end_max_spawn_distance"}) {
            EXPECT_GT(l.GetTrafficData(type, std::string(prefix) + key), 0.0f) << type << key;
        }
    }
    // Power-ups use the same four distance keys as the traffic but without a prefix, which makes 6
    // times 4 look-ups.
    for (const char* bonus : {"BonusTurbo", "BonusTime", "BonusMoney", "BonusMagnet", "BonusShield", "BonusMoneyBig"}) {
        for (const char* key : {"start_min_spawn_distance", "start_max_spawn_distance", "end_min_spawn_distance",
                                "end_max_spawn_distance"}) {
            EXPECT_GT(l.GetPowerUpsData(bonus, key), 0.0f) << bonus << key;
        }
    }
    // Both tables hold a pair for each wave, and the second number has to be strictly larger than
    // the first. A pair of equal numbers fails.
    for (const char* wave : {"one", "two", "three"}) {
        EXPECT_GT(l.GetPoliceData(wave)[1], l.GetPoliceData(wave)[0]) << wave;
        EXPECT_GT(l.GetHelicopterData(wave)[1], l.GetHelicopterData(wave)[0]) << wave;
    }
    // The overload without a wave name reads separate helicopter values, so the loop above does
    // not cover it.
    EXPECT_GT(l.GetHelicopterData()[0], 0.0f);
    for (const char* key : {"min_duration", "max_duration", "min_distance", "max_distance"}) {
        EXPECT_GT(l.GetRoadworksData(key), 0.0f) << key;
    }
    for (const char* key : {"min_duration", "max_duration", "min_hole_duration", "max_hole_duration"}) {
        EXPECT_GT(l.GetCentralMudData(key), 0.0f) << key;
    }
    for (const char* key : {"duration", "distance", "wait_for_activation", "acceleration", "deltaSpeed"}) {
        // Presence is asked for separately, so a failure shows whether the key is missing or is
        // there with a value that is not positive.
        EXPECT_TRUE(l.HasSlipstreamData(key)) << key;
        EXPECT_GT(l.GetSlipstreamData(key), 0.0f) << key;
    }
    EXPECT_TRUE(l.SlipstreamAdvancedDataValid());
    // The two lists belong together by position, so an entry added to one needs a partner in the
    // other. Equal sizes keep an index taken from one list valid in the other.
    EXPECT_EQ(l.GetSlipstreamAdvancedData("acceleration_list").size(),
              l.GetSlipstreamAdvancedData("deltaSpeed_list").size());
    for (const char* key : {"duration", "delta_time", "boost_duration", "force_spawn_counter"}) {
        EXPECT_GT(l.GetSpecialCarData(key), 0.0f) << key;
    }
    // The translation keys name five special vehicles: bigfoot, firetruck, plane, tank and ufo.
    // The price and upgrade tables have to keep the same count.
    EXPECT_EQ(l.GetSpecialCarsPriceData().size(), 5u);
    EXPECT_EQ(l.GetSpecialCarsUpgradeData().size(), 5u);
    for (const char* key : {"init_time", "decrease_time", "min_time"}) {
        EXPECT_GT(l.GetCheckpointData(key), 0.0f) << key;
    }
    EXPECT_FALSE(l.GetCheckpointTimes().empty());
    EXPECT_GT(l.GetCheckpointDistance(), 0);
    // The second argument is the value to fall back on. With -1 there, a missing key cannot pass
    // the check for a positive number; the same holds for the look-ups with a -1 further down.
    for (const char* key : {"base_value", "increase_per_level", "meters_multiplier", "diamonds", "diamond_perc"}) {
        EXPECT_GT(l.GetMissionsRewardData(key, -1.0f), 0.0f) << key;
    }
    for (const char* key : {"helicopter_distance_multiplier", "police_distance_multiplier"}) {
        EXPECT_GT(l.GetMissionsModificationsData(key, -1.0f), 0.0f) << key;
    }
    for (const char* key : {"first_time", "shown_every", "diamonds_to_skip_multiplier"}) {
        EXPECT_GT(l.GetSkipPopupData(key, -1), 0) << key;
    }
    for (const char* key : {"first_time", "increase", "increase_every_levels"}) {
        EXPECT_GT(l.GetLevelUpRewardData(key, -1), 0) << key;
    }
    // Keys are matched letter by letter, so the spelling used here has to stay the same as in the
    // document. Changing it on one side alone makes the look-up miss.
    for (const char* key : {"level_interval", "gems_quantitiy_init", "gems_quantitiy_mult", "coins_quantitiy_init",
                            "coins_quantitiy_mult", "fuel_quantitiy_init", "fuel_quantitiy_mult",
                            "spins_quantitiy_init", "spins_quantitiy_mult"}) {
        EXPECT_GT(l.GetConsumableBonusesData(key, -1.0f), 0.0f) << key;
    }
    for (const char* key : {"days", "minutes", "friends"}) {
        EXPECT_GT(l.GetFacebookLoggedPopupData(key), 0.0f) << key;
    }
    for (const auto type : {gamedata::ShopPopupTypes::Money, gamedata::ShopPopupTypes::Diamonds,
                            gamedata::ShopPopupTypes::Fuel, gamedata::ShopPopupTypes::FuelFreeze}) {
        EXPECT_EQ(l.GetShopData(type).size(), 6u);  // the shop has six cards
        // The entry carries its own type, so this catches a look-up that returns the offer of
        // another shop page.
        EXPECT_EQ(l.GetOffersData(type).type, type);
    }
    // The ids run from purchase_diamonds_0 to purchase_diamonds_5, one for each of the six cards
    // on the diamonds page.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(l.IsInappPriceAvailable("purchase_diamonds_" + std::to_string(i)));
    }
    // Without this check an empty bonus list would pass, because the loop below would simply not
    // run.
    EXPECT_GE(l.GetLevelBonusCount(), 1);
    for (int i = 0; i < l.GetLevelBonusCount(); ++i) {
        EXPECT_NE(l.GetLevelBonus(i).type, gamedata::ConsumableType::None);
    }
    // The player's record needs four prices and four unlock levels; the economy needs its averages.
    EXPECT_EQ(l.GetTiersCount(), 4);
    EXPECT_GE(l.GetTiersPrices().size(), 4u);
    EXPECT_GE(l.GetTiersPlayerLevelThreshold().size(), 4u);
    // Currencies and prices are paired by position. The price list may hold more than four
    // entries, but then the currency list has to grow with it.
    EXPECT_EQ(l.GetTiersCurrencies().size(), l.GetTiersPrices().size());
    EXPECT_GE(l.GetTiersBuyFor().size(), 4u);
    EXPECT_GE(l.GetTiersComingSoon().size(), 4u);
    // TheSecondCarIsAFewRunsAway divides by this average, so the document has to keep it above
    // zero.
    EXPECT_GT(l.GetAvgCoinsForRun(), 0);
    EXPECT_GT(l.GetAvgXPForRun(), 0);
    EXPECT_GT(l.GetMaxPlayerLevel(), 0);
    EXPECT_GT(l.GetTurboDuration(), 0.0f);
    EXPECT_GT(l.GetSlipStreamFromTruckDuration(), 0.0f);
    EXPECT_GT(l.GetFuelSingleRefillTime(), 0.0f);
    EXPECT_GT(l.GetFuelFreezeTime(), 0.0f);
    // Has to remain the last check of this test, since it covers the look-ups above it, including
    // those whose fallback value would happen to pass.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);  // not one look-up missed
}

// A player can buy the second car after a few runs: prices follow the average coins a run earns.
TEST_F(EmbeddedDocumentsTest, TheSecondCarIsAFewRunsAway) {
    const PlayerExternalData& second = loader->GetPlayerData(CarId::Car_2_europe);
    // The price has to be in the first currency, or subtracting the initial coins from it below
    // would mix two currencies.
    EXPECT_EQ(second.buyCurrency, gamedata::CurrencyType::FirstCurrency);
    // Integer division drops the started run. With a price of 1100, 100 initial coins and 300
    // coins a run, 1000 / 300 gives 3 although a fourth run is needed. The bounds below therefore
    // accept anything from 2 up to just under 6 runs' worth of coins.
    const int runs = (second.buyCost - loader->GetInitialCoins()) / loader->GetAvgCoinsForRun();
    EXPECT_GE(runs, 2);
    EXPECT_LE(runs, 5);
}

// Goes through the document entry by entry for English, then checks through the loader how the two
// kinds of gaps are filled: a missing key in a known language and an unknown language.
TEST_F(EmbeddedDocumentsTest, EnglishHasEveryKeyAndTheSecondLanguageFallsBackToKeys) {
    // Read the document itself: a text may equal its key ("coins"), so look-ups cannot tell.
    const auto tree = XOL::XML::XMLReader::read(EmbeddedDocuments::TranslationsXml());
    ASSERT_NE(tree, nullptr);
    // Has to be fatal and come first, because front() on an empty list is undefined.
    ASSERT_FALSE(tree->children().empty());
    // Points into the parsed tree and owns nothing, so it is usable only as long as the tree is
    // alive.
    const XOL::XML::XMLNode* english = nullptr;
    for (const XOL::XML::XMLNode* language : tree->children().front()->children()) {
        // The languages are the children of the first node below the one the reader returns. The
        // loop does not stop at a match, so if two had the id "en", the last would be used.
        if (language->GetAttributeAsString("id") == "en") {
            english = language;
        }
    }
    ASSERT_NE(english, nullptr);
    for (const char* key : kTranslationKeys) {
        const XOL::XML::XMLNode* text = english->Item(key);
        // Fatal because the next lines dereference the entry. The first missing key therefore ends
        // the test, and its name is in the message.
        ASSERT_NE(text, nullptr) << key;
        EXPECT_FALSE(text->cdata().empty()) << key;
        // The entry has to be a leaf: a nested element would mean markup inside the text, not
        // plain words.
        EXPECT_TRUE(text->children().empty()) << key;
    }
    // The partial table shows its own texts and, for keys it lacks, the key itself.
    const std::string englishTip = loader->GetLocaleStringWithLocale("en", "tips_tip1");
    // Shows that "la" has a table of its own and is not simply answered from the English one.
    EXPECT_NE(loader->GetLocaleStringWithLocale("la", "checkpoint"),
              loader->GetLocaleStringWithLocale("en", "checkpoint"));
    // A known language that lacks a key answers with the key itself and does not borrow the
    // English text.
    EXPECT_EQ(loader->GetLocaleStringWithLocale("la", "tips_tip1"), "tips_tip1");
    // A language id that does not exist is handled differently: the whole look-up goes to English.
    EXPECT_EQ(loader->GetLocaleStringWithLocale("xx", "tips_tip1"), englishTip);
    // Both fallbacks were taken just above, so this also fixes that neither of them logs a
    // warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace

// The shipped documents pass the check a download must pass before it is kept.
TEST(EmbeddedDocumentsWholeTest, ReadToTheirEnd) {
    // Works on the raw texts without a world or a loader, so a failure here points to the document
    // or the reader and not to how the values are used.
    for (const std::string_view text : {EmbeddedDocuments::ConfigXml(), EmbeddedDocuments::TranslationsXml()}) {
        std::string problem;
        // The reader fills in the problem text during the call. GoogleTest builds the message
        // after the comparison has failed, so the reason is already there when it is printed.
        EXPECT_NE(XOL::XML::XMLReader::readWhole(text, problem), nullptr) << problem;
    }
}
