#pragma once

#include "ui/race/UIIngameLabels.h"
#include "ui/race/UIIngameMissionRow.h"

#include "race/tutorial/KorvaneTutorialManager.h"

#include "faces/IUIIngamePage.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class DriverMission;
class KorvaneGameplay;
class PlayerDraft;
class UIButton;
class UIPage;
class UITextField;

// The in-race display ("IngamePage"): the seconds left with a bar that turns red in the last seconds, the
// driven distance, the run's coins, the distance to the next checkpoint, the slipstream combo with its bar,
// the three bolts and the turbo bar, the pause and resume buttons and the left and right chevrons. It shows
// what the race credits and counts (the race controller steps UISharedData and pays the coins). The texts
// refresh every 0.12 s, the bars every frame. The mission row and the floating labels are parts it owns. The
// layout is built by IngameScreens; this component finds its parts by name.
class UIIngamePage final : public engine::Component, public faces::IUIIngamePage {
public:
    // After the car's frame step, so what it shows is the car's of the same frame.
    static constexpr int kExecutionOrder = 1000;
    static constexpr float kTimeRedTimeout = 5.0f;
    static constexpr float kTextRefresh = 0.12f;
    static constexpr float kProgressBarWidthPx = 300.0f;
    static constexpr float kTimeSavedHeight = UIIngameLabels::kTimeSavedHeight;

    // Set by the scene: the floating labels' templates (each carries a UICoinsFlyer), and the label that
    // stands while a special vehicle stops the countdown.
    engine::Handle<engine::Object> coinsFlyer, comboPlayerFlyer, liveNewsFlyer, timeSavedFlyer;
    engine::Handle<engine::Object> timeStoppedFlyer;

    // Scene settings: the fading of the chevrons while the countdown runs.
    float startButtonsAlpha = 1.0f;
    float finishButtonAlpha = 0.1f;
    float alphaChangingPeriod = 5.0f;
    std::int32_t turboIndicatorsNumber = 3;

    UIIngamePage() = default;
    UIIngamePage(const UIIngamePage& other);

    /// The live news label of the helicopter, at the right edge, for the seconds given.
    void OnLiveNews(int duration);
    void DestroyLiveNewsFlyer();

    // Page and button signals.
    void Signal_OnEnter(UIPage* page);
    void Signal_OnExit(UIPage* page);
    void Signal_OnPauseRelease(UIButton* button);
    void Signal_OnResumeRelease(UIButton* button);
    void Signal_OnLeftPressed(UIButton* button);
    void Signal_OnRightPressed(UIButton* button);
    void Signal_OnLeftReleased(UIButton* button);
    void Signal_OnRightReleased(UIButton* button);
    /// The full-screen button that the tutorial shows to be tapped anywhere.
    void Signal_OnAllScreenReleased(UIButton* button);

    // Messages.
    void UpdateIngameCoinsText();
    void OnScoreMultiplierChange();
    /// The seconds a special vehicle saved, as a label.
    void OnTimeSaved(int seconds);
    /// A police car destroyed (its bounty already credited by the race): a label.
    void OnPoliceDestroyed();
    void SetProgressBarVisibility(bool visible);
    /// The countdown stands still (a special vehicle is driven): the time-stopped label comes up by the time.
    void OnLaunchTimeStoppedFlyer();
    void OnDestroyTimeStoppedFlyer();
    void OnTurboEnd();
    void OnBackButtonAction();
    void ActivateResumeButton(bool active);
    /// The current location mission's status: shown while it is not done, with its prefix and postfix.
    void UpdateMissionLateralPanel();
    /// A tutorial popup came up: the combo label goes.
    void OnTutorialPopupShown() { DestroyPlayerComboFlyier(); }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnEnter", &UIIngamePage::Signal_OnEnter>,
        engine::Answer<"Signal_OnExit", &UIIngamePage::Signal_OnExit>,
        engine::Answer<"Signal_OnPauseRelease", &UIIngamePage::Signal_OnPauseRelease>,
        engine::Answer<"Signal_OnResumeRelease", &UIIngamePage::Signal_OnResumeRelease>,
        engine::Answer<"Signal_OnLeftPressed", &UIIngamePage::Signal_OnLeftPressed>,
        engine::Answer<"Signal_OnRightPressed", &UIIngamePage::Signal_OnRightPressed>,
        engine::Answer<"Signal_OnLeftReleased", &UIIngamePage::Signal_OnLeftReleased>,
        engine::Answer<"Signal_OnRightReleased", &UIIngamePage::Signal_OnRightReleased>,
        engine::Answer<"Signal_OnAllScreenReleased", &UIIngamePage::Signal_OnAllScreenReleased>,
        engine::Answer<"OnTutorialPopupShown", &UIIngamePage::OnTutorialPopupShown>,
        engine::Answer<"OnLiveNews", &UIIngamePage::OnLiveNews>,
        engine::Answer<"DestroyLiveNewsFlyer", &UIIngamePage::DestroyLiveNewsFlyer>,
        engine::Answer<"UpdateIngameCoinsText", &UIIngamePage::UpdateIngameCoinsText>,
        engine::Answer<"OnScoreMultiplierChange", &UIIngamePage::OnScoreMultiplierChange>,
        engine::Answer<"OnTimeSaved", &UIIngamePage::OnTimeSaved>,
        engine::Answer<"OnPoliceDestroyed", &UIIngamePage::OnPoliceDestroyed>,
        engine::Answer<"SetProgressBarVisibility", &UIIngamePage::SetProgressBarVisibility>,
        engine::Answer<"OnLaunchTimeStoppedFlyer", &UIIngamePage::OnLaunchTimeStoppedFlyer>,
        engine::Answer<"OnDestroyTimeStoppedFlyer", &UIIngamePage::OnDestroyTimeStoppedFlyer>,
        engine::Answer<"OnTurboEnd", &UIIngamePage::OnTurboEnd>,
        engine::Answer<"OnBackButtonAction", &UIIngamePage::OnBackButtonAction>,
        engine::Answer<"ActivateResumeButton", &UIIngamePage::ActivateResumeButton>,
        engine::Answer<"UpdateMissionLateralPanel", &UIIngamePage::UpdateMissionLateralPanel>>{};

    /// A mission passed in the run: the mission-completed sound and the passed banner; the status leaves.
    void StartMissionPassedAnimation();
    /// A checkpoint passed: the progress bar's effect plays for a while and the distance shows "-0".
    void StartProgressBarAnimation();
    // What the tutorial drives on the page.
    /// The full-screen button and the tap prompt (with its background) shown or hidden together.
    void ActivateTapToContinue(bool value);
    void DectivateTapToContinue();
    /// Shows or hides the left chevron (side < 0), the right one (side > 0) or the full-screen button (0).
    void ActivateArrows(bool value, int side);
    /// Starts the pulse of one chevron (side < 0 left, otherwise right); false stops both.
    void ActivateArrowBlink(bool value, int side);
    /// A chevron held down goes back to its normal state (its release is not signalled).
    void ForceLeftRightButtonsReleaseIfPressed();
    /// The special vehicle's touch hint, only while the car is a special vehicle.
    void ActivateSpecialVehicleTextForTutorial(bool active);
    /// Whether the run is the tutorial (the pause popup's layout follows it too): its manager says so.
    [[nodiscard]] static bool InTutorial();
    [[nodiscard]] bool ArrowPulsing(int side) const { return side < 0 ? animateArrowLeft : animateArrowRight; }

    /// The mission progress the display shows: the whole counter, never above the goal.
    [[nodiscard]] static std::int32_t ShownMissionProgress(const DriverMission& mission);
    /// The progress last shown (-1 before any).
    [[nodiscard]] std::int32_t ShownPartial() const { return missionRow.ShownPartial(); }

    /// Coins for a collision: the race credits them × the run's money multiplier, and the page shows them.
    void OnCoinsForCollision(engine::Vector3 worldPosition, int coins, bool waterfall);

    // The face.
    void ShowCoinsForCollision(engine::Vector3 worldPosition, int coinsCredited, bool waterfall) override;
    [[nodiscard]] bool IsComboBarActive() const override;
    void OnTurboBonusCollected(int count) override;
    void OnTurboActive(bool active) override;
    void OnTurboBarUpdate(float ratio) override;
    void ResetTurboIndicators() override;
    void ActivateSpecialPowerText(bool active, int transformType) override;
    void StartPlayerComboFlyier(float direction) override;
    void DestroyPlayerComboFlyier() override;
    /// The labels playing now (they go when they arrive, or when the page is left).
    [[nodiscard]] int LabelsPlaying() const;

    /// The time text for whole seconds left: at least two digits and the seconds mark ("64''").
    [[nodiscard]] static std::string TimeText(std::int32_t wholeSeconds);
    /// The combo bar's share of its full width: full while in a slipstream that has no end timer yet, else
    /// the end timer's share of the slipstream's duration; a duration of 0 or less gives a full bar.
    [[nodiscard]] static float ComboBarShare(bool inDraft, float endTimer, float duration);
    [[nodiscard]] bool TimeBarRed() const;
    [[nodiscard]] bool WrongWaySignShown() const;
    [[nodiscard]] engine::Object* TimeStoppedLabel() const { return floatingLabels.TimeStoppedLabel(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Space or Return as the tap anywhere while the tutorial's prompt is up.
    void AnswerTapPromptFromKeys();
    void FindReferences();
    void ResetDisplay();
    void RefreshTexts();
    void UpdateTime();
    void UpdateCheckpointData();
    void UpdateComboBar(float step);
    void UpdateArrows();
    void UpdateTutorialDisplay();
    void UpdateWrongWaySign();
    /// The red seconds' and the wrong-way sign's beat, and the time-stopped label's.
    void UpdatePulses();
    void PulseArrow(bool left, float step);
    /// Sets a chevron's arrow to its scale as built times `factor`.
    void ScaleArrow(bool left, float factor);
    /// Tells the tutorial which tap the player made.
    static void TellTutorial(KorvaneTutorialManager::TutorialActions action);
    void SetArrowsAlpha(float alpha);
    /// The mission banner's and the checkpoint bar's effect's time on screen (timers rather than
    /// sequences: a sequence's frame would be allocated at each checkpoint).
    void UpdateTimedParts();
    void SetIndicator(int index, bool lit);
    void SetTimeRed(bool red);
    void SendToCar(const char* message) const;
    engine::Sequence PauseAtEndOfFrame();
    [[nodiscard]] UITextField* Text(const char* path) const;
    [[nodiscard]] engine::Object* Part(const char* path) const;
    [[nodiscard]] UIIngameLabels::Templates LabelTemplates() const;
    /// A "SimpleFlyer" text label `unitsUp` above the labels' offset.
    void Label(std::string_view text, float unitsUp) const;
    /// What the race shows later, made now, as the page loads: the pooled labels, the hidden parts woken,
    /// and their texts' glyphs (the characters of the translations and numbers they show, at each size and
    /// zoom they are drawn at), and the screens' text flyers likewise.
    void ReadyForTheRace();

    engine::Handle<KorvaneGameplay> gameplay;
    engine::Handle<engine::Object> player;
    engine::Handle<PlayerDraft> draft;
    UIIngameMissionRow missionRow;
    UIIngameLabels floatingLabels;
    float updateTimer = 0.1f;
    float comboAlpha = 1.0f;
    bool startComboFadeOut = false;
    float startChangeAlphaTime = -1.0f;
    float arrowsAlpha = -1.0f;  // the chevrons' alpha last applied
    bool pausing = false;
    bool progressEffectPlaying = false;
    static constexpr float kProgressEffectSeconds = 3.0f;
    float progressEffectTimer = 0.0f;
    // The tutorial's pulsing chevrons and blinking text.
    bool animateArrowLeft = false;
    bool animateArrowRight = false;
    bool animateLeftArrowDirection = true;
    bool animateRightArrowDirection = true;
    // The chevrons' arrows as built (their size, the right one mirrored): the pulse scales from these.
    std::optional<engine::Vector3> leftArrowRest;
    std::optional<engine::Vector3> rightArrowRest;
    float animateLeftArrowTimer = -1.0f;
    float animateRightArrowTimer = -1.0f;
    float tutorialBLinkingTimer = -1.0f;
    bool timeRed = false;
    static constexpr float kSignPopSeconds = 0.3f;
    float signPopTimer = 0.0f;
    float pulseClock = 0.0f;  // seconds of the interface clock the pulses follow
};
