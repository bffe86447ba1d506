#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>

class UIButton;
class UIDailyBonusPopup;
class UIPopup;

// The lost-streak popup ("DailyBonusSequencePopup"), shown before the calendar when the player has broken
// the daily streak: it offers to restore the streak for diamonds, or to skip; either way the calendar opens
// next.
class UIDailyBonusSequencePopup final : public engine::Component {
public:
    gamedata::CurrencyType currency = gamedata::CurrencyType::SecondCurrency;

    UIDailyBonusSequencePopup() = default;
    UIDailyBonusSequencePopup(const UIDailyBonusSequencePopup& other) : engine::Component(other), currency(other.currency) {}

    [[nodiscard]] std::int32_t BuyStreakBonusCost() const { return buyStreakBonusCost; }

    // Signals and messages.
    void Signal_OnEnter(UIPopup* popup);
    void Signal_OnOkButtonRelease(UIButton* button);
    void Signal_OnBuyButtonRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnEnter", &UIDailyBonusSequencePopup::Signal_OnEnter>,
        engine::Answer<"Signal_OnOkButtonRelease", &UIDailyBonusSequencePopup::Signal_OnOkButtonRelease>,
        engine::Answer<"Signal_OnBuyButtonRelease", &UIDailyBonusSequencePopup::Signal_OnBuyButtonRelease>,
        engine::Answer<"OnBackButtonAction", &UIDailyBonusSequencePopup::OnBackButtonAction>>{};

    void Awake() override;

private:
    void OpenCalendar();

    std::int32_t buyStreakBonusCost = 0;
    engine::Handle<UIDailyBonusPopup> dailyBonusPopup;
};
