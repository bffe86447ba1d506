/*
 * Builds a small game-data document as XML text, wakes a KorvaneEconomy on it and checks the
 * prices derived for car upgrades, special vehicles, boosters, continue offers and missions, then
 * the PriceData objects that ask the economy for theirs. The tests go through Economy(), which
 * loads the document before adding the component, because waking copies the averages out of it.
 * With 1000 coins per run a multiplier reads directly as thousands of coins, so expected numbers
 * can be checked by hand. The later tests cover missing averages, huge averages and a price asked
 * for before an economy exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/KorvaneEconomy.h"
#include "data/PriceData.h"
#include "tests/support/data/SavedStateFixture.h"

#include "engine/platform/Log.h"

namespace {

using gamedata::BoosterType;
using gamedata::CarId;
using gamedata::CurrencyType;
using gamedata::SaveMeButtonType;
using PriceDataId = PriceData::PriceDataId;

// Averages of 1000 coins and 1500 experience per run. Car_1_europe has a different multiplier per statistic;
// the others 1.5 for all four, with a discount of 10 (Car_2_europe) or -5 (Car_3_europe). Only two special
// vehicles have an upgrade multiplier.
std::string EconomyDocument(const std::string& general =
                                "<avg_coins_per_run value=\"1000\"/>"
                                "<avg_xp_per_run value=\"1500\"/>") {
    std::string xml = "<config version=\"1\"><cars_update>";
    // Four different multipliers let a test tell which statistic was read, since a mixed-up lookup
    // would give another price.
    xml += "<car id=\"Car_1_europe\" acceleration=\"1.5\" max_speed=\"2\" resistance=\"2.5\" turbo_speed=\"3\"/>";
    // These three share one set of multipliers, so a price difference between them can only come
    // from the car's family.
    const char* plain[] = {"Car_1_oriental", "Car_1_american", "Car_1_muscle"};
    for (const char* id : plain) {
        xml += std::string("<car id=\"") + id +
               "\" acceleration=\"1.5\" max_speed=\"1.5\" resistance=\"1.5\" turbo_speed=\"1.5\"/>";
    }
    xml +=
        "<car id=\"Car_2_europe\" acceleration=\"1.5\" max_speed=\"1.5\" resistance=\"1.5\" turbo_speed=\"1.5\""
        " discount=\"10\"/>";
    xml +=
        "<car id=\"Car_3_europe\" acceleration=\"1.5\" max_speed=\"1.5\" resistance=\"1.5\" turbo_speed=\"1.5\""
        " discount=\"-5\"/>";
    xml +=
        "</cars_update><boosts>"
        "<Turbo multiplier=\"0.5\"/><Shield multiplier=\"0.6\"/><SpecialCar multiplier=\"1\"/>"
        "<DoubleCoins value=\"5\"/><DoubleExp value=\"7\"/><MoreCheckpointTime multiplier=\"0.25\"/>"
        "<SurprisePack value=\"400\"/><MultiplePack value=\"1200\"/></boosts>";
    xml +=
        "<special_cars><General force_spawn_counter=\"3\"/>"
        "<bigfoot unlock_xp_level=\"0\" price=\"0\" multiplier=\"1.2\"/>"
        "<tank unlock_xp_level=\"0\" price=\"0\" multiplier=\"1.5\"/></special_cars>";
    xml +=
        "<save_me><HelpingHand multiplier=\"1.25\" upgrade=\"1\" seconds=\"10\"/>"
        "<ThirdBolt multiplier=\"0.3333\" upgrade=\"1\" seconds=\"8\"/>"
        "<Time multiplier=\"2\" upgrade=\"1\" seconds=\"15\"/></save_me>";
    // The averages sit in the replaceable text while the mission increments are always appended,
    // so an empty string drops the averages and keeps the increments of 100 and 250.
    xml += "<general>" + general + "<missions_cost increment=\"100\"/><missions_xp increment=\"250\"/></general>";
    xml += "</config>";
    return xml;
}

class KorvaneEconomyTest : public SavedStateFixture {
protected:
    // Adding the component is enough to wake it: callers read prices from the returned reference
    // without stepping the world.
    KorvaneEconomy& Economy(const std::string& document = EconomyDocument()) {
        StartLoader(document);
        return world.CreateObject("Economy").AddComponent<KorvaneEconomy>();
    }

    // Levels left out stay at 0, so Car(id, 3) has acceleration level 3 and nothing else upgraded.
    PlayerPersistentData::PlayerData Car(CarId id, std::int32_t acceleration = 0, std::int32_t maxSpeed = 0,
                                         std::int32_t resistance = 0, std::int32_t turboSpeed = 0) {
        PlayerPersistentData::PlayerData car(PlayerPersistentData::Instance());
        car.carId = id;
        car.acceleration = acceleration;
        car.maxSpeed = maxSpeed;
        car.resistance = resistance;
        car.turboSpeed = turboSpeed;
        return car;
    }
};

TEST_F(KorvaneEconomyTest, WakingCopiesTheAveragesAndRegistersTheInstance) {
    // Checked before Economy() runs, so the pointer found afterwards must come from this waking
    // and not from an earlier test.
    EXPECT_EQ(KorvaneEconomy::Instance(), nullptr);
    KorvaneEconomy& economy = Economy();
    EXPECT_EQ(KorvaneEconomy::Instance(), &economy);
    EXPECT_EQ(economy.AvgCoinsForRun(), 1000);
    EXPECT_EQ(economy.AvgXPForRun(), 1500);
}

TEST_F(KorvaneEconomyTest, CarUpgradeLaddersByFamilyAndDiscount) {
    const KorvaneEconomy& economy = Economy();
    struct Case {
        CarId car;
        std::vector<std::int32_t> prices;  // acceleration levels 0 to 4
    };
    const Case cases[] = {
        {CarId::Car_1_oriental, {2800, 3300, 4000, 5000, 6200}},  // family factor 2
        {CarId::Car_1_american, {3700, 4500, 5500, 6900, 8800}},  // 3
        {CarId::Car_1_muscle, {4500, 5600, 7000, 8900, 11400}},   // 4
        {CarId::Car_2_europe, {1750, 2000, 2250, 2700, 3250}},    // 1, discount 10: steps of 50
        {CarId::Car_3_europe, {1900, 2200, 2500, 3000, 3600}},    // a negative discount is no discount
    };
    // At level 2 the price is 1000 + 1.5 x 1000 x family factor: 2500, 4000, 5500 and 7000 for
    // factors 1 to 4. Car_2_europe takes 10 percent off 2500 and lands on 2250, while the -5 of
    // Car_3_europe leaves 2500 as it is.
    for (const Case& c : cases) {
        for (std::int32_t level = 0; level < 5; ++level) {
            EXPECT_EQ(economy.GetCarUpgradeCost(Car(c.car, level), "acceleration"),
                      c.prices[static_cast<std::size_t>(level)])
                << gamedata::NameOf(c.car) << " level " << level;
        }
    }
}

TEST_F(KorvaneEconomyTest, EachStatisticTakesItsOwnMultiplierAndLevel) {
    const KorvaneEconomy& economy = Economy();
    // The next level is 3 for every statistic, so the multiplier counts once: 1000 + M x 1000.
    const auto car = Car(CarId::Car_1_europe, 2, 2, 2, 2);
    // Equal levels leave the multiplier as the only difference: acceleration has 1.5, so 1000 +
    // 1.5 x 1000 = 2500, and turboSpeed has 3, so 4000.
    EXPECT_EQ(economy.GetCarUpgradeCost(car, "acceleration"), 2500);
    EXPECT_EQ(economy.GetCarUpgradeCost(car, "maxSpeed"), 3000);
    EXPECT_EQ(economy.GetCarUpgradeCost(car, "resistance"), 3500);
    EXPECT_EQ(economy.GetCarUpgradeCost(car, "turboSpeed"), 4000);
    // The level comes from the statistic asked for: the European ladder at 0, 1, 2, 3.
    const auto mixed = Car(CarId::Car_3_europe, 0, 1, 2, 3);
    EXPECT_EQ(economy.GetCarUpgradeCost(mixed, "acceleration"), 1900);
    EXPECT_EQ(economy.GetCarUpgradeCost(mixed, "maxSpeed"), 2200);
    EXPECT_EQ(economy.GetCarUpgradeCost(mixed, "resistance"), 2500);
    EXPECT_EQ(economy.GetCarUpgradeCost(mixed, "turboSpeed"), 3000);
}

TEST_F(KorvaneEconomyTest, AnUnknownStatisticIsRefusedWithALogLine) {
    const KorvaneEconomy& economy = Economy();
    engine::LogCapture log;
    // Level 0 of a real statistic has a price above 0, so 0 can only mean the name was refused.
    EXPECT_EQ(economy.GetCarUpgradeCost(Car(CarId::Car_1_europe), "speed"), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"speed\""));
}

TEST_F(KorvaneEconomyTest, SpecialVehicleUpgradeLadder) {
    const KorvaneEconomy& economy = Economy();
    const std::int32_t bigfoot[] = {2700, 5500, 9400, 14500};  // multiplier 1.2, levels 1 to 4
    // Levels start at 1 here, hence the index of level - 1. Level 2 works out as 1.2 x 4000 +
    // 666.7 = 5466.7, which becomes 5500.
    for (std::int32_t level = 1; level <= 4; ++level) {
        EXPECT_EQ(economy.GetSpecialVehicleUpgradePrice(CarId::Bigfoot, level), bigfoot[level - 1]) << level;
    }
    EXPECT_EQ(economy.GetSpecialVehicleUpgradePrice(CarId::Tank, 2), 6700);          // 1.5 x 4000 + 666.7
    EXPECT_EQ(economy.GetSpecialVehicleUpgradePrice(CarId::Car_1_europe, 2), 4700);  // not special: base 1

    engine::LogCapture log;  // the document lists only two vehicles
    // A special vehicle without an entry falls back to a multiplier of 1: 4000 + 666.7 = 4666.7,
    // which becomes 4700. That equals the ordinary car's price above, so the warning is what
    // reveals the missing entry.
    EXPECT_EQ(economy.GetSpecialVehicleUpgradePrice(CarId::Plane, 2), 4700);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Plane"));
}

TEST_F(KorvaneEconomyTest, BoosterPricesScaleOnlyTheMultipliedKinds) {
    const KorvaneEconomy& economy = Economy();
    const std::pair<BoosterType, float> cases[] = {
        {BoosterType::Turbo, 500.0f},        {BoosterType::Shield, 600.0f},
        {BoosterType::SpecialCar, 1000.0f},  {BoosterType::DoubleCoins, 5.0f},
        {BoosterType::DoubleExp, 7.0f},      {BoosterType::MoreCheckpointTime, 250.0f},
        {BoosterType::SurprisePack, 400.0f}, {BoosterType::MultiplePack, 1200.0f},
    };
    // Entries with a multiplier scale with the average, as in 0.25 x 1000 = 250 for
    // MoreCheckpointTime. Entries with a value are the price itself, so DoubleCoins stays at 5.
    for (const auto& [type, price] : cases) {
        EXPECT_FLOAT_EQ(economy.GetBoostPrice(type), price) << gamedata::NameOf(type);
    }
}

TEST_F(KorvaneEconomyTest, ContinueOfferValuesAreTruncated) {
    const KorvaneEconomy& economy = Economy();
    EXPECT_EQ(economy.GetSaveMeCost(SaveMeButtonType::HelpingHand), 1250);
    // 0.3333 x 1000 is 333.3, and the fraction is dropped.
    EXPECT_EQ(economy.GetSaveMeCost(SaveMeButtonType::ThirdBolt), 333);
    EXPECT_EQ(economy.GetSaveMeCost(SaveMeButtonType::Time), 2000);
}

TEST_F(KorvaneEconomyTest, MissionsCostAndRewardRiseWithEveryMissionPassed) {
    const KorvaneEconomy& economy = Economy();
    const auto first = economy.GetMissionData(0);
    EXPECT_EQ(first.cost, 1000);
    EXPECT_EQ(first.rewardXP, 1500);
    // The argument is the number of missions already passed, so the fourth mission is asked for
    // with 3: 1000 + 3 x 100 coins and 1500 + 3 x 250 experience.
    const auto fourth = economy.GetMissionData(3);
    EXPECT_EQ(fourth.cost, 1300);
    EXPECT_EQ(fourth.rewardXP, 2250);
}

TEST_F(KorvaneEconomyTest, WithoutAveragesEveryPriceCollapsesToItsUnscaledPart) {
    // An empty general text leaves both averages out of the document, and the coin average then
    // reads as 0.
    const KorvaneEconomy& economy = Economy(EconomyDocument(""));
    EXPECT_EQ(economy.AvgCoinsForRun(), 0);
    EXPECT_EQ(economy.GetCarUpgradeCost(Car(CarId::Car_1_american, 3), "acceleration"), 0);
    EXPECT_EQ(economy.GetSaveMeCost(SaveMeButtonType::HelpingHand), 0);
    EXPECT_FLOAT_EQ(economy.GetBoostPrice(BoosterType::Turbo), 0.0f);
    // Fixed values and increments do not depend on the average, so they survive: DoubleCoins keeps
    // its 5, and two passed missions cost 0 + 2 x 100 = 200.
    EXPECT_FLOAT_EQ(economy.GetBoostPrice(BoosterType::DoubleCoins), 5.0f);
    EXPECT_EQ(economy.GetMissionData(2).cost, 200);
}

TEST_F(KorvaneEconomyTest, HugeAveragesSaturateInsteadOfOverflowing) {
    const KorvaneEconomy& economy =
        Economy(EconomyDocument("<avg_coins_per_run value=\"2000000000\"/><avg_xp_per_run value=\"2000000000\"/>"));
    // This upgrade costs 11400 at an average of 1000, or 11.4 times the average. At 2000000000
    // that is about 22.8 billion, far above the 32-bit limit of 2147483647, so the result must
    // stop at the limit.
    EXPECT_EQ(economy.GetCarUpgradeCost(Car(CarId::Car_1_muscle, 4), "acceleration"),
              std::numeric_limits<std::int32_t>::max());
    // Here the increment overflows as well: 100 x 2147483647 is added to an average already close
    // to the limit.
    EXPECT_EQ(economy.GetMissionData(std::numeric_limits<std::int32_t>::max()).cost,
              std::numeric_limits<std::int32_t>::max());
}

TEST_F(KorvaneEconomyTest, PriceDataTakesTheBoosterPriceOnceAndKeepsOthersAtZero) {
    Economy();
    // The economy is not passed in, and Price() is read without a ComputePrice() call, so the
    // constructor must have found the economy and taken the price.
    const PriceData turbo(PriceDataId::BoosterTurbo, CurrencyType::FirstCurrency);
    EXPECT_FLOAT_EQ(turbo.Price(), 500.0f);
    EXPECT_EQ(turbo.Currency(), CurrencyType::FirstCurrency);
    const PriceData doubleExp(PriceDataId::BoosterDoubleExp, CurrencyType::SecondCurrency);
    EXPECT_FLOAT_EQ(doubleExp.Price(), 7.0f);
    EXPECT_EQ(doubleExp.Currency(), CurrencyType::SecondCurrency);

    // The casts make ids from bare numbers on both sides of the booster range. Neither may pick up
    // a booster's price, and asking again through ComputePrice() must not change that.
    PriceData other(static_cast<PriceDataId>(8), CurrencyType::FirstCurrency);
    EXPECT_FLOAT_EQ(other.Price(), 0.0f);
    EXPECT_FLOAT_EQ(other.ComputePrice(), 0.0f);
    PriceData negative(static_cast<PriceDataId>(-1), CurrencyType::FirstCurrency);
    EXPECT_FLOAT_EQ(negative.Price(), 0.0f);
}

TEST_F(KorvaneEconomyTest, PriceDataBuiltBeforeTheEconomyWokeIsRecomputedOnRequest) {
    engine::LogCapture log;
    // The capture already runs at this point because the warning comes from the constructor, which
    // finds no economy and leaves the price at 0.
    PriceData shield(PriceDataId::BoosterShield, CurrencyType::FirstCurrency);
    EXPECT_FLOAT_EQ(shield.Price(), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no economy"));
    Economy();
    // ComputePrice() returns the new price and also stores it, so Price() reads 600 (0.6 x 1000)
    // afterwards.
    EXPECT_FLOAT_EQ(shield.ComputePrice(), 600.0f);
    EXPECT_FLOAT_EQ(shield.Price(), 600.0f);
}

}  // namespace
