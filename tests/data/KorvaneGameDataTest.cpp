/*
 * Feeds small game-data documents to the configuration parser and checks what the loader's getters
 * answer afterwards. Each table entry gives the children of the root, whether reading should reach
 * the end, and a callback with the expected values. The parameterised test wraps the body in a
 * root, parses it with a new loader in a new world, compares the outcome with the log, and then
 * runs the callback even when the parse failed. That is how the table fixes both the values read
 * and what survives an error. A separate test asks a loader that has read an empty root for absent
 * keys and counts the warnings.
 */
#include "tests/data/LoaderTestSupport.h"

#include "faces/GameDataTypes.h"
#include "data/KorvaneDataLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using gamedata::BoosterType;
using gamedata::CarId;
using gamedata::CurrencyType;
using gamedata::ShopPopupTypes;

// One small game-data document, whether it reads to the end, and what the getters answer afterwards.
struct DocumentCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there: no spaces or hyphens.
    const char* name;
    // May hold several sections, the same section twice or loose text between them. The test adds
    // the root itself, so a body must not bring one.
    std::string body;  // the root's children
    // Sets three expectations at once: the parser's return value, DataIsLoaded, and whether a
    // warning was logged.
    bool parses;
    // Also runs after a failed parse, to check what was kept from before the error. A case with
    // nothing to check passes an empty lambda, because calling a std::function without a target
    // throws.
    std::function<void(const KorvaneDataLoader&)> check;
};

// The order of the members matters: the log capture is built first, so it is listening before the
// world exists, and the world is destroyed first, while the folder and the capture are still
// there.
class GameDataDocumentTest : public ::testing::TestWithParam<DocumentCase> {
protected:
    void SetUp() override { world.GetTime().UseManualSource(); }

    // The component is created inside the fixture's world, so the reference must not be used once
    // that world is gone.
    KorvaneDataLoader& NewLoader() { return world.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>(); }

    engine::LogCapture log;
    loadertest::TempDataFolder folder;
    engine::World world;
};

TEST_P(GameDataDocumentTest, ReadsAsTheDocumentRulesSay) {
    const DocumentCase& c = GetParam();
    KorvaneDataLoader& loader = NewLoader();
    // The body is pasted in as raw text with nothing escaped, so a case can also hold XML that is
    // not well-formed, such as an attribute given twice.
    const bool parsed = loader.ParseConfigXML("<config version=\"3\">\n" + c.body + "\n</config>\n", false);
    EXPECT_EQ(parsed, c.parses);
    EXPECT_EQ(loader.DataIsLoaded(), c.parses);
    // Works in both directions: a document that reads to the end must log no warning at all, and
    // one that stops must log at least one. Tolerated oddities in a passing case, such as unknown
    // elements, therefore have to stay silent too.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, !c.parses);  // one line says where the reading stopped
    c.check(loader);
}

// Builds one car element in which the eight limits all differ (1 to 4 for the minima, 6 to 9 for
// the maxima), so a value read into the wrong field shows up. The extra text lands inside the same
// tag and must start with a space. Naming an attribute already written here makes the XML
// malformed, which the repeated-attribute case relies on.
std::string Car(const std::string& id, const std::string& extra = {}) {
    return "<car id=\"" + id +
           "\" min_acceleration=\"1\" max_acceleration=\"6\" min_speed=\"2\" max_speed=\"7\" min_resistance=\"3\""
           " max_resistance=\"8\" min_turbospeed=\"4\" max_turbospeed=\"9\" buyCost=\"2500\"" +
           extra + "/>";
}

// Each entry runs as a test of its own with a new world and loader, so no case sees values left by
// another. A new case needs only a new entry here.
const std::vector<DocumentCase> kCases = {
    {"CarEntry",
     "<cars>\n" + Car("Car_2_europe") + "\n</cars>", true,
     [](const KorvaneDataLoader& l) {
         const PlayerExternalData& car = l.GetPlayerData(CarId::Car_2_europe);
         EXPECT_EQ(car.minAcceleration, 1);
         EXPECT_EQ(car.maxAcceleration, 6);
         // This field is filled from min_speed, which is 2 in the helper's text.
         EXPECT_EQ(car.minMaxSpeed, 2);
         EXPECT_EQ(car.maxTurboSpeed, 9);
         EXPECT_EQ(car.buyCost, 2500);
         // No attribute sets this directly. The cost of 2500 makes the car locked, while the car
         // that costs 0 further down comes out unlocked.
         EXPECT_TRUE(car.locked);
         EXPECT_EQ(car.lockedByDaily, 0);
         // An absent level or alternative cost reads as -1, which keeps it apart from a real 0. An
         // absent lockedByDaily reads as plain 0.
         EXPECT_EQ(car.unlockAtLevel, -1);
         EXPECT_EQ(car.alternativeCost, -1);
         EXPECT_EQ(car.buyCurrency, CurrencyType::SecondCurrency);  // no currencyBuyType: diamonds
         EXPECT_EQ(car.alternativeBuyCurrency, CurrencyType::FirstCurrency);
         EXPECT_EQ(car.upgradeCurrency, CurrencyType::FirstCurrency);
     }},
    {"RepeatedAttributeMakesNoDocument", "<cars>\n" + Car("Car_1_europe", " buyCost=\"0\"") + "\n</cars>", false,
     [](const KorvaneDataLoader& l) { EXPECT_EQ(l.GetTiersCount(), -1); }},
    {"CarCurrencyNames",
     "<cars>\n" + Car("Car_1_europe", " currencyBuyType=\"Coins\"") + "\n" +
         Car("Car_2_europe", " currencyBuyType=\"coins\" alternativeCurrencyType=\"diamonds\" alternativeCost=\"7\"") +
         "\n</cars>",
     true,
     [](const KorvaneDataLoader& l) {
         // Currency names are case-sensitive, and one that is not recognised falls back to the
         // same currency as a missing attribute. It does not stop the document, whereas an unknown
         // car id does.
         EXPECT_EQ(l.GetPlayerData(CarId::Car_1_europe).buyCurrency, CurrencyType::SecondCurrency);  // "Coins"
         EXPECT_EQ(l.GetPlayerData(CarId::Car_2_europe).buyCurrency, CurrencyType::FirstCurrency);
         // The fallback for this field is the first currency, so getting the second one proves
         // that the attribute was read.
         EXPECT_EQ(l.GetPlayerData(CarId::Car_2_europe).alternativeBuyCurrency, CurrencyType::SecondCurrency);
         EXPECT_EQ(l.GetPlayerData(CarId::Car_2_europe).alternativeCost, 7);
     }},
    {"FreeCarIsNotLocked",
     "<cars>\n<car id=\"Car_1_europe\" min_acceleration=\"0\" max_acceleration=\"5\" min_speed=\"0\" max_speed=\"5\""
     " min_resistance=\"0\" max_resistance=\"5\" min_turbospeed=\"0\" max_turbospeed=\"5\" buyCost=\"0\""
     " unlock_xp_level=\"4\" lockedByDaily=\"1\"/>\n</cars>",
     true,
     [](const KorvaneDataLoader& l) {
         // The cost of 0 alone decides this: the level of 4 and the daily lock of 1 are stored
         // beside it but do not lock the car.
         EXPECT_FALSE(l.GetPlayerData(CarId::Car_1_europe).locked);
         EXPECT_EQ(l.GetPlayerData(CarId::Car_1_europe).unlockAtLevel, 4);
         EXPECT_EQ(l.GetPlayerData(CarId::Car_1_europe).lockedByDaily, 1);
     }},
    {"RepeatedCarStopsAndKeepsWhatCameBefore",
     "<general>\n<tiers_count value=\"6\"/>\n</general>\n<cars>\n" + Car("Tank") + "\n" + Car("Tank") +
         "\n</cars>\n<general>\n<max_player_level value=\"9\"/>\n</general>",
     false,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetTiersCount(), 6);
         // The second entry with the same id ends the reading, and the first stays in the table
         // with its values.
         EXPECT_EQ(l.GetPlayerData(CarId::Tank).buyCost, 2500);
         EXPECT_EQ(l.GetMaxPlayerLevel(), -1);  // after the error nothing is read
         // A failed read leaves this flag set while DataIsLoaded answers false, so the flag alone
         // does not mean that a read is still under way.
         EXPECT_TRUE(l.DataParsing());
     }},
    {"CarsOfTwoSectionsAddUp",
     "<cars>\n" + Car("Car_1_muscle") + "\n</cars>\n<cars>\n" + Car("Car_2_muscle") + "\n</cars>", true,
     [](const KorvaneDataLoader& l) {
         // Repeated sections have no common rule. Cars are added to the same table, a second
         // power_ups section starts a new one, and a second wheel section is an error.
         EXPECT_EQ(l.GetPlayerData(CarId::Car_1_muscle).buyCost, 2500);
         EXPECT_EQ(l.GetPlayerData(CarId::Car_2_muscle).buyCost, 2500);
     }},
    {"MissingRequiredAttribute", "<cars>\n<car id=\"Car_1_europe\" min_acceleration=\"1\"/>\n</cars>", false,
     [](const KorvaneDataLoader&) {}},
    {"MalformedRequiredInteger", "<cars>\n" + Car("Car_1_europe", " lockedByDaily=\"1.5\"") + "\n</cars>", false,
     [](const KorvaneDataLoader&) {}},
    {"UnknownCarName", "<cars>\n" + Car("Car_6_europe") + "\n</cars>", false, [](const KorvaneDataLoader&) {}},
    {"EnumerationNamesAreCaseSensitive", "<boosts>\n<turbo value=\"1\"/>\n</boosts>", false,
     [](const KorvaneDataLoader&) {}},
    {"CarUpgrades",
     "<cars_update>\n<car id=\"Car_1_europe\" acceleration=\"1.5\" max_speed=\"1.25\" resistance=\"2\""
     " turbo_speed=\"3\" discount=\"10\"/>\n<car id=\"Car_2_europe\" acceleration=\"1\"/>\n</cars_update>",
     true,
     [](const KorvaneDataLoader& l) {
         const auto first = l.GetCarUpgradeMultiplierData("Car_1_europe");
         EXPECT_FLOAT_EQ(first.acceleration_mult, 1.5f);
         EXPECT_FLOAT_EQ(first.maxSpeed_mult, 1.25f);
         EXPECT_FLOAT_EQ(first.resistance_mult, 2.0f);
         EXPECT_FLOAT_EQ(first.turbo_speed_mult, 3.0f);
         EXPECT_FLOAT_EQ(l.GetCarsUpgradesDiscount("Car_1_europe"), 10.0f);
         // A missing discount reads as 0, unlike the missing multipliers of the same element,
         // which read as NaN.
         EXPECT_FLOAT_EQ(l.GetCarsUpgradesDiscount("Car_2_europe"), 0.0f);
         // NaN marks a float attribute that its element did not give. It compares unequal to
         // everything, itself included, so it has to be tested with isnan, and it spreads through
         // any arithmetic done with it.
         EXPECT_TRUE(std::isnan(l.GetCarUpgradeMultiplierData("Car_2_europe").turbo_speed_mult));  // bare
     }},
    {"Shops",
     "<shop>\n<coins show_perc=\"1\">\n<p quantity=\"100\" price=\"5\"/>\n<p quantity=\"300\" price=\"9\"/>\n"
     "</coins>\n<fuel show_perc=\"0\">\n<p quantity=\"3\" price=\"2\"/>\n</fuel>\n<diamonds show_perc=\"0\"/>\n"
     "<gems show_perc=\"0\">\n<p price=\"1\"/>\n</gems>\n</shop>",
     true,
     [](const KorvaneDataLoader& l) {
         // The Money type is served by the coins element. The gems element in the same section has
         // a pack without a quantity, and that does not stop the reading.
         const auto& coins = l.GetShopData(ShopPopupTypes::Money);
         ASSERT_EQ(coins.size(), 2u);
         EXPECT_EQ(coins[1].quantity, 300);
         EXPECT_EQ(coins[1].price, 9);
         EXPECT_EQ(l.GetShopData(ShopPopupTypes::FuelFreeze).size(), 1u);  // any other type: the fuel shop
         EXPECT_TRUE(l.GetShowShopPerc(ShopPopupTypes::Money));
         // The fuel shop has a pack, so its show_perc of 0 takes effect. The diamonds shop also
         // says 0 but has no pack, and its answer stays true.
         EXPECT_FALSE(l.GetShowShopPerc(ShopPopupTypes::Fuel));
         EXPECT_TRUE(l.GetShowShopPerc(ShopPopupTypes::Diamonds));  // a shop without packs keeps its flag
         EXPECT_TRUE(l.GetShowShopPerc(ShopPopupTypes::None));
     }},
    {"InappsAndSpecials",
     "<inapps>\n<i product_id=\"gem1\" price=\"0.99\"/>\n</inapps>\n<specials>\n<Money>\n<popular id=\"2\"/>\n"
     "<best id=\"5\"/>\n<popular id=\"3\"/>\n</Money>\n</specials>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_TRUE(l.IsInappPriceAvailable("gem1"));
         EXPECT_FLOAT_EQ(l.GetInappPriceInDollars("gem1"), 0.99f);
         EXPECT_FALSE(l.IsInappPriceAvailable("gem2"));
         // An unknown product answers 0 just as a free one would, so IsInappPriceAvailable is the
         // way to tell them apart.
         EXPECT_EQ(l.GetInappPriceInDollars("gem2"), 0.0f);
         // The element name picks the list and document order is kept within it: 2 and 3 end up
         // together although the best offer 5 stands between them.
         EXPECT_EQ(l.GetOffersData(ShopPopupTypes::Money).specialOffers, (std::vector<std::int32_t>{2, 3}));
         EXPECT_EQ(l.GetOffersData(ShopPopupTypes::Money).bestOffers, (std::vector<std::int32_t>{5}));
         EXPECT_EQ(l.GetOffersData(ShopPopupTypes::Money).type, ShopPopupTypes::Money);
     }},
    {"BoostValueWinsOverMultiplier",
     "<boosts>\n<DoubleCoins value=\"5\" multiplier=\"9\"/>\n<Turbo multiplier=\"0.5\"/>\n<Shield/>\n</boosts>", true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetBoostPrice(BoosterType::DoubleCoins), 5.0f);
         // The multiplier counts only when there is no value attribute. With both present, as in
         // the entry before, the 5 is used and the 9 is ignored.
         EXPECT_FLOAT_EQ(l.GetBoostPrice(BoosterType::Turbo), 0.5f);
         // The entry exists but carries no number, hence NaN. A boost that is absent altogether
         // answers 0 with a warning, as the look-up test at the end shows.
         EXPECT_TRUE(std::isnan(l.GetBoostPrice(BoosterType::Shield)));
     }},
    {"SpecialVehicles",
     "<special_cars>\n<General duration=\"10\"/>\n<a unlock_xp_level=\"0\" price=\"0\" multiplier=\"1.2\"/>\n"
     "<b unlock_xp_level=\"3\" price=\"40\" alternativeCost=\"800\"/>\n</special_cars>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetSpecialCarData("duration"), 10.0f);
         EXPECT_TRUE(std::isnan(l.GetSpecialCarData("delta_time")));
         // This key has a default of its own, 3, while delta_time, missing from the same element,
         // answers NaN.
         EXPECT_FLOAT_EQ(l.GetSpecialCarData("force_spawn_counter"), 3.0f);
         // The vehicle lists run in parallel in document order: index 0 is a and index 1 is b.
         // Here a, with level 0 and price 0, gives 0, and b, with level 3 and price 40, gives 1.
         EXPECT_EQ(l.GetSpecialCarsLockData(), (std::vector<std::int32_t>{0, 1}));
         EXPECT_EQ(l.GetSpecialCarsXPLevelsData(), (std::vector<std::int32_t>{0, 3}));
         EXPECT_EQ(l.GetSpecialCarsPriceData(), (std::vector<std::int32_t>{0, 40}));
         // The first vehicle has no alternative cost, yet it still takes a place, filled with -1.
         // Without that entry the 800 would move to index 0 and belong to the wrong vehicle.
         EXPECT_EQ(l.GetAlternativeSpecialCarsPriceData(), (std::vector<std::int32_t>{-1, 800}));
         EXPECT_FLOAT_EQ(l.GetSpecialCarsUpgradeData()[0], 1.2f);
     }},
    {"SaveMe",
     "<save_me>\n<Duration seconds=\"6\"/>\n<Cost diamonds=\"5, 10 ,20\"/>\n<Time multiplier=\"1.2\" upgrade=\"1\""
     " seconds=\"15\"/>\n<Other multiplier=\"x\"/>\n</save_me>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetSaveMeDuration(), 6.0f);
         // Spaces around the commas are dropped. An item left empty is not tolerated: the next
         // case ends its list with a comma and the document is refused.
         EXPECT_EQ(l.GetSaveMeCost(), (std::vector<float>{5.0f, 10.0f, 20.0f}));
         // The array order is multiplier, upgrade, seconds. The Other element is passed over
         // before its multiplier is read as a number, or its x would stop the document.
         EXPECT_EQ(l.GetSaveMeData(gamedata::SaveMeButtonType::Time), (std::array<float, 3>{1.2f, 1.0f, 15.0f}));
     }},
    {"FloatListWithTrailingComma", "<save_me>\n<Cost diamonds=\"1,2,\"/>\n</save_me>", false,
     [](const KorvaneDataLoader& l) { EXPECT_TRUE(l.GetSaveMeCost().empty()); }},
    // Every continue after a run's first is priced from this list: a document without a price is refused.
    {"ContinuePriceListWithoutAPrice", "<save_me>\n<Duration seconds=\"6\"/>\n<Cost diamonds=\"\"/>\n</save_me>", false,
     [](const KorvaneDataLoader& l) { EXPECT_TRUE(l.GetSaveMeCost().empty()); }},
    {"Wheel",
     "<wheel>\n<extra_spin quantity=\"1\" cost=\"10\"/>\n<near_win perc=\"100\"/>\n<rich perc=\"5\" quantity=\"1\">\n"
     "<p type=\"Diamond\" quantity=\"10\"/>\n<p type=\"Car\" quantity=\"1\"/>\n</rich>\n</wheel>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetExtraSpinData(), (std::array<std::int32_t, 2>{1, 10}));
         EXPECT_FLOAT_EQ(l.GetNearMissPercentage(), 100.0f);
         ASSERT_EQ(l.GetWheelData("rich").size(), 2u);
         EXPECT_EQ(l.GetWheelData("rich")[1].item, gamedata::WheelPrize::Car);
         // The level is not an attribute of the prize: it comes from the name of the element that
         // encloses it.
         EXPECT_EQ(l.GetWheelData("rich")[1].level, gamedata::WheelItem::Level::rich);
         EXPECT_TRUE(l.GetWheelData("cheap").empty());
         // Index 2 is the rich group, whose perc is 5. Indexes 0 and 1 belong to groups this
         // document leaves out, so they answer -1.
         EXPECT_FLOAT_EQ(l.GetWheelDataPercentage(2), 5.0f);
         EXPECT_FLOAT_EQ(l.GetWheelDataPercentage(0), -1.0f);  // reset when the section appears
         EXPECT_EQ(l.GetWheelDataQuantities(1), -1);
     }},
    {"SecondWheelSection", "<wheel/>\n<wheel/>", false, [](const KorvaneDataLoader&) {}},
    {"DailyBonus",
     "<daily_bonus>\n<rewards>\n<r type=\"Coin\" quantity=\"100\"/>\n</rewards>\n<recover_streak cost=\"5\"/>\n"
     "<d type=\"Fuel\" quantity=\"2\" bonusId=\"0\"/>\n<d type=\"Mistery\" bonusId=\"1\">\n<r type=\"Diamond\""
     " quantity=\"3\"/>\n</d>\n</daily_bonus>",
     true,
     [](const KorvaneDataLoader& l) {
         // Counts the d elements only; the entries under rewards are not bonuses.
         EXPECT_EQ(l.GetActiveDailyBonusesNumber(), 2);
         EXPECT_EQ(l.GetBonusDataById(0).bonusType, gamedata::DailyBonus::Fuel);
         // The r inside this bonus belongs to it alone, while the r under rewards goes into the
         // separate list checked below. The bonus itself gives no quantity, and that is accepted.
         ASSERT_EQ(l.GetBonusDataById(1).misteryRewards.size(), 1u);
         EXPECT_EQ(l.GetBonusDataById(1).misteryRewards[0].quantity, 3);
         ASSERT_EQ(l.GetDailyBonusMisteryReward().size(), 1u);
         EXPECT_EQ(l.GetRecoverStreakCost(), 5);
     }},
    {"SecondPoliceElementReplacesTheFirst",
     "<police_and_helicopter>\n<police percentage=\"30\">\n<one min_spawn_distance=\"1\"/>\n<two/>\n</police>\n"
     "<police>\n<three min_spawn_distance=\"3\" max_spawn_distance=\"4\" percentage=\"40\"/>\n</police>\n"
     "<helicopter>\n<one min_spawn_distance=\"5\" max_spawn_distance=\"6\"/>\n</helicopter>\n"
     "<general min_distance_from_checkpoint=\"150\"/>\n</police_and_helicopter>",
     true,
     [](const KorvaneDataLoader& l) {
         // The order is minimum distance, maximum distance, percentage. The helicopter arrays have
         // the two distances only.
         EXPECT_EQ(l.GetPoliceData("three"), (std::array<float, 3>{3.0f, 4.0f, 40.0f}));
         EXPECT_EQ(l.GetPoliceData("one"), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));  // gone with the first table
         // Only the table of named entries is replaced by the second police element. A percentage
         // it does not give keeps the earlier 30.
         EXPECT_FLOAT_EQ(l.GetPoliceSpawnPercentage(), 30.0f);  // the second element has none
         EXPECT_EQ(l.GetHelicopterData("one"), (std::array<float, 2>{5.0f, 6.0f}));
         EXPECT_EQ(l.GetEnemiesMinDistanceFromCheckpoint(), 150);
     }},
    {"Traffic",
     "<traffic>\n<t range=\"2\">\n<initial_values start_min_spawn_distance=\"99\"/>\n</t>\n<t>\n"
     "<initial_values start_min_spawn_distance=\"60\"/>\n<limit_values max_end_min_spawn_distance=\"28\"/>\n"
     "<increments delta_start_min_spawn_distance=\"4\"/>\n</t>\n</traffic>",
     true,
     [](const KorvaneDataLoader& l) {
         // The keys init, limit and increment stand for the elements initial_values, limit_values
         // and increments. The 99 from the entry that carries a range does not show up here; the
         // 60 from the entry without one does.
         EXPECT_FLOAT_EQ(l.GetTrafficData("init", "start_min_spawn_distance"), 60.0f);
         EXPECT_FLOAT_EQ(l.GetTrafficData("limit", "max_end_min_spawn_distance"), 28.0f);
         EXPECT_FLOAT_EQ(l.GetTrafficData("increment", "delta_start_min_spawn_distance"), 4.0f);
         EXPECT_TRUE(std::isnan(l.GetTrafficData("init", "end_max_spawn_distance")));
         // A group name the getter does not know answers -1, while a known group with a missing
         // attribute answers NaN, as in the line before.
         EXPECT_FLOAT_EQ(l.GetTrafficData("initial", "start_min_spawn_distance"), -1.0f);
     }},
    {"PowerUpsSectionIsCreatedAnew",
     "<power_ups>\n<BonusTurbo end_min_spawn_distance=\"1\"/>\n</power_ups>\n<power_ups>\n"
     "<BonusMoney end_min_spawn_distance=\"2\"/>\n</power_ups>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetPowerUpsData("BonusMoney", "end_min_spawn_distance"), 2.0f);
         EXPECT_EQ(l.GetPowerUpsData("BonusTurbo", "end_min_spawn_distance"), 0.0f);  // not in the new table
     }},
    {"ObstaclesAreIntegersGivenAsFloats",
     "<obstacles>\n<road_works min_duration=\"140\"/>\n<central_mud max_hole_duration=\"200\"/>\n</obstacles>", true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetRoadworksData("min_duration"), 140.0f);
         // These values are stored as integers, which have no NaN, so a missing attribute cannot
         // be told from a real 0.
         EXPECT_FLOAT_EQ(l.GetRoadworksData("max_distance"), 0.0f);  // bare integer
         EXPECT_FLOAT_EQ(l.GetCentralMudData("max_hole_duration"), 200.0f);
     }},
    {"Slipstream",
     "<general>\n<slipstream duration=\"1.2\" deltaSpeed=\"40\" acceleration_list=\"1,2\" deltaSpeed_list=\"3, 4\"/>"
     "\n</general>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetSlipstreamData("duration"), 1.2f);
         EXPECT_TRUE(std::isnan(l.GetSlipstreamData("distance")));
         // Tells whether the attribute was given, so a caller can ask before using a value that
         // may be NaN.
         EXPECT_TRUE(l.HasSlipstreamData("deltaSpeed"));
         EXPECT_FALSE(l.HasSlipstreamData("wait_for_activation"));
         EXPECT_TRUE(l.SlipstreamAdvancedDataValid());
         EXPECT_EQ(l.GetSlipstreamAdvancedData("acceleration_list"), (std::vector<float>{1.0f, 2.0f}));
         EXPECT_EQ(l.GetSlipstreamAdvancedData("deltaSpeed_list"), (std::vector<float>{3.0f, 4.0f}));
         // Any key other than acceleration_list gets the deltaSpeed list, so a misspelt key still
         // returns numbers.
         EXPECT_EQ(l.GetSlipstreamAdvancedData("anything"), (std::vector<float>{3.0f, 4.0f}));
     }},
    {"SecondSlipstream", "<general>\n<slipstream/>\n<slipstream/>\n</general>", false,
     [](const KorvaneDataLoader&) {}},
    {"SlipstreamListsComeInPairs", "<general>\n<slipstream acceleration_list=\"1\"/>\n</general>", false,
     [](const KorvaneDataLoader& l) { EXPECT_FALSE(l.SlipstreamAdvancedDataValid()); }},
    {"CarPhysics",
     "<car_physics>\n<player acceleration=\"12,30\" max_speed=\"200,330\" resistance=\"0.6,0.15\""
     " turbo_speed=\"380,460\" side_acceleration=\"180\" limitMaxSpeed=\"420\" speedReductionPerHit=\"1.5\"/>\n"
     "<opponent acceleration=\"10\" max_speed=\"120\"/>\n</car_physics>",
     true,
     [](const KorvaneDataLoader& l) {
         const auto& player = l.GetPlayerPhysicData("player");
         // The player's values are lists, while the opponent's are single numbers.
         EXPECT_EQ(player.maxSpeed, (std::vector<float>{200.0f, 330.0f}));
         EXPECT_FLOAT_EQ(player.limitMaxSpeed, 420.0f);
         EXPECT_FLOAT_EQ(l.GetOpponentPhysicData("opponent").maxSpeed, 120.0f);
         EXPECT_TRUE(std::isnan(l.GetOpponentPhysicData("opponent").sideAcceleration));
         // The getter answers one minus the attribute, held between 0 and 1. Here 1 - 1.5 = -0.5
         // becomes 0; in the next case 1 - (-0.2) = 1.2 becomes 1.
         EXPECT_FLOAT_EQ(l.GetPlayerSpeedReductionPerHit(), 0.0f);  // 1 - 1.5, clamped
     }},
    {"SpeedReductionBelowZero",
     "<car_physics>\n<player acceleration=\"1,2\" max_speed=\"1,2\" resistance=\"1,2\" turbo_speed=\"1,2\""
     " speedReductionPerHit=\"-0.2\"/>\n</car_physics>",
     true, [](const KorvaneDataLoader& l) { EXPECT_FLOAT_EQ(l.GetPlayerSpeedReductionPerHit(), 1.0f); }},
    {"PhysicsListMissing", "<car_physics>\n<player acceleration=\"1,2\"/>\n</car_physics>", false,
     [](const KorvaneDataLoader&) {}},
    {"GeneralDefaultsOfPresentElements",
     "<general>\n<max_player_level/>\n<visible_fuel/>\n<tiers_count/>\n<show_fps value=\"True\"/>\n"
     "<num_scores_ingame_ranks/>\n<first_fuel_gift quantity=\"3\" enabled=\"2\"/>\n<unknown_element value=\"x\"/>\n"
     "</general>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetMaxPlayerLevel(), -1);
         EXPECT_EQ(l.GetFuelVisibleInBar(), 0);  // bare: not the initial 6
         // An element that is present without its value does not keep the loader's initial number
         // but takes a default of its own. Fuel goes from 6 to 0 and the tier count from -1 to 4,
         // so adding an empty element changes the result.
         EXPECT_EQ(l.GetTiersCount(), 4);
         EXPECT_FALSE(l.GetFpsIsEnabled());  // only exactly "true"
         EXPECT_EQ(l.GetNumScoresIngameRanks(), 100);
         EXPECT_EQ(l.GetFirstFuelGift(), 3);
         // The 2 counts as off and is not an error. The quantity of 3 is stored all the same, so
         // both getters have to be asked.
         EXPECT_FALSE(l.GetFirstFuelGiftEnabled());
     }},
    {"InitialValuesWithoutTheElements", "<general/>", true,
     [](const KorvaneDataLoader& l) {
         // From here on these are the values a loader holds before any element overrides them. A
         // document that reads well can still leave -1 in place, so callers have to expect it.
         EXPECT_EQ(l.GetTiersCount(), -1);
         EXPECT_EQ(l.GetFuelVisibleInBar(), 6);
         EXPECT_FLOAT_EQ(l.GetPercentageForceSpecialVehicle(), 70.0f);
         EXPECT_FLOAT_EQ(l.GetCollisionProtectionTime(), 1.0f);
         EXPECT_EQ(l.GetPopupStoreData(), (std::array<std::int32_t, 2>{-1, -1}));
         EXPECT_EQ(l.GetFinalCameraData(), (std::array<float, 3>{0.0f, 3.0f, 1.5f}));
         EXPECT_EQ(l.GetFacebookPopupData(), (std::array<std::int32_t, 3>{1, 1, 3}));
         EXPECT_EQ(l.GetNumScoresOffgameRanks(), 50);
         EXPECT_EQ(l.GetMaxGifts(), 5);
         EXPECT_EQ(l.GetCheckpointDistance(), -1);
         EXPECT_FLOAT_EQ(l.GetPlayerSpeedReductionPerHit(), 0.5f);
         EXPECT_EQ(l.GetAndroidFlurryAdsPriority(), 0);
         EXPECT_EQ(l.GetLevelBonusCount(), 0);
         // Defaults of the keyed getters apply only while the whole element is absent.
         EXPECT_FLOAT_EQ(l.GetMissionsRewardData("diamonds", -1.0f), -1.0f);
         // With the whole element absent, the caller's own default of 5 comes back. The next case
         // has the element without this attribute and gets 0 instead.
         EXPECT_EQ(l.GetSkipPopupData("shown_every", 5), 5);
     }},
    {"KeyedDefaultsOnlyForAbsentElements",
     "<general>\n<mission_reward base_value=\"4000\"/>\n<skip_mission_popup first_time=\"1\"/>\n</general>\n"
     "<rank_bar>\n<level_up_reward first_time=\"2\"/>\n</rank_bar>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_FLOAT_EQ(l.GetMissionsRewardData("base_value", 1.0f), 4000.0f);
         EXPECT_TRUE(std::isnan(l.GetMissionsRewardData("diamonds", -1.0f)));  // present element, missing key
         // A key the getter does not know returns the caller's default even though the element is
         // present. A known key whose attribute is missing ignores that default and gives NaN.
         EXPECT_FLOAT_EQ(l.GetMissionsRewardData("not_a_key", -1.0f), -1.0f);
         EXPECT_EQ(l.GetSkipPopupData("shown_every", 5), 0);
         EXPECT_EQ(l.GetLevelUpRewardData("increase", 1), 0);
         EXPECT_FLOAT_EQ(l.GetConsumableBonusesData("level_interval", 7.0f), 7.0f);
     }},
    {"TierLists",
     "<general>\n<tiers_price value=\"0, 15000,35000\" currency=\"Coin , Diamond ,Coin\"/>\n"
     "<tiers_xp_threshold value=\"0,5\" buy_for=\"0,60\"/>\n<tiers_coming_soon value=\"0, 1 ,true\"/>\n</general>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetTiersPrices(), (std::vector<float>{0.0f, 15000.0f, 35000.0f}));
         // The names here are Coin and Diamond, not the coins and diamonds that the car entries
         // use, and the spaces around them are dropped.
         EXPECT_EQ(l.GetTiersCurrencies(), (std::vector<CurrencyType>{CurrencyType::FirstCurrency,
                                                                      CurrencyType::SecondCurrency,
                                                                      CurrencyType::FirstCurrency}));
         EXPECT_EQ(l.GetTiersBuyFor(), (std::vector<float>{0.0f, 60.0f}));
         // Only 1 counts as true here: the word true reads as false and does not stop the
         // document.
         EXPECT_EQ(l.GetTiersComingSoon(), (std::vector<bool>{false, true, false}));
     }},
    {"MissingListIsAnError", "<general>\n<tiers_price value=\"1\"/>\n</general>", false,
     [](const KorvaneDataLoader& l) { EXPECT_TRUE(l.GetTiersPrices().empty()); }},
    {"MalformedDefaultModeNumber", "<general>\n<tiers_count value=\"four\"/>\n</general>", false,
     [](const KorvaneDataLoader& l) { EXPECT_EQ(l.GetTiersCount(), -1); }},
    {"NumbersInTheInvariantFormat",
     "<general>\n<collision_protection_time value=\" 1.5e0 \"/>\n<percentage_force_special_vehicle value=\"-.5\"/>\n"
     "<turbo_duration seconds=\"+3\"/>\n</general>",
     true,
     [](const KorvaneDataLoader& l) {
         // Spaces around a number and an exponent are accepted, and the next two values add a
         // point without a digit before it and a leading plus. A comma is not a decimal point: the
         // next case is refused for it.
         EXPECT_FLOAT_EQ(l.GetCollisionProtectionTime(), 1.5f);
         EXPECT_FLOAT_EQ(l.GetPercentageForceSpecialVehicle(), -0.5f);
         EXPECT_FLOAT_EQ(l.GetTurboDuration(), 3.0f);
     }},
    {"NoCommaDecimals", "<general>\n<turbo_duration seconds=\"1,5\"/>\n</general>", false,
     [](const KorvaneDataLoader&) {}},
    {"LevelBonuses",
     "<level_bonuses>\n<b type=\"CoinsPack\" level=\"2\" quantity=\"1000\"/>\n<b type=\"Car\" level=\"4\"/>\n"
     "</level_bonuses>\n<level_bonuses_alternative>\n<b type=\"GemsPack\" level=\"3\" quantity=\"5\"/>\n"
     "</level_bonuses_alternative>\n<rank_bar>\n<level_up_reward first_time=\"2\" increase=\"3\""
     " increase_every_levels=\"5\"/>\n</rank_bar>",
     true,
     [](const KorvaneDataLoader& l) {
         // Counts the main list only; the entry under level_bonuses_alternative is not included.
         EXPECT_EQ(l.GetLevelBonusCount(), 2);
         // The argument is a position in the list, so 1 finds the entry for level 4. The
         // alternative getter below takes a level instead.
         EXPECT_EQ(l.GetLevelBonus(1).type, gamedata::ConsumableType::Car);
         EXPECT_EQ(l.GetLevelBonus(0).alternativeReward, -1);
         EXPECT_EQ(l.GetLevelBonusAlternative(3).quantity, 5);
         // The alternative list has no entry for level 12, so a bonus is worked out from
         // level_up_reward and carries the level that was asked for.
         const gamedata::ConsumableBonus computed = l.GetLevelBonusAlternative(12);
         EXPECT_EQ(computed.type, gamedata::ConsumableType::OnlyDiamonds);
         EXPECT_EQ(computed.level, 12);
         // The integer division gives 12 / 5 = 2 whole steps, so the quantity is 2 + 3 * 2 = 8. In
         // the next case the step is 0, and the quantity stays at the first-time value of 4.
         EXPECT_EQ(computed.quantity, 2 + 3 * (12 / 5));
     }},
    {"LevelUpDiamondsWithAZeroThreshold",
     "<rank_bar>\n<level_up_reward first_time=\"4\" increase=\"3\" increase_every_levels=\"0\"/>\n</rank_bar>", true,
     [](const KorvaneDataLoader& l) { EXPECT_EQ(l.GetLevelBonusAlternative(9).quantity, 4); }},
    {"SocialAndPopups",
     "<social>\n<gifts max_gifts=\"7\"/>\n<invites reset_after_days=\"2\" max_invites=\"3\" reward_diamonds=\"4\"/>\n"
     "<fbadvise ingame_advise_duration=\"4\"/>\n</social>\n<general>\n<facebook_login value=\"500,5\""
     " type=\"Coin,Diamond\" with_reward_appear_after=\"3\" initial_counter=\"2\" delta_counter=\"1\""
     " max_times_shown=\"4\"/>\n<facebook_logged_popup days=\"3\"/>\n<facebook_page_link/>\n</general>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetMaxGifts(), 7);
         EXPECT_EQ(l.GetDaysResetGifts(), 0);  // bare in a present element
         EXPECT_EQ(l.GetDaysResetInvites(), 2);
         EXPECT_EQ(l.GetInviteDiamondsReward(), 4);
         EXPECT_FLOAT_EQ(l.GetFBAdviseDuration(), 4.0f);
         // The amounts and the currencies are two parallel lists: 500 goes with Coin and 5 with
         // Diamond.
         EXPECT_EQ(l.GetFacebookReward(), (std::vector<float>{500.0f, 5.0f}));
         EXPECT_EQ(l.GetFacebookRewardCurrency()[1], CurrencyType::SecondCurrency);
         EXPECT_EQ(l.GetFacebookRewardAppearAfter(), 3);
         // The order is initial counter, delta counter, times shown. Without the element the same
         // getter answers 1, 1, 3.
         EXPECT_EQ(l.GetFacebookPopupData(), (std::array<std::int32_t, 3>{2, 1, 4}));
         EXPECT_EQ(l.GetFacebookDiamondsForInvite(), 0);
         EXPECT_FLOAT_EQ(l.GetFacebookLoggedPopupData("days"), 3.0f);
         // The element is present without a value, and the getter still has a link to give, so an
         // empty answer is not a way to detect a missing value.
         EXPECT_FALSE(l.GetFacebookPageLink().empty());
     }},
    {"AdvertisingValues",
     "<advertising>\n<chartboost_is_enabled value=\"true\"/>\n<chartboost_limit_per_day value=\"3\"/>\n"
     "</advertising>\n<android_video_ads>\n<adcolony_priority/>\n</android_video_ads>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_TRUE(l.GetChartboostEnabled());
         EXPECT_EQ(l.GetChartboostLimitPerDay(), 3);
         // An element without a value gives priority 1, while the Flurry priority in the case
         // without any such element stays at 0.
         EXPECT_EQ(l.GetAndroidAdcolonyPriority(), 1);
     }},
    {"CheckpointsAndCameras",
     "<general>\n<checkpoints distance=\"1800\" time_list=\"35,28\" init_time=\"18\"/>\n<special_cameras>\n"
     "<turbo active=\"1\" enter_speed=\"0.5\" exit_speed=\"1\"/>\n</special_cameras>\n</general>",
     true,
     [](const KorvaneDataLoader& l) {
         EXPECT_EQ(l.GetCheckpointDistance(), 1800);
         EXPECT_EQ(l.GetCheckpointTimes(), (std::vector<float>{35.0f, 28.0f}));
         EXPECT_FLOAT_EQ(l.GetCheckpointData("init_time"), 18.0f);
         EXPECT_TRUE(std::isnan(l.GetCheckpointData("min_time")));
         // The order is active, enter speed, exit speed.
         EXPECT_EQ(l.GetTurboCameraData(), (std::array<float, 3>{1.0f, 0.5f, 1.0f}));
         // This camera is not in the document, so it keeps its initial values; a turbo entry
         // beside it does not affect it.
         EXPECT_EQ(l.GetSlideshowData(), (std::array<float, 3>{0.0f, 3.0f, 1.5f}));
     }},
    {"UnknownSectionsAndTextAreIgnored", "<sounds volume=\"x\">\n<music/>\n</sounds>\nplain text\n<general/>", true,
     [](const KorvaneDataLoader&) {}},
};

// Names each test after its entry instead of its index, so a failure points to the case and
// inserting an entry does not rename the others.
INSTANTIATE_TEST_SUITE_P(Documents, GameDataDocumentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A look-up of something the document never gave answers a neutral value with one warning, never a crash.
TEST(GameDataLookups, MissingKeysGiveNeutralValuesAndAWarning) {
    engine::LogCapture log;
    loadertest::TempDataFolder folder;
    engine::World world;
    world.GetTime().UseManualSource();
    auto& loader = world.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>();
    // A successful parse logs no warning, so the count at the end holds the look-ups alone. If the
    // parse failed, the checks below would mean nothing, hence the assertion that ends the test
    // here.
    ASSERT_TRUE(loader.ParseConfigXML("<config/>", false));

    EXPECT_EQ(loader.GetPlayerData(CarId::Car_3_oriental).buyCost, 0);
    // The answer is 0 and not NaN because the boost has no entry at all; NaN is kept for an entry
    // that lacks its number.
    EXPECT_EQ(loader.GetBoostPrice(BoosterType::Turbo), 0.0f);
    EXPECT_TRUE(loader.GetWheelData("cheap").empty());
    EXPECT_EQ(loader.GetTrafficData("init", "start_min_spawn_distance"), 0.0f);
    EXPECT_EQ(loader.GetLevelBonus(0).type, gamedata::ConsumableType::None);
    EXPECT_TRUE(loader.GetPlayerPhysicData("player").acceleration.empty());
    EXPECT_EQ(loader.GetWheelDataPercentage(7), 0.0f);
    // One warning for each of the seven look-ups above, so a look-up added to this test has to
    // raise the number as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 7u);
}

}  // namespace
