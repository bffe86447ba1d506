#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Object;
}
class DriverMission;
class UIButton;
class UINewMissionsPanel;
class UIPage;
class UIRankScroller;
class UITextField;

// The results page ("RewardPage") after every run that ends: it counts the run's distance and coins up, lets
// the run's experience fill the level bar, announces a new distance record, runs the reward sequence of the
// location's tier mission, and then moves on to its second step, where the rank strip gives way to the reward
// bar. On some failed runs it opens the skip-mission popup.
class UIRewardPage final : public engine::Component {
public:
    // What the page shows of the run that ended: the race controller's and the run's shared data numbers.
    struct RunResults {
        std::int32_t coinsForSession = 0;
        std::int32_t interfaceDistance = 0;
        std::int32_t interfaceDistanceScore = 0;
        std::int32_t lastGarageLocationIndex = 0;
        std::string carName;  // the player's car id, lower case
        std::int32_t slipstreamCounter = 0;
        std::int32_t maxCombo = 0;
        std::int32_t hitsCounter = 0;
        std::int32_t boostersAtStart = 0;
    };
    /// Where the page reads the run: when set (a fixture in tests), this; else `RunFromRace`.
    static inline std::function<RunResults()> runResults;
    /// The run that ended as the race controller and the shared data hold it (zeros without a race).
    [[nodiscard]] static RunResults RunFromRace();

    static constexpr const char* kSkipMissionCounterId = "skp_mss_cnt_id";
    static constexpr std::int32_t kRecordFireworks = 5;  // bursts over a new record

    // The page's state across its showings.
    static inline bool alreadyEntered = false;        // entered since the run ended; cleared on leaving the results
    static inline bool firstStep = true;              // the rank strip shows; the reward bar not yet
    static inline std::int32_t skipMissionCounter = -1;  // failed runs in a row since the series began

    // Scene settings.
    engine::Handle<engine::Object> SubmitScoreButton;
    engine::Handle<UIButton> shareButton;
    engine::Handle<engine::Object> FBIcon;
    engine::Handle<engine::Object> FBIconGhost;
    engine::Handle<UINewMissionsPanel> missionRewardPanel;
    engine::Handle<UIRankScroller> rankPanel;
    float overTapTime = 5.0f;
    float animationTime = 0.25f;
    float bestMetersDelay = 0.45f;
    float scaleFactor = 2.0f;

    bool willBeRankUp = false;  // the run's experience will complete the level

    UIRewardPage() = default;
    UIRewardPage(const UIRewardPage& other);

    [[nodiscard]] bool WillRankUp() const { return willBeRankUp; }
    [[nodiscard]] bool HasBeenBestScore() const { return hasBeenBestScore; }
    [[nodiscard]] std::int32_t XpGained() const { return _xpGained; }
    [[nodiscard]] DriverMission* TierMission() const { return tierMission; }
    [[nodiscard]] bool WaitForNoPopups() const { return waitForNoPopups; }
    [[nodiscard]] std::int32_t SameMissionCounter(std::int32_t slot) const;

    // Signals and messages.
    void Signal_OnEnter(UIPage* page);
    void Signal_OnExit(UIPage* page);
    void OnBackButtonAction();
    void OnSpacePressed();
    void StartNewRecordAnimation();
    void GiveMissionSkippedReward();
    void ResetRewardDiamond();
    void SetRankPanelVisibility();
    void RefreshSpinWheelButton();
    void OnPlatformsPopupClosed() {}
    void AnimationsEnded();
    void Signal_OnSubmitScoreRelease(UIButton* button);
    void Signal_OnTakeRewardMetersRelease(UIButton* /*button*/) {}
    void Signal_OnTakeRewardCoinsRelease(UIButton* /*button*/) {}
    void Signal_OnFBLoginRelease(UIButton* button);
    void Signal_SendFBMessage(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnEnter", &UIRewardPage::Signal_OnEnter>,
        engine::Answer<"Signal_OnExit", &UIRewardPage::Signal_OnExit>,
        engine::Answer<"OnBackButtonAction", &UIRewardPage::OnBackButtonAction>,
        engine::Answer<"OnSpacePressed", &UIRewardPage::OnSpacePressed>,
        engine::Answer<"StartNewRecordAnimation", &UIRewardPage::StartNewRecordAnimation>,
        engine::Answer<"GiveMissionSkippedReward", &UIRewardPage::GiveMissionSkippedReward>,
        engine::Answer<"ResetRewardDiamond", &UIRewardPage::ResetRewardDiamond>,
        engine::Answer<"SetRankPanelVisibility", &UIRewardPage::SetRankPanelVisibility>,
        engine::Answer<"RefreshSpinWheelButton", &UIRewardPage::RefreshSpinWheelButton>,
        engine::Answer<"OnPlatformsPopupClosed", &UIRewardPage::OnPlatformsPopupClosed>,
        engine::Answer<"AnimationsEnded", &UIRewardPage::AnimationsEnded>,
        engine::Answer<"Signal_OnSubmitScoreRelease", &UIRewardPage::Signal_OnSubmitScoreRelease>,
        engine::Answer<"Signal_OnFBLoginRelease", &UIRewardPage::Signal_OnFBLoginRelease>,
        engine::Answer<"Signal_SendFBMessage", &UIRewardPage::Signal_SendFBMessage>>{};

    // Operations other screens call.
    void UpdateMissionPanel(bool playAnimation);
    void UpdateMissionPanelForcePassed();
    void StopSwitchPanel();
    void StopAllAnimations();
    void DoubleCoinAfterVideo();
    void UpdateWeeklyChallenges(std::int32_t /*sessionMeters*/, std::int32_t /*sessionCoins*/) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Prepare();
    [[nodiscard]] engine::Object* At(std::string_view path) const;
    [[nodiscard]] UITextField* Field(std::string_view path) const;
    [[nodiscard]] UITextField* MetersText() const;
    [[nodiscard]] UITextField* CoinsText() const;
    void ScalePair(engine::Object& object, float delay);
    engine::Sequence RewardSequence(std::int32_t expForMeters, std::int32_t sessionCoins);
    engine::Sequence PartTwo(float delay);
    engine::Sequence BestNumberUpdate(float delay);
    engine::Sequence HideRankPanelSoon();
    void DecideSkipMissionPopup(std::string& popupType);

    RunResults run;
    bool prepared = false;  // the preparation of this showing ran
    bool hasBeenBestScore = false;
    DriverMission* tierMission = nullptr;
    bool waitForNoPopups = false;
    std::array<std::string, 4> oldMissionId{};
    std::array<std::int32_t, 4> sameMissionCounter{};
    std::int32_t _xpGained = 0;
    std::int32_t _sessionCoins = 0;
    std::int32_t backupScrollerInputLayer = 0;
    bool showFireworks = false;
    float newRecordInitX = 0.0f;
    bool newRecordFound = false;
    engine::SequenceHandle partTwo;
    engine::SequenceHandle bestUpdate;
};
