#pragma once

#include "tests/support/faces/FaceComponent.h"

#include "faces/IUIRoot.h"

#include <cstdint>
#include <vector>

// The screen root as the layers below the screens see it: its object receives the root's broadcasts, and the
// calls that change what the shared elements show are counted.
class FakeUIRoot final : public FaceComponent<faces::IUIRoot> {
public:
    engine::Object* RootObject() override { return &GetObject(); }
    void UpdateCurrenciesItem() override { ++currencyUpdates; }
    void ShowCurrenciesItem(bool visible) override { currencyBarShown.push_back(visible); }
    void ShowWarningPopup(gamedata::ShopPopupTypes missing) override { warnings.push_back(missing); }
    void ShowDailyBonusPopup() override { ++dailyBonusPopups; }
    void SetCanSpinWheelButtonBounce(bool bounce) override { spinWheelButtonBounces = bounce; }

    std::int32_t currencyUpdates = 0;
    std::vector<bool> currencyBarShown;
    std::vector<gamedata::ShopPopupTypes> warnings;
    std::int32_t dailyBonusPopups = 0;
    bool spinWheelButtonBounces = false;
};
