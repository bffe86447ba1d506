#pragma once

#include "core/Manager.h"
#include "faces/GameDataTypes.h"
#include "faces/IUIRoot.h"

#include <cstdint>
#include <functional>
#include <string>

// The root of the shared screen elements (currency bar, level bar, home button, buttons bar, page marks,
// backgrounds, reward bar), a Manager singleton kept across scene loads; the layers below the screens reach
// it through its face, which it registers while it is awake. Its elements come with the menus; until then
// only number formatting works and every other call does nothing, as with no root at all.
class UIRoot final : public Manager<UIRoot>, public faces::IUIRoot {
public:
    bool canSpinWheelButtonBounce = false;  // the menu's spin-wheel button bounces while set
    std::string lastPageShown;              // the page to go back to after the first-game popups

    void Awake() override;
    void OnDestroy() override;

    /// The number with the group separator between groups of three digits: 1234567 gives "1,234,567".
    [[nodiscard]] std::string FormatTextNumber(std::int32_t value) const override;

    // Shared elements.
    void UpdateCurrenciesItem() override;
    void ShowCurrenciesItem(bool visible) override;
    /// Opens the currency shop on the missing currency's tab.
    void ShowWarningPopup(gamedata::ShopPopupTypes missing) override;
    void ShowDailyBonusPopup() override;
    /// Calls back once with the log-in result; with no log-in possible, false at once.
    void ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) override;
    void HideLoadingPopup() override;
    /// Pauses (true) or resumes the reward fly-ins and the level bar's fill.
    void PauseExperienceBarAnimation(bool pause) override;

    // Face.
    [[nodiscard]] engine::Object* RootObject() override { return &GetObject(); }
    void SetCanSpinWheelButtonBounce(bool bounce) override { canSpinWheelButtonBounce = bounce; }

private:
    std::string separator = ",";  // the translated separator replaces it once the root's screens start
};
