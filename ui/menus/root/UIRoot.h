#pragma once

#include "ui/framework/UIFlyer.h"

#include "core/Manager.h"
#include "faces/GameDataTypes.h"
#include "faces/IUIRoot.h"
#include "faces/KorvaneEnvironmentTypes.h"
#include "faces/TruckBehaviourTypes.h"

#include "engine/math/Quaternion.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/RandomStream.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class KorvaneGameplay;
class KorvaneInterfaceSounds;
class UIButton;
class UIExpAnimation;
class UILevelBar;

namespace engine {
class Camera;
}  // namespace engine

// The root of the shared screen elements (currency bar, level bar, home button, buttons bar, page marks,
// backgrounds, reward bar), a Manager singleton under the UI manager's object, kept across scene loads; the
// layers below the screens reach it through its face, which it registers while it is awake. It shows, hides
// and refreshes the shared elements for the pages (the root decides nothing about which page shows what),
// formats every number shown, places each location's backdrop and makes the garage's UI camera. Its
// sequences tie the race to the screens: the ready-go chain, the checkpoint, the time-out and the way to the
// continue offer, restart and quit, the missing-currency path into the shop and the page changes after a
// run. Elements and pages that the scene has not got yet are skipped; a "GaragePage" it lacks is the start
// page.
class UIRoot final : public Manager<UIRoot>, public faces::IUIRoot {
public:
    enum class AreYouSureType { Restart = 0, Exit = 1 };

    static constexpr float kTimeOutDelay = 1.2f;  // seconds from the time-out flyer's end to the continue offer
    static constexpr float kDailyBonusDelayOnStart = 1.6f;  // seconds before the daily bonus over the start page

    bool canSpinWheelButtonBounce = false;  // the menu's spin-wheel button bounces while set
    std::string lastPageShown = "StartPage";            // the page the home button returns to
    std::string lastPageBeforePopup = "GaragePage";     // where the currency popup returns over no other popup
    std::string lastPageBeforeFriendsPopup;             // the rankings page's page around the friends popup
    bool advanceToNextPage = false;         // closing the level-up popup moves on from the results page
    bool missionPageFromIngameFlag = false;
    engine::Handle<engine::Object> UIExperienceBar;  // the object that carries the level bar
    engine::Handle<engine::Object> UIHUDGO;          // the in-race display, hidden under the continue offer
    engine::Handle<KorvaneGameplay> gameplayManager;            // resolved from the tag "GameplayManagers"
    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;     // resolved from the tag "Sounds"
    engine::Handle<engine::Object> player;                      // resolved from the tag "Player"
    engine::Handle<engine::Camera> uiCamera;                    // the garage's UI camera ("uiCameraGarage")
    engine::Handle<engine::Object> gameLight, garageLight;      // from the tags "GameLight", "GarageLight" if unset
    // The backdrop's pieces per environment, indexed Europe 0, NY 1, Asia 2, USA 3.
    std::array<engine::Sprite, 4> backgroundCenterSprites, backgroundUpSprites, backgroundDownSprites;
    gamedata::ShopPopupTypes currencyMissing = gamedata::ShopPopupTypes::None;  // the last warning's currency
    std::string alreadyUnlockedBaseId = "kbsunlck_bsid";  // prefix of the flags of unlock popups shown
    std::function<void(bool)> successCallbackBackup;       // the log-in request's callback, kept only

    static constexpr float kBackgroundTilt = 7.0f;         // degrees about z of the backdrop's holder
    static constexpr float kUsaTopOffset = 0.0035f;        // the top piece sits this much lower for the USA

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Fills each of the race controller, the interface sounds and the player's car still unknown.
    void GetReferences();
    [[nodiscard]] std::string_view Separator() const { return separator; }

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
    void ShowCommonPageElements(bool currencies, bool homeButton, bool levelBar, bool buttonsBar,
                                bool arrows) override;
    void ShowButtonsBar(bool visible);
    void ShowTopLeftObjects(bool homeVisible, bool barVisible);
    void ShowArrowsButtons(bool visible);
    void ShowPagesMarks(bool visible, std::int32_t pages, std::int32_t currentPage) override;
    void ShowHudPage(bool visible);
    void ShowStartPageBG(bool visible);
    void ShowBottomPageBorders(bool visible);
    void ShowMainLogo(bool visible);
    void ShowRewardBarLeftButtons(bool visible);
    void RefreshSpinWheelButton() override;
    /// Slides the home button in or out (an enter or exit animation type) while it is shown.
    void MoveHomeButton(std::int32_t animationType);
    void ShowOffgameBG(bool visible) override;
    void ShowPageBorders(bool visible) override;
    void ShowUpperPageBorders(bool visible) override;
    void ActivateBackground(bool visible) override;
    /// The results page's bottom bar ("RewarBottomBar"), with a random tip when asked.
    void ShowRewardBar(bool visible, bool tipsVisible) override;

    // Buttons and badges.
    [[nodiscard]] UIButton* FuelPlusButton();
    [[nodiscard]] UIButton* DiamondsPlusButton();
    [[nodiscard]] UIButton* CoinPlusButton();
    [[nodiscard]] engine::Object* GameLight() const { return gameLight.Get(); }
    [[nodiscard]] engine::Object* GarageLight() const { return garageLight.Get(); }
    [[nodiscard]] bool CanSpinWheelButtonBounce() const { return canSpinWheelButtonBounce; }
    [[nodiscard]] bool IsMissionAnimationPlaying() const { return passedAnimationShown; }
    void SetMissionAnimationPlaying(bool value) { passedAnimationShown = value; }
    void DisablePlusButtons();
    void EnablePlusButtons();
    /// The reward bar's count of extra spins, shown while there are any.
    void UpdateSpinWheelButton();
    /// One bounce on the button while the wheel's button may bounce, none otherwise.
    void SetupWheelButtonBounce(engine::Object& button);
    void SetupMissionsButtonBounce(engine::Object& button, bool activate);
    static void ResetAlertBadge(engine::Object& button, bool activate);

    // Background and cameras.
    /// The environment's backdrop pieces (an environment outside the four only re-places the pieces).
    void SetupBackground(KorvaneEnvironmentTypes::Environments environment);
    void CreateUICamera();
    void DestroyGarageCamera();

    // Flyers and popups.
    /// Plays the named flyer with the text in its first text field; its end unhooks the root.
    void LaunchFlyer(std::string_view name, std::string_view text, engine::Vector3 position, engine::Quaternion rotation);
    void OnFlyerEnded(UIFlyer* flyer);
    /// The currency bar's way into the currency shop on that tab, run as the root's sequence.
    void OpenCurrencyPopup(gamedata::ShopPopupTypes popupType);
    /// The missing-currency popup with buy and cancel ("SinglePopup").
    void ShowWarningPopupReally(gamedata::ShopPopupTypes currency);
    void Signal_OpenCurrencyPopup(UIButton* button);
    void Signal_CloseWarningPopup(UIButton* button);
    void ShowLoadingPopup();
    /// Logs in with the loading popup up; with no social network here it closes again at once.
    void ShowFBLogin(UIButton* button);

    // Special vehicles reached by level.
    [[nodiscard]] TruckBehaviourTypes::TrasformType SpecialVehicleJustUnlockedByXPPopup() const;
    [[nodiscard]] bool CheckForSpecialVehicleUnlockedPopup() const;
    void ShowSpecialVehicleUnlockedPopup();

    // Leaving the results page.
    /// Cancels the results' fly-ins, animations and level-bar fill, then moves on to the next page, or, with a
    /// popup in front, leaves that to the popup's close ("AdvanceToNextPage").
    void OnMissionPageAdvance();
    void AdvanceToNextPage();
    /// Back from the missions page to the results page.
    void SkipMissionsPage();
    void GoToGarage();
    void GoToSpecialVehiclesPage();
    void GoToMissionPage();
    void Signal_OnRewardBarPlay(UIButton* button);
    void Signal_OnRewardBarSpin(UIButton* button);

    // The level bar (passed on unchanged, but for the run's experience multiplier).
    void UpdateExperienceBarAnimated(float delay, std::int32_t experienceGained, float speed) override;
    void UpdateExperienceBarImmediatly(std::int32_t experienceGained) override;
    void StopExperienceLevelAnimation() override;
    void SetExperienceBarValue(std::int32_t experience);
    void UpdateAvatarPicture();
    [[nodiscard]] float LevelBarProgress() const override;
    [[nodiscard]] UILevelBar* LevelBar() const;
    /// The home button's button ("TopLeftObjects/btHome"), looked up once; null without one.
    [[nodiscard]] UIButton* HomeButton();
    [[nodiscard]] UIExpAnimation* ExpAnimation() const;

    // Face.
    [[nodiscard]] engine::Object* RootObject() override { return &GetObject(); }
    void SetCanSpinWheelButtonBounce(bool bounce) override { canSpinWheelButtonBounce = bounce; }
    [[nodiscard]] bool AdvanceToNextPage() const override { return advanceToNextPage; }
    void SetMissionPageFromIngameFlag(bool value) override { missionPageFromIngameFlag = value; }

    // The run.
    void OnCheckpointEnter() override;
    void LaunchTimeOutFlyer() override;
    void OnChangePlayerCar() override;
    void RestartFromGame() override;
    void QuitFromGame() override;
    [[nodiscard]] engine::Object* HUDObject() override { return UIHUDGO.Get(); }
    /// Asks whether to restart or quit the run ("AreYouSurePopup"); its OK button restarts or quits.
    void ShowAreYouSurePopup(AreYouSureType type, engine::Object* target);
    void Signal_OnRestart(UIButton* button);
    void Signal_OnExit(UIButton* button);
    /// The help popup: over the pause popup at once, keeping the game paused; elsewhere with its animations.
    void OpenHelpPopup() override;
    /// The wait after the time-out (or the car's destruction) that opens the continue offer.
    void GoToRewardSequence();
    /// Cancels that wait (restart and quit).
    void StopGoingRewardIfNecessary();

    // Messages (the ends of the run's flyers).
    void OnReadyEnded();
    void OnGoEnded();
    void OnCheckpointEnded();
    void OnTimeOutEnded();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnReadyEnded", &UIRoot::OnReadyEnded>,
                                                      engine::Answer<"OnGoEnded", &UIRoot::OnGoEnded>,
                                                      engine::Answer<"OnCheckpointEnded", &UIRoot::OnCheckpointEnded>,
                                                      engine::Answer<"OnTimeOutEnded", &UIRoot::OnTimeOutEnded>,
                                                      engine::Answer<"OnMissionPageAdvance", &UIRoot::OnMissionPageAdvance>,
                                                      engine::Answer<"AdvanceToNextPage", static_cast<void (UIRoot::*)()>(&UIRoot::AdvanceToNextPage)>,
                                                      engine::Answer<"Signal_OnRewardBarPlay", &UIRoot::Signal_OnRewardBarPlay>,
                                                      engine::Answer<"Signal_OnRestart", &UIRoot::Signal_OnRestart>,
                                                      engine::Answer<"Signal_OnExit", &UIRoot::Signal_OnExit>,
                                                      engine::Answer<"Signal_OnRewardBarSpin", &UIRoot::Signal_OnRewardBarSpin>,
                                                      engine::Answer<"SkipMissionsPage", &UIRoot::SkipMissionsPage>,
                                                      engine::Answer<"Signal_OpenCurrencyPopup", &UIRoot::Signal_OpenCurrencyPopup>,
                                                      engine::Answer<"Signal_CloseWarningPopup", &UIRoot::Signal_CloseWarningPopup>,
                                                      engine::Answer<"OnFlyerEnded", &UIRoot::OnFlyerEnded>,
                                                      engine::Answer<"ShowFBLogin", &UIRoot::ShowFBLogin>,
                                                      engine::Answer<"HideLoadingPopup", &UIRoot::HideLoadingPopup>>{};

private:
    /// Opens the daily bonus popup that is due (the calendar first, else the lost-streak offer) after a wait.
    engine::Sequence ShowDelayedDailyBonusPopup(float seconds);
    /// A page change after the run: the exits, then (when asked) the page-change delay, then the page; a
    /// "GaragePage" the scene has not got becomes the start page.
    engine::Sequence ChangePageAfterRun(std::string current, std::string next, bool delay);
    engine::Sequence AfterPopupClosed();
    void ResetBounce(engine::Object& button);
    void SetActiveAt(std::string_view path, bool active);
    void StopTutorialIfActive();
    /// What both answers of the confirmation do first: the missions' run ends, slow motion stops, it closes.
    void EndRunFromConfirmation();
    engine::Sequence TimeOutSequence();

    engine::RandomStream tips{"UIRoot.tips"};
    std::string separator = ",";  // the translated separator replaces it once the root's screens start
    std::string flyerText;        // the run's flyer texts, composed in storage kept between events
    bool passedAnimationShown = false;  // page changes leave the screen input alone while set
    engine::Handle<UIButton> m_pHomeButton, m_pFuelPlusButton, m_pDiamondsPlusButton, m_pCoinPlusButton;
};
