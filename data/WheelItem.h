#pragma once

#include "faces/GameDataTypes.h"

#include <cstdint>

// A prize on the prize wheel: its kind, amount and tier. The wheel's prize logic deals them out and grants
// them; the wheel's screen shows them.
class WheelItem {
public:
    using Level = gamedata::WheelItem::Level;

    WheelItem() = default;
    WheelItem(gamedata::WheelPrize item, std::int32_t quantity, Level level) : item(item), quantity(quantity), level(level) {}
    explicit WheelItem(const gamedata::WheelItem& configured)
        : item(configured.item), quantity(configured.quantity), level(configured.level) {}

    gamedata::WheelPrize item = gamedata::WheelPrize::Coin;  // UIWheelItem::WheelItem
    std::int32_t quantity = 0;
    Level level = Level::cheap;

    bool operator==(const WheelItem&) const = default;
};
