#pragma once

#include "data/GameDataTypes.h"

#include "core/Manager.h"

#include <cstdint>
#include <functional>
#include <string>

// The root of the shared screen elements (currency bar, level bar, home button, buttons bar, page marks,
// backgrounds, reward bar), a Manager singleton kept across scene loads. Its elements come with the menus;
// until then only number formatting works and every other call does nothing, as with no root at all.
class UIRoot final : public Manager<UIRoot> {
public:
    bool canSpinWheelButtonBounce = false;  // the menu's spin-wheel button bounces while set
    std::string lastPageShown;              // the page to go back to after the first-game popups

    /// The number with the group separator between groups of three digits: 1234567 gives "1,234,567".
    [[nodiscard]] std::string FormatTextNumber(std::int32_t value) const;

    // Shared elements.
    void UpdateCurrenciesItem();
    void ShowCurrenciesItem(bool visible);
    /// Opens the currency shop on the missing currency's tab.
    void ShowWarningPopup(gamedata::ShopPopupTypes missing);
    void ShowDailyBonusPopup();
    /// Calls back once with the log-in result; with no log-in possible, false at once.
    void ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback);
    void HideLoadingPopup();
    /// Pauses (true) or resumes the reward fly-ins and the level bar's fill.
    void PauseExperienceBarAnimation(bool pause);

private:
    std::string separator = ",";  // the translated separator replaces it once the root's screens start
};
