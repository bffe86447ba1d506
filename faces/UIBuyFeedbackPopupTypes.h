#pragma once

#include <cstdint>

// The purchase confirmation's enumeration of what was bought, declared apart from the popup so the player's
// record can name it when it charges a purchase. UIBuyFeedbackPopup derives from this type, so
// UIBuyFeedbackPopup::ItemBought and UIBuyFeedbackPopupTypes::ItemBought are the same enumeration.
class UIBuyFeedbackPopupTypes {
public:
    enum class ItemBought : std::int32_t { Car = 0, ParkingLot = 1, SpecialUnlock = 2, Other = 3 };

protected:
    UIBuyFeedbackPopupTypes() = default;
};
