#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <array>
#include <string>
#include <string_view>

class UIManager;

// Routes the device back key (Escape on the desktop) to the screen that answers it as "OnBackButtonAction":
// the front popup, the rankings page, the home button, then the active page; on the start page it saves the
// player's state and asks, through the host's native alert, whether to quit. Where nothing answers, nothing
// happens. One scene component, kept across scene loads, reached through Instance.
class KorvaneBackButtonManager final : public engine::Component {
public:
    /// Front popups that never receive the back key: the key goes past them.
    static constexpr std::array<std::string_view, 6> kExcludedPopups = {
        "OptionsPopup", "CurrencyPopup", "LoadingPopup", "WheelPopup", "FBFriendsPopup", "TutorialPopup"};
    static constexpr std::string_view kAlertEvent = "alertButtonClicked";

    KorvaneBackButtonManager() = default;
    KorvaneBackButtonManager(const KorvaneBackButtonManager& other) = default;

    bool shouldUseBackButton = false;   // set when the manager wakes
    bool androidHasFocusBackup = true;  // the focus state seen last

    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneBackButtonManager* Instance();

    /// The home button's component (its object carries the button); the screen root hands it over when it
    /// wakes. Unset (null), the routing skips the home button.
    void SetHomeButton(engine::Component* homeButton);
    /// Saves the player's state, then opens the quit question; only its "yes" quits.
    void QuitGame();
    /// Whether the back key went down in this frame.
    [[nodiscard]] bool ShouldManageBackKeyEvents() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// Follows a change of the application's focus: blocks the screens' input while it is lost.
    void WatchFocus(UIManager& manager);
    /// Pauses a running race when the focus goes, unless its pause popup already is on the stack.
    void FocusPause(UIManager& manager, bool focused);
    /// The screens' input is blocked, or the host's alert holds it: the key is not the screens'.
    [[nodiscard]] bool InputBlocked(const UIManager& manager) const;
    void RouteBackKey(UIManager& manager);
    [[nodiscard]] bool HomeButtonAvailable() const;
    /// The screen root's home button, when none was handed over yet: the root wakes before this manager
    /// in the game's scene, and may come later elsewhere.
    void TakeHomeButtonFromRoot();
    void OnAlertButtonClicked(const std::string& pressed);

    static inline engine::Handle<KorvaneBackButtonManager> instance;

    engine::Handle<UIManager> uiManager;
    engine::Handle<engine::Component> uiHomeButton;
};
