#include "ui/race/UIWheelItem.h"

#include "ui/race/detail/RewardUi.h"

std::string UIWheelItem::GetWheelItemString(WheelItem item) {
    switch (item) {
        case WheelItem::Car: return uirace::detail::Translated("car");
        case WheelItem::Coin: return uirace::detail::Translated("coin");
        case WheelItem::Diamond: return uirace::detail::Translated("diamond");
        case WheelItem::Fuel: return uirace::detail::Translated("fuel");
        case WheelItem::ExtraSpin: return uirace::detail::Translated("extra_spin");
        case WheelItem::FuelFreeze: return uirace::detail::Translated("fuel_freeze");
    }
    return {};
}
