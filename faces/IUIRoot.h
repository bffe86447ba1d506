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
    using FaceInterface = IUIRoot;  // opts in as a face (faces/Face.h)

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
    /// Shows or hides each of the currency bar, home button, level bar, buttons bar and arrows.
    virtual void ShowCommonPageElements(bool /*currencies*/, bool /*homeButton*/, bool /*levelBar*/,
                                        bool /*buttonsBar*/, bool /*arrows*/) {}
    /// The off-game background, the page borders (top and bottom), the top border alone, the page marks.
    virtual void ShowOffgameBG(bool /*visible*/) {}
    virtual void ShowPageBorders(bool /*visible*/) {}
    virtual void ShowUpperPageBorders(bool /*visible*/) {}
    virtual void ShowPagesMarks(bool /*visible*/, std::int32_t /*pages*/, std::int32_t /*currentPage*/) {}
    /// The results page's bottom bar (play, garage, spin, ranking), with a random tip when asked.
    virtual void ShowRewardBar(bool /*visible*/, bool /*tipsVisible*/) {}
    /// Updates the menu's spin-wheel button while the buttons bar is shown.
    virtual void RefreshSpinWheelButton() {}

    // The level bar of the shared elements.
    /// Multiplies the experience by the run's experience multiplier and lets the level bar fill up by it.
    virtual void UpdateExperienceBarAnimated(float /*delay*/, std::int32_t /*experienceGained*/, float /*speed*/) {}
    /// Applies experience to the level bar (and so to the saved state) at once.
    virtual void UpdateExperienceBarImmediatly(std::int32_t /*experienceGained*/) {}
    /// Ends the level bar's running fill, applying all its experience.
    virtual void StopExperienceLevelAnimation() {}
    /// The level bar's fill as a share of the bar (the rank strip follows it); 0 without a level bar.
    [[nodiscard]] virtual float LevelBarProgress() const { return 0.0f; }

    // Leaving the results page.
    /// UIRoot::advanceToNextPage: closing the level-up popup moves on to the page after the results.
    [[nodiscard]] virtual bool AdvanceToNextPage() const { return false; }
    virtual void SetMissionPageFromIngameFlag(bool /*value*/) {}
    /// The off-game background behind the pages that follow a run.
    virtual void ActivateBackground(bool /*visible*/) {}

    // The run.
    /// The car passed a checkpoint.
    virtual void OnCheckpointEnter() {}
    /// The car's time has run out for good: the time-out flyer, then the continue offer.
    virtual void LaunchTimeOutFlyer() {}
    /// The race controller swapped the player's car.
    virtual void OnChangePlayerCar() {}
    /// The pause popup's restart: the popup goes and the run starts again in the same location.
    virtual void RestartFromGame() {}
    /// The pause popup's quit: the popup goes, the run ends and the menus come back.
    virtual void QuitFromGame() {}
    /// The pause popup's help.
    virtual void OpenHelpPopup() {}
    /// The in-race display's object (UIRoot::UIHUDGO), hidden while the continue offer stands; null while absent.
    [[nodiscard]] virtual engine::Object* HUDObject() { return nullptr; }
};

}  // namespace faces
