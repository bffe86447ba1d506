#pragma once

#include "faces/UIBuyFeedbackPopupTypes.h"

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

// The confirmation shown after a purchase, on the popup "SingleButtonFeedbackPopup"; the buyer sets what was
// bought after opening it. Its picture and texts per kind come with the menus.
class UIBuyFeedbackPopup final : public engine::Component, public UIBuyFeedbackPopupTypes {
public:
    ItemBought itemBougth = ItemBought::Other;
    std::string feedItemName;
};
