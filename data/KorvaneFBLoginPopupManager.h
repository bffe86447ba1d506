#pragma once

#include "core/Manager.h"

#include <cstdint>

// Decides, when the garage is entered, between the plain social log-in popup and the log-in-with-reward
// sequence, counting the prompts shown in the store; on the very first start it forces the first daily
// bonus instead. A singleton scene component; the game does not call its entry points.
class KorvaneFBLoginPopupManager final : public Manager<KorvaneFBLoginPopupManager> {
public:
    /// What ShowFBPopup did.
    enum class Prompt {
        FirstDailyBonus = 0,          // first start: the daily bonus was forced, no prompt
        LoginPopup = 1,               // "FacebookLoginPopup"
        LoginWithRewardSequence = 2,  // the screen root's log-in sequence
    };

    // Copied from the game data on the first check; not used further.
    std::int32_t initialCounter = 1;
    std::int32_t deltaCounter = 1;
    std::int32_t maxDisplayCount = 3;

    std::int32_t firstTimeShowed = 1;    // prompts shown so far, as last read from the store
    std::int32_t rewardPopupShowed = 1;  // 1 once the log-in-with-reward sequence was completed
    bool justEnteredInGarage = false;    // set by the garage and the page transitions

    [[nodiscard]] static KorvaneFBLoginPopupManager* Instance() { return Get(); }

    /// Only after the garage was entered: the first call copies the prompt counters from the game data.
    void CheckFBPopupCanShow(bool gameJustLoaded);
    /// Shows the prompt the player is due, or on the first start forces the first daily bonus.
    Prompt ShowFBPopup();
    /// The end of the log-in-with-reward sequence: the screen root hides its loading popup.
    void SuccessCallback(bool success);

    [[nodiscard]] bool Initialized() const { return initialized; }

private:
    bool initialized = false;
};
