#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"

// The currency shop ("CurrencyPopup"): coins, diamonds, fuel and fuel-freeze packs on tabs. Its tabs and
// purchases come with the menus; until then it opens on no tab.
class UICurrencyPopup final : public engine::Component {
public:
    using ShopPopupTypes = gamedata::ShopPopupTypes;
    using ShopOffers = gamedata::ShopOffers;

    /// Opens the shop on that tab.
    void Initialize(ShopPopupTypes type);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"Initialize", &UICurrencyPopup::Initialize>>{};
};
