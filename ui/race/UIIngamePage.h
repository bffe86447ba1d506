#pragma once

#include "faces/IUIIngamePage.h"
#include "faces/KorvaneTutorialManagerTypes.h"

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
class UISharedData;
class UITextField;

// The in-race display ("IngamePage"): the seconds left with a bar that turns red in the last seconds, the
// driven distance, the run's coins, the distance to the next checkpoint, the slipstream combo with its bar,
// the three bolts and the turbo bar, the pause and resume buttons and the left and right chevrons. It also
// keeps the run's distance and score each frame (UISharedData). The texts refresh every 0.12 s, the bars
// every frame. The layout is built by IngameScreens; this component finds its parts by name.
class UIIngamePage final : public engine::Component, public faces::IUIIngamePage {
public:
    // After the car's frame step, so the distance kept is the car's of the same frame.
    static constexpr int kExecutionOrder = 1000;
    static constexpr float kTimeRedTimeout = 5.0f;
    static constexpr float kTextRefresh = 0.12f;
    static constexpr float kProgressBarWidthPx = 300.0f;
    // Where the time saved at a checkpoint shows, as a share of the half screen's height above the middle.
    static constexpr float kTimeSavedHeight = 0.42f;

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
    /// A police car destroyed: its coins and a label.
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
    [[nodiscard]] std::int32_t ShownPartial() const { return oldShownPartial; }

    // The face.
    void OnCoinsForCollision(engine::Vector3 worldPosition, int coins, bool waterfall) override;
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
    [[nodiscard]] engine::Object* TimeStoppedLabel() const { return timeStoppedLabel.Get(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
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
    static void TellTutorial(KorvaneTutorialManagerTypes::TutorialActions action);
    void SetArrowsAlpha(float alpha);
    void UpdateMissionProgress();
    /// The mission banner's and the checkpoint bar's effect's time on screen (timers rather than
    /// sequences: a sequence's frame would be allocated at each checkpoint).
    void UpdateTimedParts();
    void SetIndicator(int index, bool lit);
    void SetTimeRed(bool red);
    void SendToCar(const char* message) const;
    engine::Sequence PauseAtEndOfFrame();
    [[nodiscard]] UITextField* Text(const char* path) const;
    [[nodiscard]] engine::Object* Part(const char* path) const;
    /// The translation, valid until the translations are read again (no copy: texts remade often use it).
    [[nodiscard]] std::string_view Localized(const char* key) const;

    engine::Handle<KorvaneGameplay> gameplay;
    engine::Handle<UISharedData> sharedData;
    engine::Handle<engine::Object> player;
    engine::Handle<PlayerDraft> draft;
    void Label(std::string_view text, float unitsUp) const;
    /// A label made from its template under the page; null without the template.
    engine::Object* SpawnLabel(const engine::Handle<engine::Object>& templ);
    /// A world point on the race's screen as a point of the UI camera's world, clamped inside the screen.
    [[nodiscard]] engine::Vector3 OnScreen(engine::Vector3 world) const;
    void DestroyLabels();
    /// A copy of a label template under the page, switched on and off so it has woken; null without one.
    engine::Object* CopyLabel(const engine::Handle<engine::Object>& templ);
    /// What the race shows later, made now, as the page loads: the pooled labels, the hidden parts woken,
    /// and their texts' glyphs (the characters of the translations and numbers they show, at each size and
    /// zoom they are drawn at), and the screens' text flyers likewise.
    void ReadyForTheRace();
    /// The characters of the translations of `keys` in the language in use, and those of numbers.
    [[nodiscard]] std::u32string CharactersOf(std::initializer_list<const char*> keys) const;

    engine::Vector3 gOffset{};  // added to every label's position
    float updateTimer = 0.1f;
    float comboAlpha = 1.0f;
    bool startComboFadeOut = false;
    float startChangeAlphaTime = -1.0f;
    float arrowsAlpha = -1.0f;  // the chevrons' alpha last applied
    bool pausing = false;
    bool progressEffectPlaying = false;
    static constexpr float kProgressEffectSeconds = 3.0f;
    static constexpr float kMissionBannerSeconds = 2.5f;
    float progressEffectTimer = 0.0f;
    float missionBannerTimer = 0.0f;
    std::int32_t oldShownPartial = -1;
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
    // The floating labels copied, each with the template it was copied from. A label that has arrived (or was
    // told to go) is switched off and handed out again for its template, so labels are copied once a race.
    struct SpawnedLabel {
        engine::Handle<engine::Object> object;
        engine::Handle<engine::Object> from;
    };
    std::vector<SpawnedLabel> labels;
    engine::Handle<engine::Object> comboLabel;
    engine::Handle<engine::Object> liveNewsLabel;
    engine::Handle<engine::Object> timeStoppedLabel;  // the time-stopped label while it shows
    engine::Handle<engine::Object> timeStoppedCopy;   // the one copy, shown again at each launch
    // Labels of each kind copied as the page loads: as many coins labels as a shower of coins shows at once.
    static constexpr int kCoinsLabels = 12;
    static constexpr int kTimeSavedLabels = 2;
    static constexpr int kComboLabels = 2;
    static constexpr int kNewsLabels = 1;
    bool timeRed = false;
    static constexpr float kSignPopSeconds = 0.3f;
    float signPopTimer = 0.0f;
    float pulseClock = 0.0f;  // seconds of the interface clock the pulses follow
    const DriverMission* panelMission = nullptr;  // the mission the status was last set up for
};
