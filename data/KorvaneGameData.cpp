/*
 * Answers look-ups in the parsed game data tables. Most go through Find, which yields null for a
 * missing key, and then differ in how they treat a miss: some log it and return an empty or zero
 * value, others return the caller's default or a plain 0 without a word, because the entry is
 * optional. Methods that return a reference point into this object's tables or to a shared empty
 * value, so such a reference must not be kept beyond a reload or the object's end.
 */
#include "data/KorvaneGameData.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace {

// Look-ups come from code with keys the document is expected to hold; a miss means a document without the
// section, so the caller gets a neutral value and the log says which key was asked for.
void WarnMissing(std::string_view what, std::string_view key) {
    std::string message = "no ";
    message.append(what).append(" \"").append(key).append("\" in the game data");
    engine::Log::Warning("KorvaneDataLoader", message);
}

// Returns a pointer so that callers can tell a missing key from a stored 0. It points into the map
// and holds only while that entry exists.
template <class Map, class Key>
const typename Map::mapped_type* Find(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}

// A section the document left out reads like a section without the key, so callers need no
// separate test.
template <class Map>
const typename Map::mapped_type* Find(const std::optional<Map>& map, std::string_view key) {
    return map ? Find(*map, key) : nullptr;
}

template <class E>
std::string NameText(E value) {
    const std::string_view name = gamedata::NameOf(value);
    // A value without a name is logged as its number, which keeps the warning useful for values
    // cast from bad data.
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}

}  // namespace

const PlayerExternalData& KorvaneGameData::GetPlayerData(gamedata::CarId carId) const {
    // The result is a reference, so the empty value must outlive the call; being static, it is
    // shared by all misses.
    static const PlayerExternalData kNone;
    if (const auto* data = Find(carsData, carId)) {
        return *data;
    }
    WarnMissing("car", NameText(carId));
    return kNone;
}

// Returned by value, so a miss can hand back a default-built set without a static object.
KorvaneGameData::CarsUpgradesMultipliers KorvaneGameData::GetCarUpgradeMultiplierData(std::string_view carId) const {
    if (const auto* data = Find(carsUpgradesMultipliers, carId)) {
        return *data;
    }
    WarnMissing("car upgrade", carId);
    return {};
}

// No entry is the normal case of a car without a discount, so nothing is logged.
// KorvaneEconomy::GetCarUpgradeCost takes 0 as the full price.
float KorvaneGameData::GetCarsUpgradesDiscount(std::string_view carId) const {
    const float* discount = Find(carsUpgradesDiscount, carId);
    return discount != nullptr ? *discount : 0.0f;
}

const std::vector<gamedata::ShopPack>& KorvaneGameData::GetShopData(gamedata::ShopPopupTypes type) const {
    switch (type) {
        case gamedata::ShopPopupTypes::Money:
            return coinsShop;
        case gamedata::ShopPopupTypes::Diamonds:
            return diamondsShop;
        default:
            // Fuel has no case of its own: any type other than Money and Diamonds gets the fuel
            // packs.
            return fuelShop;
    }
}

bool KorvaneGameData::GetShowShopPerc(gamedata::ShopPopupTypes type) const {
    switch (type) {
        case gamedata::ShopPopupTypes::Money:
            return coinsShopShowPerc;
        case gamedata::ShopPopupTypes::Diamonds:
            return diamondsShopShowPerc;
        case gamedata::ShopPopupTypes::Fuel:
            return fuelShopShowPerc;
        default:
            // Unlike GetShopData, this names Fuel, and any further type answers true.
            return true;
    }
}

const gamedata::ShopOffers& KorvaneGameData::GetOffersData(gamedata::ShopPopupTypes type) const {
    static const gamedata::ShopOffers kNone;
    if (const auto* offers = Find(offersData, type)) {
        return *offers;
    }
    WarnMissing("shop offers", NameText(type));
    return kNone;
}

// Ask this first where it matters: GetInappPriceInDollars returns 0 both for an unknown product
// and for one priced at 0.
bool KorvaneGameData::IsInappPriceAvailable(std::string_view productId) const {
    return Find(inappPricesInDollars, productId) != nullptr;
}

float KorvaneGameData::GetInappPriceInDollars(std::string_view productId) const {
    const float* price = Find(inappPricesInDollars, productId);
    return price != nullptr ? *price : 0.0f;
}

// The value is raw. KorvaneEconomy::GetBoostPrice decides by type whether it is a price or a
// multiple of the average coins.
float KorvaneGameData::GetBoostPrice(gamedata::BoosterType type) const {
    if (const float* value = Find(boostValues, type)) {
        return *value;
    }
    WarnMissing("booster", NameText(type));
    return 0.0f;
}

float KorvaneGameData::GetSpecialCarData(std::string_view key) const {
    if (const float* value = Find(specialCarGeneral, key)) {
        return *value;
    }
    WarnMissing("special vehicle value", key);
    return 0.0f;
}

// KorvaneEconomy::GetSaveMeCost uses the first value as its multiplier, so the zeros of a miss
// make that offer cost 0.
std::array<float, 3> KorvaneGameData::GetSaveMeData(gamedata::SaveMeButtonType type) const {
    if (const auto* values = Find(saveMeData, type)) {
        return *values;
    }
    WarnMissing("continue offer", NameText(type));
    return {0.0f, 0.0f, 0.0f};
}

const std::vector<gamedata::WheelItem>& KorvaneGameData::GetWheelData(std::string_view level) const {
    static const std::vector<gamedata::WheelItem> kNone;
    const auto parsed = gamedata::FromName<gamedata::WheelItem::Level>(level);
    // Both an absent wheel section and an unknown level name end in the warning. The enum value is
    // used directly as the index, so the levels must stay numbered from 0 in the order of the
    // table.
    if (wheelData && parsed) {
        return (*wheelData)[static_cast<std::size_t>(*parsed)];
    }
    WarnMissing("wheel level", level);
    return kNone;
}

float KorvaneGameData::GetWheelDataPercentage(int level) const {
    // Levels are numbers from 0 to 2 here, while GetWheelData takes the level's name. The range
    // test keeps a negative level from turning into a huge index.
    if (level >= 0 && level < 3) {
        return wheelPercentages[static_cast<std::size_t>(level)];
    }
    WarnMissing("wheel level", std::to_string(level));
    return 0.0f;
}

std::int32_t KorvaneGameData::GetWheelDataQuantities(int level) const {
    if (level >= 0 && level < 3) {
        return wheelQuantities[static_cast<std::size_t>(level)];
    }
    WarnMissing("wheel level", std::to_string(level));
    return 0;
}

const gamedata::DailyBonusData& KorvaneGameData::GetBonusDataById(std::int32_t bonusId) const {
    static const gamedata::DailyBonusData kNone;
    if (const auto* bonus = Find(dailyBonuses, bonusId)) {
        return *bonus;
    }
    WarnMissing("daily bonus", std::to_string(bonusId));
    return kNone;
}

// The caller's default stands in for a missing key without a warning, so a tuning value left out
// of the document is not treated as an error. The next four look-ups work the same way.
float KorvaneGameData::GetMissionsModificationsData(std::string_view key, float defaultValue) const {
    const float* value = Find(missionsModifications, key);
    return value != nullptr ? *value : defaultValue;
}

float KorvaneGameData::GetMissionsRewardData(std::string_view key, float defaultValue) const {
    const float* value = Find(missionsReward, key);
    return value != nullptr ? *value : defaultValue;
}

float KorvaneGameData::GetConsumableBonusesData(std::string_view key, float defaultValue) const {
    const float* value = Find(consumableBonusesData, key);
    return value != nullptr ? *value : defaultValue;
}

std::int32_t KorvaneGameData::GetSkipPopupData(std::string_view key, std::int32_t defaultValue) const {
    const std::int32_t* value = Find(skipPopupData, key);
    return value != nullptr ? *value : defaultValue;
}

std::int32_t KorvaneGameData::GetLevelUpRewardData(std::string_view key, std::int32_t defaultValue) const {
    const std::int32_t* value = Find(levelUpRewardData, key);
    return value != nullptr ? *value : defaultValue;
}

const gamedata::ConsumableBonus& KorvaneGameData::GetLevelBonus(int index) const {
    static const gamedata::ConsumableBonus kNone;
    // The index is a position in the list, not a player level; GetLevelBonusAlternative is the one
    // that looks up by level.
    if (index >= 0 && static_cast<std::size_t>(index) < levelBonuses.size()) {
        return levelBonuses[static_cast<std::size_t>(index)];
    }
    WarnMissing("level bonus", std::to_string(index));
    return kNone;
}

// An entry for exactly this level wins; otherwise a diamond bonus is computed. With the defaults,
// level 25 gives 25 / 10 = 2 whole steps and 1 + 1 * 2 = 3 diamonds. Returned by value because the
// computed bonus is stored nowhere.
gamedata::ConsumableBonus KorvaneGameData::GetLevelBonusAlternative(std::int32_t level) const {
    if (const auto* bonus = Find(levelBonusesAlternative, level)) {
        return *bonus;
    }
    // The level-up diamonds as the consumable bonus manager computes them from the same three values.
    const std::int64_t start = GetLevelUpRewardData("first_time", 1);
    const std::int64_t increase = GetLevelUpRewardData("increase", 1);
    const std::int64_t threshold = GetLevelUpRewardData("increase_every_levels", 10);
    // A threshold of 0 counts as no steps, which avoids dividing by zero and leaves the starting
    // quantity for every level.
    const std::int64_t steps = threshold != 0 ? level / threshold : 0;
    const std::int64_t quantity = start + increase * steps;
    gamedata::ConsumableBonus bonus;
    bonus.type = gamedata::ConsumableType::OnlyDiamonds;
    bonus.level = level;
    // The product of two 32-bit values fits in 64 bits, so the only loss possible is here, where
    // the quantity is held to the 32-bit range instead of wrapping.
    bonus.quantity = static_cast<std::int32_t>(std::clamp<std::int64_t>(quantity, INT32_MIN, INT32_MAX));
    return bonus;
}

const gamedata::PlayerPhysicParameters& KorvaneGameData::GetPlayerPhysicData(std::string_view tag) const {
    static const gamedata::PlayerPhysicParameters kNone;
    if (const auto* data = Find(playerPhysicData, tag)) {
        return *data;
    }
    WarnMissing("car physics", tag);
    return kNone;
}

const gamedata::OpponentPhysicParameters& KorvaneGameData::GetOpponentPhysicData(std::string_view tag) const {
    static const gamedata::OpponentPhysicParameters kNone;
    if (const auto* data = Find(opponentPhysicData, tag)) {
        return *data;
    }
    WarnMissing("opponent physics", tag);
    return kNone;
}

// Gives the share of speed that is kept, not the share lost: a stored 0.2 returns 0.8. Stored
// values above 1 return 0 and negative ones 1, so a hit can neither reverse nor raise the speed.
float KorvaneGameData::GetPlayerSpeedReductionPerHit() const {
    return std::clamp(1.0f - speedReductionPerHit, 0.0f, 1.0f);
}

float KorvaneGameData::GetSlipstreamData(std::string_view key) const {
    if (const float* value = Find(slipstreamData, key)) {
        return *value;
    }
    WarnMissing("slipstream value", key);
    return 0.0f;
}

const std::vector<float>& KorvaneGameData::GetSlipstreamAdvancedData(std::string_view name) const {
    // Any name but "acceleration_list" gets the delta speed list, and a misspelt name is not
    // logged.
    return name == "acceleration_list" ? slipstreamAccelerationList : slipstreamDeltaSpeedList;
}

// Looks in the table stored under "data", picks one of its three groups by type and then the key.
// An unknown type returns -1 without a warning, whereas a missing table or key logs and returns 0.
// The table is tested first, so without it even an unknown type gives 0.
float KorvaneGameData::GetTrafficData(std::string_view type, std::string_view key) const {
    const TrafficTable* table = Find(trafficData, "data");
    if (table == nullptr) {
        WarnMissing("traffic table", "data");
        return 0.0f;
    }
    // Points at the optional group itself, so a group absent from the document ends in the same
    // warning as a missing key.
    const std::optional<Table<float>>* values = nullptr;
    if (type == "init") {
        values = &table->initialValues;
    } else if (type == "limit") {
        values = &table->limitValues;
    } else if (type == "increment") {
        values = &table->increments;
    } else {
        return -1.0f;
    }
    if (const float* value = Find(*values, key)) {
        return *value;
    }
    WarnMissing("traffic value", std::string(type) + "/" + std::string(key));
    return 0.0f;
}

float KorvaneGameData::GetPowerUpsData(std::string_view pickUp, std::string_view key) const {
    // A missing pick-up and a missing key share one warning, which is why it names both.
    if (const Table<float>* values = Find(powerUpsData, pickUp)) {
        if (const float* value = Find(*values, key)) {
            return *value;
        }
    }
    WarnMissing("power-up value", std::string(pickUp) + "/" + std::string(key));
    return 0.0f;
}

float KorvaneGameData::GetRoadworksData(std::string_view key) const {
    if (const std::int32_t* value = Find(roadworksData, key)) {
        // The table holds whole numbers; they are widened to float to match the other look-ups,
        // exactly up to 16,777,216.
        return static_cast<float>(*value);
    }
    WarnMissing("road works value", key);
    return 0.0f;
}

float KorvaneGameData::GetCentralMudData(std::string_view key) const {
    if (const std::int32_t* value = Find(centralMudData, key)) {
        return static_cast<float>(*value);
    }
    WarnMissing("central mud value", key);
    return 0.0f;
}

// A miss gives three zeros, the same as a wave stored with zeros, so only the log tells them
// apart.
std::array<float, 3> KorvaneGameData::GetPoliceData(std::string_view tag) const {
    if (const auto* values = Find(policeData, tag)) {
        return *values;
    }
    WarnMissing("police wave", tag);
    return {0.0f, 0.0f, 0.0f};
}

std::array<float, 2> KorvaneGameData::GetHelicopterData(std::string_view tag) const {
    if (const auto* values = Find(helicopterData, tag)) {
        return *values;
    }
    WarnMissing("helicopter", tag);
    return {0.0f, 0.0f};
}

float KorvaneGameData::GetCheckpointData(std::string_view key) const {
    if (const float* value = Find(checkpointData, key)) {
        return *value;
    }
    WarnMissing("checkpoint value", key);
    return 0.0f;
}

std::array<std::int32_t, 3> KorvaneGameData::GetFacebookPopupData() const {
    // The order is part of the contract: KorvaneFBLoginPopupManager::CheckFBPopupCanShow reads the
    // three counters by position.
    return {facebookInitialCounter, facebookDeltaCounter, facebookMaxTimesShown};
}

float KorvaneGameData::GetFacebookLoggedPopupData(std::string_view key) const {
    if (const float* value = Find(facebookLoggedPopupData, key)) {
        return *value;
    }
    WarnMissing("logged popup value", key);
    return 0.0f;
}
