/*
 * Holds the tables that turn enumeration values into their written names and back. FromName and
 * NameOf in the header pass a zero value to NamesOf, whose overload hands them the matching table,
 * and scan it from the top until a row fits. The tables are constant and stay private to this
 * file, so the spans are the only way to them.
 */
#include "faces/GameDataTypes.h"

#include <array>

namespace gamedata {
namespace {

// The stated size must equal the number of rows: one row too many does not compile, but one too
// few leaves a last row with an empty name and value 0, which FromName would return for empty
// text.
constexpr std::array<EnumName<CarId>, 26> kCarIds{{
    {"None", CarId::None},
    {"Bigfoot", CarId::Bigfoot},
    {"Tank", CarId::Tank},
    {"Car_1_europe", CarId::Car_1_europe},
    {"Car_2_europe", CarId::Car_2_europe},
    {"Car_3_europe", CarId::Car_3_europe},
    {"Car_4_europe", CarId::Car_4_europe},
    {"Car_5_europe", CarId::Car_5_europe},
    {"Car_1_american", CarId::Car_1_american},
    {"Car_2_american", CarId::Car_2_american},
    {"Car_3_american", CarId::Car_3_american},
    {"Car_4_american", CarId::Car_4_american},
    {"Car_5_american", CarId::Car_5_american},
    {"Car_1_oriental", CarId::Car_1_oriental},
    {"Car_2_oriental", CarId::Car_2_oriental},
    {"Car_3_oriental", CarId::Car_3_oriental},
    {"Car_4_oriental", CarId::Car_4_oriental},
    {"Car_5_oriental", CarId::Car_5_oriental},
    {"Car_1_muscle", CarId::Car_1_muscle},
    {"Car_2_muscle", CarId::Car_2_muscle},
    {"Car_3_muscle", CarId::Car_3_muscle},
    {"Car_4_muscle", CarId::Car_4_muscle},
    {"Car_5_muscle", CarId::Car_5_muscle},
    {"Firetruck", CarId::Firetruck},
    {"Ufo", CarId::Ufo},
    {"Plane", CarId::Plane},
}};

// Count has a row too, so the text "Count" reads as value 8 rather than as unknown.
constexpr std::array<EnumName<BoosterType>, 9> kBoosterTypes{{
    {"Turbo", BoosterType::Turbo},
    {"Shield", BoosterType::Shield},
    {"SpecialCar", BoosterType::SpecialCar},
    {"DoubleCoins", BoosterType::DoubleCoins},
    {"DoubleExp", BoosterType::DoubleExp},
    {"MoreCheckpointTime", BoosterType::MoreCheckpointTime},
    {"SurprisePack", BoosterType::SurprisePack},
    {"MultiplePack", BoosterType::MultiplePack},
    {"Count", BoosterType::Count},
}};

constexpr std::array<EnumName<SaveMeButtonType>, 3> kSaveMeButtonTypes{{
    {"HelpingHand", SaveMeButtonType::HelpingHand},
    {"ThirdBolt", SaveMeButtonType::ThirdBolt},
    {"Time", SaveMeButtonType::Time},
}};

// FuelFreeze is 5 here, 3 in ShopPopupTypes and 4 in ConsumableType, so carry it between them by
// name, not by number.
constexpr std::array<EnumName<WheelPrize>, 6> kWheelPrizes{{
    {"Car", WheelPrize::Car},
    {"Coin", WheelPrize::Coin},
    {"Diamond", WheelPrize::Diamond},
    {"Fuel", WheelPrize::Fuel},
    {"ExtraSpin", WheelPrize::ExtraSpin},
    {"FuelFreeze", WheelPrize::FuelFreeze},
}};

// Lower case matters: "Cheap" finds nothing.
constexpr std::array<EnumName<WheelItem::Level>, 3> kWheelLevels{{
    {"cheap", WheelItem::Level::cheap},
    {"medium", WheelItem::Level::medium},
    {"rich", WheelItem::Level::rich},
}};

// "Mistery" must keep this spelling, as names are matched exactly.
constexpr std::array<EnumName<DailyBonus>, 7> kDailyBonuses{{
    {"Coin", DailyBonus::Coin},
    {"Diamond", DailyBonus::Diamond},
    {"Fuel", DailyBonus::Fuel},
    {"ExtraSpin", DailyBonus::ExtraSpin},
    {"Boost", DailyBonus::Boost},
    {"SpecialCar", DailyBonus::SpecialCar},
    {"Mistery", DailyBonus::Mistery},
}};

constexpr std::array<EnumName<ShopPopupTypes>, 5> kShopPopupTypes{{
    {"None", ShopPopupTypes::None},
    {"Money", ShopPopupTypes::Money},
    {"Diamonds", ShopPopupTypes::Diamonds},
    {"Fuel", ShopPopupTypes::Fuel},
    {"FuelFreeze", ShopPopupTypes::FuelFreeze},
}};

// Rows are found by comparing values, not by index: None is -1 in row 0, so GemsPack, value 0, is
// in row 1.
constexpr std::array<EnumName<ConsumableType>, 9> kConsumableTypes{{
    {"None", ConsumableType::None},
    {"GemsPack", ConsumableType::GemsPack},
    {"CoinsPack", ConsumableType::CoinsPack},
    {"FuelPack", ConsumableType::FuelPack},
    {"FreeSpinsPack", ConsumableType::FreeSpinsPack},
    {"FuelFreeze", ConsumableType::FuelFreeze},
    {"Other", ConsumableType::Other},
    {"OnlyDiamonds", ConsumableType::OnlyDiamonds},
    {"Car", ConsumableType::Car},
}};

}  // namespace

// Only the argument's type picks the overload; its value is ignored. The span stays valid for the
// whole program, as the tables have static storage.
std::span<const EnumName<CarId>> NamesOf(CarId) { return kCarIds; }
std::span<const EnumName<BoosterType>> NamesOf(BoosterType) { return kBoosterTypes; }
std::span<const EnumName<SaveMeButtonType>> NamesOf(SaveMeButtonType) { return kSaveMeButtonTypes; }
std::span<const EnumName<WheelPrize>> NamesOf(WheelPrize) { return kWheelPrizes; }
std::span<const EnumName<WheelItem::Level>> NamesOf(WheelItem::Level) { return kWheelLevels; }
std::span<const EnumName<DailyBonus>> NamesOf(DailyBonus) { return kDailyBonuses; }
std::span<const EnumName<ShopPopupTypes>> NamesOf(ShopPopupTypes) { return kShopPopupTypes; }
std::span<const EnumName<ConsumableType>> NamesOf(ConsumableType) { return kConsumableTypes; }

}  // namespace gamedata
