#pragma once

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"

#include "core/Manager.h"
#include "faces/IKorvaneUITransitionManager.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class Transform;
}  // namespace engine

class KorvaneInterfaceSounds;
class UIManager;
class UIPopup;
class UIRoot;

// Every change between the screens outside the race (a Manager singleton on the screen root's object): for
// each page left and page entered, which shared chrome leaves and enters, which navigation bars and
// animations move, which panel sounds play, and when the screen takes touches again. A page change is
// OnPageExiting, a wait while exit animations run, the switch on the UI manager, then OnPageChanged. Popups
// open and close here with their slides and fades. It finds the bars by paths under its own object; a part
// that is missing from the scene simply is not moved. The layers below the screens reach it through its
// face, which it registers while it is awake.
class KorvaneUITransitionManager final : public Manager<KorvaneUITransitionManager>,
                                         public faces::IKorvaneUITransitionManager {
public:
    using AnimationType = UIEnterExitAnimations::AnimationType;

    static constexpr std::size_t kNavBarSize = 7;
    /// Start page's moving parts, paths under the manager's object.
    static constexpr std::array<std::string_view, kNavBarSize> kStartPageNavBarPaths = {
        "StartPage/AnchorBottomLeft", "StartPage/AnchorTop",         "StartPage/BgDown",
        "StartPage/Logo/krv_logo_main", "StartPage/AnchorBottomRight", "StartPage/CenterAnchor",
        "StartPage/Logo/bg_black_alpha"};
    static constexpr std::array<std::string_view, kNavBarSize> kTopNavBarPaths = {
        "CurrencyBar/CoinsItem", "CurrencyBar/DiamondsItem", "CurrencyBar/FuelItem", "OffgameBG/BGup",
        "TopLeftObjects/btHome", "TopLeftObjects/LevelBar", "CurrencyBar/linksBar"};
    static constexpr std::array<std::string_view, kNavBarSize> kBottomNavBarPaths = {
        "ButtonsBar/btRankings", "ButtonsBar/SpinWheelButton",   "ButtonsBar/btFBFriends", "ButtonsBar/btTrucks",
        "GaragePage/AnchorBottomRight", "OffgameBG/BgDown", "ButtonsBar/btTiers"};
    /// The start page's bar, when its entry is delayed, always starts this much earlier than asked.
    static constexpr float kStartPageBarDelay = -1.5f;

    /// Seconds added to the start delay of every enter or exit animation started while it is set; the start
    /// page's entry sets it to -0.7 and back to 0. The same value as the animations' own.
    static inline float& delayFactor = UIEnterExitAnimations::delayFactor;
    /// The fixed page-change wait (seconds) of the flows that do not wait for the exit animations.
    static constexpr float changePageDelay = 0.5f;

    KorvaneUITransitionManager() = default;
    /// Copies the scene settings only.
    KorvaneUITransitionManager(const KorvaneUITransitionManager& other);

    [[nodiscard]] static KorvaneUITransitionManager* Instance() { return Get(); }

    // Scene settings and state.
    bool SHOW_LOGS = false;  // a log line at each exit and entry
    std::array<engine::Handle<engine::Object>, kNavBarSize> StartPageNavBar;
    std::vector<engine::Handle<engine::Object>> TopNavBar;  // at least 7; further slots keep their scene objects
    std::array<engine::Handle<engine::Object>, kNavBarSize> BottomNavBar;
    bool missionsFromStartPage = false;  // the start page's first entry skips its page fade; cleared on entry
    bool isInTransition = false;         // from OnPageExiting to OnPageChanged
    bool popupOpened = false;            // one of the popups that block the bars' buttons is open

    /// Buttons of the bars and pages ignore presses while it is true.
    [[nodiscard]] bool ButtonsCantWork() const override { return isInTransition || popupOpened; }

    void Awake() override;
    void OnDestroy() override;

    // Page changes, by page name ("InGamePage", "InGamePageDirectly" and "init" are the manager's own).
    /// Locks the screen input, resets the exit count and starts what leaves for that pair of pages.
    void OnPageExiting(std::string_view currentPageName, std::string_view nextPageName) override;
    /// Frees the input, sets the shared chrome of the page now shown and starts what enters. The page now
    /// shown comes first.
    void OnPageChanged(std::string_view currentPageName, std::string_view pastPageName) override;

    // The navigation bars.
    /// Each part of the top bar that is shown: at once without delay, else with that extra delay.
    void OnMoveTopNavBar(AnimationType type, float delay);
    void OnMoveBottomNavBar(AnimationType type);
    /// As the top bar, but a delayed start always takes kStartPageBarDelay instead of the delay given.
    void OnMoveStartPageNavBar(AnimationType type, float delay);
    void OnResetStartPageNavBar(AnimationType type);

    // Sounds and delayed steps.
    void PlayExitPanelSound();
    void PlayEnterPanelSound();
    void PlayEnterPanelSoundDelayed(float seconds);
    /// After that many seconds, the page active then fades in.
    void FadeDelayed(float seconds);

    // Popups, by object name.
    /// Pushes the popup with its slide and fade in, hiding the one below except for the two popups that
    /// open over another. A popup opened here never pauses the game: a pause its push took is released at
    /// once, and no other pause is touched (the game may be paused by the focus or by a popup below).
    void OpenPopup(std::string_view popupName) override;
    /// Slides and fades the front popup out with the screen input locked, then takes it off the stack, runs
    /// that close's callback once and opens the popup chained by ClosePopupAndOpen.
    void ClosePopup(const std::function<void()>& afterClose) override;
    /// Closes the front popup, then opens the named one with the text (and fireworks when asked).
    void ClosePopupAndOpen(std::string_view popupName, std::string_view text, bool fireworks) override;
    /// "SingleButtonFeedbackPopup" with a title and a description; its button closes it.
    void OpenBuyPopup(std::string_view title, std::string_view description) override;
    /// Release target of the buy popup's button.
    void OnBuyPopupClosed(UIButton* button);
    /// Makes a popup's background transparent at once, so that its fade-in starts from nothing.
    void InitializeBackground(engine::Transform& background) override;
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnBuyPopupClosed", &KorvaneUITransitionManager::OnBuyPopupClosed>>{};

    // Face.
    [[nodiscard]] bool IsInTransition() const override { return isInTransition; }

private:
    /// Finds the screen root, the UI manager and the sounds when not yet known.
    void Resolve();
    /// The bar's parts, each looked up again while the scene lacks it.
    template <std::size_t N>
    void ResolveBar(engine::Handle<engine::Object>* bar, const std::array<std::string_view, N>& paths);
    void MoveBar(engine::Handle<engine::Object>* bar, std::size_t count, AnimationType type, float delay);

    // The steps the page tables are made of.
    void TopExit() { OnMoveTopNavBar(AnimationType::ExitNavBar, 0.0f); }
    void TopEnter() { OnMoveTopNavBar(AnimationType::EnterNavBar, 0.0f); }
    void BottomExit() { OnMoveBottomNavBar(AnimationType::ExitNavBar); }
    void BottomEnter() { OnMoveBottomNavBar(AnimationType::EnterNavBar); }
    void HomeMove(AnimationType type);
    void PageAnimation(AnimationType type);
    void AllAnimation(AnimationType type);
    void PopupAnimation(AnimationType type);
    void PopupOut();
    void PopupIn();
    void Chrome(bool currencies, bool home, bool levelBar, bool buttonsBar, bool arrows);
    void TopLeft(bool home, bool levelBar);
    /// Sends a message to the active page, no receiver required.
    void ToActivePage(std::string_view message);
    [[nodiscard]] bool MissionAnimationPlaying() const;

    void ExitStep(std::string_view current, std::string_view next);
    void EnterStep(std::string_view current, std::string_view past);
    void EnterRewardPage(std::string_view past);
    void EnterStartPage(std::string_view past);

    engine::Sequence ClosePopupDelayed(engine::Handle<UIPopup> closing, std::function<void()> callback);
    /// What follows a close once its popup is off the stack.
    void OpenChainedPopup();
    engine::Sequence EnterPanelSoundAfter(float seconds);
    engine::Sequence FadeAfter(float seconds);

    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;
    engine::Handle<UIRoot> uiRoot;
    engine::Handle<UIManager> uiManager;
    std::string openAnotherPopup;  // opened once the current close has finished; "" for none
    std::string anotherPopupText;
    bool anotherPopupFireworks = false;
    std::function<void()> closePopupCallback;  // the callback of the close being started; its sequence takes it
};
