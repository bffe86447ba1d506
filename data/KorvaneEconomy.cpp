/*
 * Turns the averages per run and the multipliers of the game data into prices. Awake copies the
 * two averages once; the price methods then scale that copy by figures they fetch from
 * KorvaneDataLoader on every call, so the averages stay fixed while the multipliers follow the
 * loader. Without a loader the upgrade, booster and continue prices log a warning and come out as
 * 0, while GetMissionData quietly falls back to the plain averages. Upgrade prices are rounded up
 * to coin steps; booster prices are returned as unrounded floats.
 */
#include "data/KorvaneEconomy.h"

#include "data/KorvaneDataLoader.h"
#include "data/UnlockingManager.h"

#include "core/Truncation.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneEconomy";

using XOL::Core::Truncation;

// Integer steps are taken in 64 bits and brought back into range, so averages and levels from the game data
// can never overflow a price.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// European cars 1, oriental 2, american 3, muscle 4, by the family in the car id's name.
std::int32_t FamilyFactor(gamedata::CarId carId) {
    // The first family word found in the name decides, so the order of the tests matters for a
    // name holding two of them. A name with none of the words, an empty one included, gets factor
    // 1.
    const std::string_view name = gamedata::NameOf(carId);
    if (name.find("oriental") != std::string_view::npos) {
        return 2;
    }
    if (name.find("american") != std::string_view::npos) {
        return 3;
    }
    if (name.find("muscle") != std::string_view::npos) {
        return 4;
    }
    return 1;
}

const KorvaneDataLoader* GameData(std::string_view asking) {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    if (gameData == nullptr) {
        engine::Log::Warning(kLog, "no game data for " + std::string(asking) + "; the price is 0");
    }
    return gameData;
}

}  // namespace

// The component that wakes last takes over the instance. The loader has to exist by now, because
// the averages are not read again later: with averages of 0 the car and special-vehicle upgrades
// all cost 0.
void KorvaneEconomy::Awake() {
    instance = HandleAs<KorvaneEconomy>();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    if (const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance()) {
        avgCoinsForRun = gameData->GetAvgCoinsForRun();
        avgXPForRun = gameData->GetAvgXPForRun();
    } else {
        engine::Log::Warning(kLog, "no game data; the averages per run stay 0");
    }
}

void KorvaneEconomy::OnDestroy() {
    // A component that woke later may already have replaced this one; resetting without the test
    // would drop the live instance.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// The price is the average coins plus a scaled part, multiplier ^ ((level + 1) / 1.5 - 1) * family
// factor * average, rounded up to 100. For a European car at level 2 with multiplier 2 and an
// average of 500, the exponent is 3 / 1.5 - 1 = 1, the scaled part 1000 and the price 1500.
std::int32_t KorvaneEconomy::GetCarUpgradeCost(const PlayerPersistentData::PlayerData& carData,
                                               std::string_view stat) const {
    const KorvaneDataLoader* gameData = GameData("a car upgrade");
    if (gameData == nullptr) {
        return 0;
    }
    const std::string_view carName = gamedata::NameOf(carData.carId);
    const KorvaneGameData::CarsUpgradesMultipliers multipliers = gameData->GetCarUpgradeMultiplierData(carName);
    float multiplier = 0.0f;
    std::int32_t currentLevel = 0;
    if (stat == "acceleration") {
        multiplier = multipliers.acceleration_mult;
        currentLevel = carData.acceleration;
    } else if (stat == "maxSpeed") {
        multiplier = multipliers.maxSpeed_mult;
        currentLevel = carData.maxSpeed;
    } else if (stat == "resistance") {
        multiplier = multipliers.resistance_mult;
        currentLevel = carData.resistance;
    } else if (stat == "turboSpeed") {
        multiplier = multipliers.turbo_speed_mult;
        currentLevel = carData.turboSpeed;
    } else {
        engine::Log::Warning(kLog, "no statistic \"" + std::string(stat) + "\" to price; the price is 0");
        return 0;
    }
    // The sum is taken in 64 bits so that a stored level at the top of the 32-bit range does not
    // overflow.
    const std::int64_t nextLevel = static_cast<std::int64_t>(currentLevel) + 1;
    const float exponent = static_cast<float>(nextLevel) / 1.5f - 1.0f;
    const float scale = std::pow(multiplier, exponent);
    const auto familyCoins =
        static_cast<float>(static_cast<std::int64_t>(FamilyFactor(carData.carId)) * avgCoinsForRun);
    // Only the scaled part is rounded to hundreds. The average is added afterwards, so an average
    // of 530 gives prices ending in 30.
    const std::int32_t scaled = Truncation::ToInt32(std::ceil(scale * familyCoins / 100.0f) * 100.0f);
    const std::int32_t price = Clamped(static_cast<std::int64_t>(avgCoinsForRun) + scaled);

    const float discount = gameData->GetCarsUpgradesDiscount(carName);
    // Written as a negated comparison so that a NaN discount also leaves the full price.
    if (!(discount > 0.0f)) {
        return price;
    }
    // The discount is a percentage: 25 on a price of 1500 gives 1500 - 15 * 25 = 1125, which the
    // step of 50 below raises to 1150.
    const float discounted = static_cast<float>(price) + (static_cast<float>(price) / -100.0f) * discount;
    const std::int32_t whole = Truncation::ToInt32(std::ceil(discounted));
    // Discounted prices are shown in steps of 50 coins.
    return Truncation::ToInt32(std::ceil(static_cast<float>(whole) / 50.0f) * 50.0f);
}

std::int32_t KorvaneEconomy::GetSpecialVehicleUpgradePrice(CarId carId, std::int32_t level) const {
    const KorvaneDataLoader* gameData = GameData("a special-vehicle upgrade");
    if (gameData == nullptr) {
        return 0;
    }
    float base = 1.0f;
    const std::int32_t index = static_cast<std::int32_t>(UnlockingManager::FromCarIdToTrasformType(carId));
    // A negative index means the car has no entry in the multiplier list; base then stays 1 and
    // the price grows only linearly with the level.
    if (index >= 0) {
        const std::vector<float> multipliers = gameData->GetSpecialCarsUpgradeData();
        if (static_cast<std::size_t>(index) < multipliers.size()) {
            base = multipliers[static_cast<std::size_t>(index)];
        } else {
            engine::Log::Warning(kLog, "no upgrade multiplier for " + std::string(gamedata::NameOf(carId)) +
                                           " in the game data; using 1");
        }
    }
    // Level 1 has exponent 0, so the multiplier first counts at level 2. With base 1.5, level 3
    // and an average of 600, growth is 2.25, levelCoins 3600 and the price 400 + 8100 = 8500.
    const float growth = std::pow(base, static_cast<float>(static_cast<std::int64_t>(level) - 1));
    const auto levelCoins = static_cast<float>(static_cast<std::int64_t>(level) * avgCoinsForRun * 2);
    const float price = static_cast<float>(avgCoinsForRun) / 1.5f + growth * levelCoins;
    return Truncation::ToInt32(std::ceil(price / 100.0f) * 100.0f);
}

float KorvaneEconomy::GetBoostPrice(BoosterType boosterType) const {
    const KorvaneDataLoader* gameData = GameData("a booster");
    if (gameData == nullptr) {
        return 0.0f;
    }
    const float value = gameData->GetBoostPrice(boosterType);
    // The game data value means two things: for these four boosters it is a multiple of the
    // average coins, for the others the price itself.
    switch (boosterType) {
        case BoosterType::Turbo:
        case BoosterType::Shield:
        case BoosterType::SpecialCar:
        case BoosterType::MoreCheckpointTime: return value * static_cast<float>(avgCoinsForRun);
        default: return value;  // a price of its own
    }
}

std::int32_t KorvaneEconomy::GetSaveMeCost(SaveMeButtonType buttonType) const {
    const KorvaneDataLoader* gameData = GameData("a continue offer");
    if (gameData == nullptr) {
        return 0;
    }
    // The first of the offer's three values is the multiplier. The product loses its fraction: 1.5
    // * 333 = 499.5 costs 499 coins.
    const float multiplier = gameData->GetSaveMeData(buttonType)[0];
    return Truncation::ToInt32(multiplier * static_cast<float>(avgCoinsForRun));
}

// Cost and experience grow by a fixed step per passed mission: with an average of 500 coins and a
// step of 50, index 4 costs 700.
KorvaneEconomy::MissionEconomyData KorvaneEconomy::GetMissionData(std::int32_t index) const {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    const std::int64_t costIncrement = gameData != nullptr ? gameData->GetMissionsCostData() : 0;
    const std::int64_t xpIncrement = gameData != nullptr ? gameData->GetMissionsXpData() : 0;
    MissionEconomyData data;
    data.cost = Clamped(avgCoinsForRun + static_cast<std::int64_t>(index) * costIncrement);
    data.rewardXP = Clamped(avgXPForRun + static_cast<std::int64_t>(index) * xpIncrement);
    return data;
}
