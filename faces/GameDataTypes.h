#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The enumerations and small records that the game-data document names. Their owning classes (the race
// controller, the shops, the prize wheel, the daily bonus, the car physics) live in other folders and alias
// these types (`using CarId = gamedata::CarId;`), so values pass between them and the loader unconverted.
// Values and names are the saved and configured forms: do not renumber or rename them.
namespace gamedata {

// KorvaneGameplay::CarId; saved by name.
enum class CarId {
    None = 0,
    Bigfoot = 1,
    Tank = 2,
    Car_1_europe = 3,
    Car_2_europe = 4,
    Car_3_europe = 5,
    Car_4_europe = 6,
    Car_5_europe = 7,
    Car_1_american = 8,
    Car_2_american = 9,
    Car_3_american = 10,
    Car_4_american = 11,
    Car_5_american = 12,
    Car_1_oriental = 13,
    Car_2_oriental = 14,
    Car_3_oriental = 15,
    Car_4_oriental = 16,
    Car_5_oriental = 17,
    Car_1_muscle = 18,
    Car_2_muscle = 19,
    Car_3_muscle = 20,
    Car_4_muscle = 21,
    Car_5_muscle = 22,
    Firetruck = 23,
    Ufo = 24,
    Plane = 25,
};

// PriceData::CurrencyType.
enum class CurrencyType { FirstCurrency = 0, SecondCurrency = 1 };

// KorvaneBooster::BoosterType.
enum class BoosterType {
    Turbo = 0,
    Shield = 1,
    SpecialCar = 2,
    DoubleCoins = 3,
    DoubleExp = 4,
    MoreCheckpointTime = 5,
    SurprisePack = 6,
    MultiplePack = 7,
    Count = 8,
};

// UISaveMePopup::SaveMeButtonType.
enum class SaveMeButtonType { HelpingHand = 0, ThirdBolt = 1, Time = 2 };

// UIWheelItem::WheelItem: the kind of prize on a wheel slice.
enum class WheelPrize { Car = 0, Coin = 1, Diamond = 2, Fuel = 3, ExtraSpin = 4, FuelFreeze = 5 };

// KorvaneDailyBonusManager::DailyBonus.
enum class DailyBonus { Coin = 0, Diamond = 1, Fuel = 2, ExtraSpin = 3, Boost = 4, SpecialCar = 5, Mistery = 6 };

// UICurrencyPopup::ShopPopupTypes.
enum class ShopPopupTypes { None = -1, Money = 0, Diamonds = 1, Fuel = 2, FuelFreeze = 3 };

// KorvaneConsumableBonusManager::ConsumableType.
enum class ConsumableType {
    None = -1,
    GemsPack = 0,
    CoinsPack = 1,
    FuelPack = 2,
    FreeSpinsPack = 3,
    FuelFreeze = 4,
    Other = 5,
    OnlyDiamonds = 6,
    Car = 7,
};

// WheelItem: one prize of the wheel's tables.
struct WheelItem {
    enum class Level { cheap = 0, medium = 1, rich = 2 };

    WheelPrize item = WheelPrize::Car;
    std::int32_t quantity = 0;
    Level level = Level::cheap;
};

// KorvaneDailyBonusManager::DailyBonusData: one day of the calendar, or one prize of a mystery pool.
struct DailyBonusData {
    DailyBonus bonusType = DailyBonus::Coin;
    std::int32_t quantity = 0;
    std::vector<DailyBonusData> misteryRewards;  // the pool of a Mistery day; empty for every other day
};

// UICurrencyPopup::ShopOffers: the tagged cards of one shop.
struct ShopOffers {
    ShopPopupTypes type = ShopPopupTypes::None;
    std::vector<std::int32_t> specialOffers;
    std::vector<std::int32_t> bestOffers;
};

// One pack of a currency shop.
struct ShopPack {
    std::int32_t quantity = 0;
    std::int32_t price = 0;
};

// KorvaneConsumableBonusManager::ConsumableBonus: a level-up bonus.
struct ConsumableBonus {
    ConsumableType type = ConsumableType::None;
    std::int32_t quantity = 0;
    std::int32_t level = 0;
    std::int32_t alternativeReward = -1;
};

// PlayerKinematics::PhysicParameters: statistic ranges as {minimum, maximum}; speeds in km/h.
struct PlayerPhysicParameters {
    std::vector<float> acceleration;
    std::vector<float> maxSpeed;
    std::vector<float> resistance;
    std::vector<float> turboSpeed;
    float sideAcceleration = 0.0f;
    float limitMaxSpeed = 0.0f;
};

// OpponentKinematics::PhysicParameters; speeds in km/h.
struct OpponentPhysicParameters {
    float acceleration = 0.0f;
    float maxSpeed = 0.0f;
    float maxSpeedWrongDirection = 0.0f;
    float sideAcceleration = 0.0f;
};

// Names of the values as the document and the saved state write them.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

std::span<const EnumName<CarId>> NamesOf(CarId);
std::span<const EnumName<BoosterType>> NamesOf(BoosterType);
std::span<const EnumName<SaveMeButtonType>> NamesOf(SaveMeButtonType);
std::span<const EnumName<WheelPrize>> NamesOf(WheelPrize);
std::span<const EnumName<WheelItem::Level>> NamesOf(WheelItem::Level);
std::span<const EnumName<DailyBonus>> NamesOf(DailyBonus);
std::span<const EnumName<ShopPopupTypes>> NamesOf(ShopPopupTypes);
std::span<const EnumName<ConsumableType>> NamesOf(ConsumableType);

/// The value whose name is exactly the text (case-sensitive, no trimming, no numbers).
template <class E>
[[nodiscard]] std::optional<E> FromName(std::string_view name) {
    for (const EnumName<E>& entry : NamesOf(E{})) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

/// The value's name; empty for a value without one.
template <class E>
[[nodiscard]] std::string_view NameOf(E value) {
    for (const EnumName<E>& entry : NamesOf(E{})) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

}  // namespace gamedata
