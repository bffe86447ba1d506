/*
 * Takes the player one step back when the home button is released, pressed by message or reached
 * by the back key. Both signal handlers end in Press, which refuses while a transition blocks the
 * buttons and otherwise starts GoToNextPage as a sequence. The sequence has two halves around a
 * wait for the exit animations: the first decides what is being left and where to go, the second
 * carries out the switch on managers read afresh. The decision crosses the wait in the locals
 * leaving, current and next; the root's lastPageShown is read for it and rewritten for the
 * following press.
 */
#include "ui/menus/root/UIHomeButton.h"

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/detail/MenuPages.h"

#include "ui/race/UIExpAnimation.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// The way out is chosen before the wait, so the popup that was in front at the press decides the
// branch taken after it.
enum class Leaving { Page, Wheel, Friends, Options, Currency };

// Over the currency shop, home goes back to the first of these that is stacked under it.
constexpr std::array<std::string_view, 5> kUnderCurrencyShop = {"WheelPopup", "SaveMePopup", "OptionsPopup",
                                                                "DailyBonusSequencePopup", "FBFriendsPopup"};

}  // namespace

void UIHomeButton::Awake() {
    if (engine::Object* sounds = GetObject().GetWorld().FindWithTag("Sounds")) {
        if (auto* component = sounds->GetComponent<KorvaneInterfaceSounds>()) {
            interfaceSounds = component->HandleAs<KorvaneInterfaceSounds>();
        }
    }
}

void UIHomeButton::Signal_OnHomeRelease(UIButton* /*button*/) { Press(); }

void UIHomeButton::MySignal_OnHomeRelease() { Press(); }

void UIHomeButton::Press() {
    UIRoot* root = UIRoot::Get();
    if (root != nullptr) {
        if (UIExpAnimation* flyIns = root->ExpAnimation()) {
            flyIns->DisableFloatingStuff();
        }
    }
    const KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    const UIManager* manager = UIManager::Get();
    const UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    const bool overCurrencyShop = front != nullptr && front->GetObject().Name() == "CurrencyPopup";
    // Without a transition manager this test lets the press through; GoToNextPage then plays its
    // click and ends at its own null check.
    if (transitions != nullptr && transitions->ButtonsCantWork() && !overCurrencyShop) {
        return;
    }
    StartSequence(GoToNextPage(), "GoToNextPage");
}

// Press is not called from here: the back key arrives there through the targets of the button's
// release event, so other listeners of the button hear it too.
void UIHomeButton::OnBackButtonAction() {
    if (UIButton* button = GetObject().GetComponent<UIButton>()) {
        button->onReleaseEvent.Invoke(button);
    }
}

engine::Sequence UIHomeButton::GoToNextPage() {
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->GetObject().SendMessage("PlayGeneralInterfaceSound", KorvaneInterfaceSounds::InterfaceSoundsType::Click,
                                        engine::SendOptions::DontRequireReceiver);
    }
    UIManager* manager = UIManager::Get();
    UIRoot* root = UIRoot::Get();
    KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    if (manager == nullptr || root == nullptr || transitions == nullptr) {
        co_return;
    }
    // Kept apart from current, which the popup branches overwrite with the popup's name while the
    // options branch still needs the page.
    const std::string activePage = manager->ActivePageName();
    std::string current = activePage;
    std::string next = root->lastPageShown;
    const UIPopup* front = manager->FrontPopup();
    const std::string frontName = front != nullptr ? front->GetObject().Name() : std::string();
    // Noted before the switch: the last step puts the offer back if it was stacked now and is gone
    // afterwards.
    const bool skipMissionStacked = manager->IsPopupInStack("SkipMissionPopup");
    if (current == "RewardPage") {
        next = "RewardPage";
    }

    Leaving leaving = Leaving::Page;
    if (frontName == "WheelPopup") {
        leaving = Leaving::Wheel;
        current = "WheelPopup";
        // Back in the garage, the next press goes on to the start page.
        if (next == "GaragePage") {
            root->lastPageShown = "StartPage";
        }
    } else if (frontName == "FBFriendsPopup") {
        leaving = Leaving::Friends;
        // Example: with friends over the garage, next becomes "GaragePage" and lastPageShown
        // "StartPage", so this press uncovers the garage and the following one leaves it.
        if (current == "GaragePage") {
            next = "GaragePage";
            root->lastPageShown = "StartPage";
        }
        current = "FBFriendsPopup";
    } else if (frontName == "OptionsPopup") {
        leaving = Leaving::Options;
        current = "OptionsPopup";
        next = activePage;
    } else if (frontName == "CurrencyPopup") {
        leaving = Leaving::Currency;
        current = "CurrencyPopup";
        next = root->lastPageBeforePopup;
        // The order of the list decides: with both the wheel and the options stacked, the wheel is
        // taken. With none of them stacked, lastPageBeforePopup stands.
        for (const std::string_view under : kUnderCurrencyShop) {
            if (manager->IsPopupInStack(under)) {
                next = std::string(under);
                break;
            }
        }
    } else if (current == "InAppPage") {
        next = "GaragePage";
    }
    // Keeps the garage from leading to itself. A popup in front has already put its own name in
    // current, so closing one over the garage is not affected.
    if (current == "GaragePage" && next == "GaragePage") {
        next = "StartPage";
    }
    next = uimenus::detail::PageOrStartPage(*manager, next);
    // A remembered page the scene does not have would leave no page shown: the start page stands in.
    if (leaving == Leaving::Page && !uimenus::detail::ScreenExists(*manager, next, "UIHomeButton") &&
        manager->GetPage("StartPage") != nullptr) {
        next = "StartPage";
    }

    // Announced before the loop, so that exit animations started in answer are waited for as well.
    transitions->OnPageExiting(current, next);
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    // Read again after the wait: the screens may have gone meanwhile.
    manager = UIManager::Get();
    root = UIRoot::Get();
    transitions = KorvaneUITransitionManager::Instance();
    if (manager == nullptr || root == nullptr || transitions == nullptr) {
        co_return;
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    // A shop being left is still in the stack at this point, so closing it does not take a run
    // that is ready to race out of that state.
    if (gameplay != nullptr && gameplay->GameState() == KorvaneGameplay::GameplayStates::ReadyToRace &&
        !manager->IsPopupInStack("CurrencyPopup")) {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Offgame);
    }

    switch (leaving) {
        case Leaving::Wheel:
            if (UIPopup* wheel = manager->FrontPopup()) {
                // Sent before the pop, while the wheel is still the front popup and can be found.
                wheel->GetObject().SendMessage("OnExitWheelPopup", engine::SendOptions::DontRequireReceiver);
            }
            manager->PopPopup();
            break;
        case Leaving::Friends:
        case Leaving::Options:
            manager->PopPopup();
            break;
        case Leaving::Currency:
            if (UIPopup* shop = manager->FrontPopup()) {
                shop->GetObject().SendMessage("OnExitCurrencyPopup", engine::SendOptions::DontRequireReceiver);
            }
            manager->PopPopup();
            if (next == "WheelPopup" || next == "SaveMePopup" || next == "OptionsPopup" || next == "FBFriendsPopup") {
                // The popup under the shop is the front one again after the pop: shown once, not stacked twice.
                const UIPopup* uncovered = manager->FrontPopup();
                if (uncovered == nullptr || uncovered->GetObject().Name() != next) {
                    manager->PushPopup(next, true);
                }
            } else if (next == "DailyBonusSequencePopup") {
                // Unlike the popups above, this one is taken out of the stack and opened anew
                // through the transitions.
                manager->RemovePopupFromStack(next);
                transitions->OpenPopup(next);
            }
            break;
        case Leaving::Page:
            manager->GoToPage(next);
            break;
    }
    transitions->OnPageChanged(next, current);
    // A page change forgets the remembered page, so the next press leads to the start page unless
    // something sets another. Closing a popup leaves the memory alone.
    if (leaving == Leaving::Page) {
        root->lastPageShown = "StartPage";
    }
    // True only when the shop page itself was left: with one of the handled popups in front of it,
    // current holds the popup's name.
    if (current == "InAppPage" && gameplay != nullptr) {
        gameplay->GetObject().SendMessage("ResetEnvironment", engine::SendOptions::DontRequireReceiver);
    }
    // The skip-mission offer comes back over the page it stood on, once.
    if (skipMissionStacked && !manager->IsPopupInStack("SkipMissionPopup")) {
        manager->PushPopup("SkipMissionPopup", true);
    }
}
