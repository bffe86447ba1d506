#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"

#include <string>

// One prize icon inside a slice of the prize wheel: the kind of prize it shows. A slice holds one icon per
// kind under its "icons" object; the wheel shows the one of the slice's prize.
class UIWheelItem final : public engine::Component {
public:
    using WheelItem = gamedata::WheelPrize;  // UIWheelItem::WheelItem: Car 0 ... FuelFreeze 5

    UIWheelItem() = default;
    explicit UIWheelItem(WheelItem kind) : item(kind) {}
    UIWheelItem(const UIWheelItem& other) : engine::Component(other), item(other.item) {}

    WheelItem item = WheelItem::Coin;

    /// The translated name of a prize kind ("car", "coin", "diamond", "fuel", "extra_spin", "fuel_freeze").
    [[nodiscard]] static std::string GetWheelItemString(WheelItem item);
};
