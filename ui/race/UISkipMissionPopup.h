#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <cstdint>

class DriverMission;
class UIButton;

// The skip-mission popup ("SkipMissionPopup") the results page opens after some failed runs: step 1 advises
// improving the car and leaves the results page; step 2 offers to complete the location's tier mission at
// once for diamonds, or to cancel.
class UISkipMissionPopup final : public engine::Component {
public:
    UISkipMissionPopup() = default;
    UISkipMissionPopup(const UISkipMissionPopup& other) : engine::Component(other) {}

    /// Step 1 (the advice, cost -1) or 2 (the offer at that many diamonds).
    void SetupPopup(std::int32_t step, std::int32_t buyCost);
    void Advance();

    [[nodiscard]] std::int32_t Cost() const { return cost; }
    [[nodiscard]] DriverMission* TierMission() const { return tierMission; }

    // Signals and messages.
    void Signal_OnOkRelease(UIButton* button);
    void Signal_OnSkipButtonRelease(UIButton* button);
    void Signal_OnCancelRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnOkRelease", &UISkipMissionPopup::Signal_OnOkRelease>,
        engine::Answer<"Signal_OnSkipButtonRelease", &UISkipMissionPopup::Signal_OnSkipButtonRelease>,
        engine::Answer<"Signal_OnCancelRelease", &UISkipMissionPopup::Signal_OnCancelRelease>,
        engine::Answer<"OnBackButtonAction", &UISkipMissionPopup::OnBackButtonAction>>{};

    void Awake() override;

private:
    std::int32_t cost = 0;
    DriverMission* tierMission = nullptr;
};
