/*
 * Each frame Update follows the application's focus, then gives an unblocked back key to the
 * screens in a fixed order of precedence. Losing focus blocks input and pauses a race; both go
 * through the UIManager found at wake. Quitting takes two steps: QuitGame asks and returns, and
 * the answer comes later as a native event to OnAlertButtonClicked.
 */
#include "services/platform/KorvaneBackButtonManager.h"

#include "ui/menus/root/UIHomeButton.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"

#include "race/gameplay/KorvaneGameplay.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"

#include "core/AlertViewBindings.h"
#include "core/AndroidUtils.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kLog = "KorvaneBackButtonManager";

// Without loaded data the key itself is the text, so the quit question still has labels and its
// answer can still be matched.
std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

bool IsExcluded(std::string_view popupName) {
    const auto& excluded = KorvaneBackButtonManager::kExcludedPopups;
    return std::find(excluded.begin(), excluded.end(), popupName) != excluded.end();
}

// A target without a receiver is no error, and nothing is reported back: the key counts as used
// either way.
void SendBackAction(engine::Object& target) {
    target.SendMessage("OnBackButtonAction", engine::SendOptions::DontRequireReceiver);
}

}  // namespace

KorvaneBackButtonManager* KorvaneBackButtonManager::Instance() { return instance.Get(); }

void KorvaneBackButtonManager::Awake() {
    instance = HandleAs<KorvaneBackButtonManager>();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    shouldUseBackButton = true;
    // The UIManager must exist by now. Nothing looks for it later, and without it Update returns
    // at once.
    if (UIManager* manager = UIManager::Get()) {
        uiManager = manager->HandleAs<UIManager>();
    }
    TakeHomeButtonFromRoot();
}

void KorvaneBackButtonManager::TakeHomeButtonFromRoot() {
    // A living button is kept. Once the handle gives null, the root is asked again on the next key
    // that gets past the popups.
    if (uiHomeButton.Get() != nullptr) {
        return;
    }
    UIRoot* root = UIRoot::Get();
    UIButton* button = root != nullptr ? root->HomeButton() : nullptr;
    if (UIHomeButton* home = button != nullptr ? button->GetObject().GetComponent<UIHomeButton>() : nullptr) {
        SetHomeButton(home);
    }
}

void KorvaneBackButtonManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneBackButtonManager::SetHomeButton(engine::Component* homeButton) {
    uiHomeButton = homeButton != nullptr ? homeButton->GetHandle() : engine::Handle<engine::Component>{};
}

bool KorvaneBackButtonManager::ShouldManageBackKeyEvents() const {
    return GetObject().GetWorld().GetInput().GetKeyDown(engine::KeyCode::Escape);
}

void KorvaneBackButtonManager::Update() {
    UIManager* manager = uiManager.Get();
    if (manager == nullptr) {
        return;
    }
    // Runs before the block test, which reads the flag set here: a key pressed in the frame that
    // loses focus is already dropped.
    WatchFocus(*manager);
    if (!ShouldManageBackKeyEvents() || InputBlocked(*manager)) {
        return;
    }
    RouteBackKey(*manager);
}

void KorvaneBackButtonManager::WatchFocus(UIManager& manager) {
    const bool focused = AndroidUtils::HasFocus();
    // The remembered state starts as true, so a start with focus changes nothing and a start
    // without it is handled as a loss. The flag is released once, when focus returns, so later
    // blocks by other code stand.
    if (focused != androidHasFocusBackup) {
        androidHasFocusBackup = focused;
        manager.disableInputs = !focused;
        FocusPause(manager, focused);
    }
    if (!focused) {
        // Repeated each frame without focus, so other code that clears the flag cannot open the
        // input for longer than that.
        manager.disableInputs = true;
    }
}

void KorvaneBackButtonManager::FocusPause(UIManager& manager, bool focused) {
    // The order matters: BringPopupToFront acts on the popup stack, so it is reached only after a
    // loss of focus on the race page. When it succeeds, the race is not paused a second time.
    if (focused || manager.ActivePageName() != "IngamePage" || manager.BringPopupToFront("PausePopup")) {
        return;
    }
    if (engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (KorvaneGameplay* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplay->ChangeState(KorvaneGameplay::GameplayStates::Paused);
        }
    }
    // Pushed even when no gameplay object was found to pause.
    manager.PushPopup("PausePopup", true);
}

bool KorvaneBackButtonManager::InputBlocked(const UIManager& manager) const {
    if (manager.disableInputs) {
        return true;
    }
    const DesktopHost* host = GetObject().GetWorld().FindService<DesktopHost>();
    // Without a host service only the UIManager's flag can block.
    return host != nullptr && host->HoldsInput();
}

void KorvaneBackButtonManager::RouteBackKey(UIManager& manager) {
    UIPopup* front = manager.FrontPopup();
    UIPage* page = manager.ActivePage();
    const std::string pageName = manager.ActivePageName();
    // Only the front popup is tested, so one lying under an excluded popup is not asked. With
    // "OptionsPopup" in front of "StartPage" and no usable home button, the key goes through to
    // the quit question.
    if (front != nullptr && !IsExcluded(front->GetObject().Name())) {
        SendBackAction(front->GetObject());
        return;
    }
    // The rankings page hears the key and the routing goes on, so without a home button it hears it twice.
    if (page != nullptr && pageName == "RankingsPage") {
        SendBackAction(page->GetObject());
    }
    TakeHomeButtonFromRoot();
    if (HomeButtonAvailable()) {
        SendBackAction(uiHomeButton.Get()->GetObject());
        return;
    }
    if (page != nullptr && pageName != "StartPage") {
        SendBackAction(page->GetObject());
        return;
    }
    // Only the start page gets here; with no active page the key has no effect.
    if (page != nullptr) {
        QuitGame();
    }
}

// Requires a living component, an object active together with its parents, and a UIButton that is
// not disabled. The routing relies on this when it uses the handle without a null test.
bool KorvaneBackButtonManager::HomeButtonAvailable() const {
    const engine::Component* home = uiHomeButton.Get();
    if (home == nullptr || !home->GetObject().ActiveInHierarchy()) {
        return false;
    }
    const UIButton* button = home->GetObject().GetComponent<UIButton>();
    return button != nullptr && button->State() != UIButton::StateType::Disabled;
}

void KorvaneBackButtonManager::QuitGame() {
    // Saved before the question, so either answer leaves the state saved.
    PlayerPersistentData::Instance().Save(true);
    XOL::Velmora::AlertViewBindings::AlertBox("", Translated("quit_confirm"), Translated("no"),
                                              std::vector<std::string>{Translated("yes")}, 0);
    NativeDispatcher* dispatcher = NativeDispatcher::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    // The dispatcher keeps the callback, so it holds a handle instead of this. If the manager has
    // gone by the time of the answer, the callback just removes the registration.
    const engine::Handle<KorvaneBackButtonManager> self = HandleAs<KorvaneBackButtonManager>();
    dispatcher->RegisterEvent(std::string(kAlertEvent), [self](const NativeEvents::Argument& pressed) {
        if (KorvaneBackButtonManager* manager = self.Get()) {
            manager->OnAlertButtonClicked(pressed.value_or(""));
        } else if (NativeDispatcher* live = NativeDispatcher::Instance()) {
            live->RemoveEvent(kAlertEvent);
        }
    });
}

void KorvaneBackButtonManager::OnAlertButtonClicked(const std::string& pressed) {
    if (NativeDispatcher* dispatcher = NativeDispatcher::Instance()) {
        // Removed whatever the answer, so the answer to a later alert is not taken for this one.
        dispatcher->RemoveEvent(kAlertEvent);
    }
    // The answer is the button's label, so it is compared with the same translation that labelled
    // the button.
    if (pressed == Translated("yes")) {
        engine::Log::Info(kLog, "quitting on the player's answer");
        engine::Application::RequestQuit();
    }
}
