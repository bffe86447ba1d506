#pragma once

#include "faces/GameDataTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace faces {

// The screen root (UIRoot, ui/menus/root) as the layers below the screens call it. Absent, there are no shared
// screen elements: nothing is shown or updated, numbers are grouped with ",", and a log-in sequence answers
// "not logged in" at once.
class IUIRoot {
public:
    virtual ~IUIRoot() = default;

    /// The root's scene object, for messages to the shared elements; null while absent.
    [[nodiscard]] virtual engine::Object* RootObject() { return nullptr; }

    /// The number with the root's group separator between groups of three digits: 1234567 gives "1,234,567".
    [[nodiscard]] virtual std::string FormatTextNumber(std::int32_t value) const;

    // Shared elements.
    virtual void UpdateCurrenciesItem() {}
    virtual void ShowCurrenciesItem(bool /*visible*/) {}
    /// Opens the currency shop on the missing currency's tab.
    virtual void ShowWarningPopup(gamedata::ShopPopupTypes /*missing*/) {}
    virtual void ShowDailyBonusPopup() {}
    /// Calls back once with the log-in result.
    virtual void ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback);
    virtual void HideLoadingPopup() {}
    /// Pauses (true) or resumes the reward fly-ins and the level bar's fill.
    virtual void PauseExperienceBarAnimation(bool /*pause*/) {}
    /// Sets UIRoot::canSpinWheelButtonBounce: the menu's spin-wheel button bounces while set.
    virtual void SetCanSpinWheelButtonBounce(bool /*bounce*/) {}

    // The run.
    /// The car passed a checkpoint.
    virtual void OnCheckpointEnter() {}
    /// The car's time has run out for good: the time-out flyer, then the continue offer.
    virtual void LaunchTimeOutFlyer() {}
    /// The race controller swapped the player's car.
    virtual void OnChangePlayerCar() {}
};

}  // namespace faces
