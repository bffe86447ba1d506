/*
 * Plays the transitions between menu pages and popups by sending animation types to the page, the
 * popup or the navigation bars they concern. A page change comes in two calls: OnPageExiting locks
 * input and runs ExitStep for the screen being left, then OnPageChanged unlocks it and runs
 * EnterStep for the one arriving; both choose their steps by comparing the two screen names.
 * OpenPopup and ClosePopup work on the UIManager's popup stack instead, and a close waits in a
 * sequence for the running exits before it pops, calls back and opens a chained popup. The page
 * steps use cached handles, so Resolve has to run before them.
 */
#include "ui/menus/root/KorvaneUITransitionManager.h"

#include "ui/menus/root/UIRoot.h"
#include "ui/race/UINewMissionsPanel.h"
#include "ui/race/UIRewardPage.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "race/sounds/KorvaneInterfaceSounds.h"

#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"

#include "faces/Face.h"
#include "faces/GameDataTypes.h"
#include "faces/IKorvaneInterstitialsManager.h"

#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace {

constexpr const char* kLog = "KorvaneUITransitionManager";
constexpr float kStartPageDelayFactor = -0.7f;  // the start page's entry starts everything this much earlier
constexpr float kStartPageTopBarDelay = 1.5f;   // its first appearance brings the top bar in this much later
constexpr float kInAppToGarageFade = 0.3f;      // the garage fades in this long after the booster shop leaves

// The text field on the object at that path under the popup, if any.
UITextField* FieldAt(engine::Object& popup, std::string_view path) {
    engine::Object* object = popup.Find(path);
    return object != nullptr ? object->GetComponent<UITextField>() : nullptr;
}

// A path that finds no object, or an object without a text field, is skipped silently, so one call
// serves popups whose layouts differ. The new text is followed by ApplyParameters, which the field
// is given after each change here.
void SetText(engine::Object& popup, std::string_view path, std::string_view text) {
    if (UITextField* field = FieldAt(popup, path)) {
        field->text = std::string(text);
        field->ApplyParameters();
    }
}

// Compares whole names, case included: "StartPage" matches "StartPage" but not "startPage" or
// "StartPage2". An empty name matches nothing in the lists used here.
bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Open, these popups keep the bars' buttons from working.
bool BlocksButtons(std::string_view popupName) {
    return OneOf(popupName, {"SingleButtonPopup", "OptionsPopup", "SinglePopup", "HelpPopup"});
}

// Accepts a null target and does nothing with it, so callers can pass the object of a page or
// popup that may not exist. The animation type travels as the message's argument, and a target
// without a receiver is no error.
void Broadcast(engine::Object* target, std::string_view message, UIEnterExitAnimations::AnimationType type) {
    if (target != nullptr) {
        target->BroadcastMessage(message, type, engine::SendOptions::DontRequireReceiver);
    }
}

}  // namespace

// Copies the settings and leaves the running state at its defaults: cached handles, a waiting
// callback, a chained popup and the transition flag belong to the instance that set them. The
// copied TopNavBar handles may point at the other object's parts, which is why Awake clears the
// leading ones before it resolves them.
KorvaneUITransitionManager::KorvaneUITransitionManager(const KorvaneUITransitionManager& other)
    : Manager(other),
      faces::IKorvaneUITransitionManager(other),
      SHOW_LOGS(other.SHOW_LOGS),
      TopNavBar(other.TopNavBar),
      missionsFromStartPage(other.missionsFromStartPage) {}

// The bar has to reach kNavBarSize entries before the loops below, which index it without
// checking. Entries beyond that size are kept, so extra parts set from outside still move with the
// top bar.
void KorvaneUITransitionManager::Awake() {
    Manager<KorvaneUITransitionManager>::Awake();
    faces::Face<faces::IKorvaneUITransitionManager>::Register(this);
    if (TopNavBar.size() < kNavBarSize) {
        TopNavBar.resize(kNavBarSize);
    }
    for (std::size_t i = 0; i < kNavBarSize; ++i) {
        TopNavBar[i] = {};  // the first seven are always the chrome's
    }
    ResolveBar(StartPageNavBar.data(), kStartPageNavBarPaths);
    ResolveBar(TopNavBar.data(), kTopNavBarPaths);
    ResolveBar(BottomNavBar.data(), kBottomNavBarPaths);
}

// Undoes Awake in reverse: the interface registration goes first, while the manager base is still
// in place.
void KorvaneUITransitionManager::OnDestroy() {
    faces::Face<faces::IKorvaneUITransitionManager>::Unregister(this);
    Manager<KorvaneUITransitionManager>::OnDestroy();
}

// The bar must hold at least N handles, since the length comes from the paths and not from the
// bar. A handle that still gives an object is left alone, so repeated calls search only for the
// missing parts, and a path that finds nothing leaves its entry empty for the next try.
template <std::size_t N>
void KorvaneUITransitionManager::ResolveBar(engine::Handle<engine::Object>* bar,
                                            const std::array<std::string_view, N>& paths) {
    // Parts built after the manager woke (or not built at all yet) are looked for again at each move.
    for (std::size_t i = 0; i < N; ++i) {
        if (bar[i].Get() == nullptr) {
            if (engine::Object* part = GetObject().Find(paths[i])) {
                bar[i] = part->GetHandle();
            }
        }
    }
}

// Fills whichever cached handles give no object, so a screen root, manager or sound source that
// appears later is picked up on the next call. Any of them may still be empty afterwards; the
// steps therefore test each one before use.
void KorvaneUITransitionManager::Resolve() {
    if (uiRoot.Get() == nullptr) {
        if (UIRoot* root = UIRoot::Get()) {
            uiRoot = root->HandleAs<UIRoot>();
        }
    }
    if (uiManager.Get() == nullptr) {
        if (UIManager* manager = UIManager::Get()) {
            uiManager = manager->HandleAs<UIManager>();
        }
    }
    if (interfaceSounds.Get() == nullptr) {
        KorvaneInterfaceSounds* sounds = nullptr;
        // The component on the object tagged "Sounds" is preferred; the shared instance is used
        // when there is no such object or it carries no such component.
        if (const engine::Object* tagged = GetObject().GetWorld().FindWithTag("Sounds")) {
            sounds = tagged->GetComponent<KorvaneInterfaceSounds>();
        }
        if (sounds == nullptr) {
            sounds = KorvaneInterfaceSounds::Instance();
        }
        if (sounds != nullptr) {
            interfaceSounds = sounds->HandleAs<KorvaneInterfaceSounds>();
        }
    }
}

// Reads the cached root without resolving it, so call Resolve first. Without a root the answer is
// false, and the callers then lock and unlock input as usual.
bool KorvaneUITransitionManager::MissionAnimationPlaying() const {
    const UIRoot* root = uiRoot.Get();
    return root != nullptr && root->IsMissionAnimationPlaying();
}

// ---- The navigation bars ----------------------------------------------------------------------------------

void KorvaneUITransitionManager::MoveBar(engine::Handle<engine::Object>* bar, std::size_t count, AnimationType type,
                                         float delay) {
    // Empty entries and parts that are inactive in the hierarchy are passed over, so a part has to
    // be switched on before its bar is moved, or it misses the animation.
    for (std::size_t i = 0; i < count; ++i) {
        engine::Object* part = bar[i].Get();
        if (part == nullptr || !part->ActiveInHierarchy()) {
            continue;
        }
        // The message carries just the animation type, so a delay needs the direct call on the
        // component. A part without that component is skipped in the delayed case.
        if (delay == 0.0f) {
            part->SendMessage("StartEnterExitAnimation", type, engine::SendOptions::DontRequireReceiver);
        } else if (auto* animations = part->GetComponent<UIEnterExitAnimations>()) {
            animations->StartEnterExitAnimationWithParameters(type, delay);
        }
    }
}

// Moves the whole vector, including entries beyond the resolved paths. Awake must have run,
// because ResolveBar writes into the vector without checking its size.
void KorvaneUITransitionManager::OnMoveTopNavBar(AnimationType type, float delay) {
    ResolveBar(TopNavBar.data(), kTopNavBarPaths);
    MoveBar(TopNavBar.data(), TopNavBar.size(), type, delay);
}

void KorvaneUITransitionManager::OnMoveBottomNavBar(AnimationType type) {
    ResolveBar(BottomNavBar.data(), kBottomNavBarPaths);
    MoveBar(BottomNavBar.data(), BottomNavBar.size(), type, 0.0f);
}

// The delay acts as a switch: 0 moves the bar at once, and any other value is replaced by
// kStartPageBarDelay.
void KorvaneUITransitionManager::OnMoveStartPageNavBar(AnimationType type, float delay) {
    ResolveBar(StartPageNavBar.data(), kStartPageNavBarPaths);
    MoveBar(StartPageNavBar.data(), StartPageNavBar.size(), type, delay == 0.0f ? 0.0f : kStartPageBarDelay);
}

// Sends the reset message for the given type where OnMoveStartPageNavBar would start the
// animation; the same empty or inactive parts are skipped.
void KorvaneUITransitionManager::OnResetStartPageNavBar(AnimationType type) {
    ResolveBar(StartPageNavBar.data(), kStartPageNavBarPaths);
    for (const auto& handle : StartPageNavBar) {
        engine::Object* part = handle.Get();
        if (part != nullptr && part->ActiveInHierarchy()) {
            part->SendMessage("ResetEnterExitAnimation", type, engine::SendOptions::DontRequireReceiver);
        }
    }
}

// ---- Sounds and delayed steps -----------------------------------------------------------------------------

void KorvaneUITransitionManager::PlayExitPanelSound() {
    // Resolves by itself because ClosePopup calls it too, and that path does not go through
    // OnPageExiting.
    Resolve();
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PanelExit();
    }
}

void KorvaneUITransitionManager::PlayEnterPanelSound() {
    Resolve();
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PanelEnter();
    }
}

void KorvaneUITransitionManager::PlayEnterPanelSoundDelayed(float seconds) {
    StartSequence(EnterPanelSoundAfter(seconds), "PlayEnterPanelSoundDelayed");
}

// The sound source is looked up after the wait, inside PlayEnterPanelSound, so one that appears
// during the delay is still found.
engine::Sequence KorvaneUITransitionManager::EnterPanelSoundAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    PlayEnterPanelSound();
}

void KorvaneUITransitionManager::FadeDelayed(float seconds) { StartSequence(FadeAfter(seconds), "FadeDelayed"); }

// Resolves again after the wait, since the handles may have gone empty in the meantime. The fade
// goes to the page active at that moment, which need not be the one active when the delay was
// started.
engine::Sequence KorvaneUITransitionManager::FadeAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Resolve();
    PageAnimation(AnimationType::FadeIn);  // the page active by now
}

// ---- The steps of the page tables -------------------------------------------------------------------------

void KorvaneUITransitionManager::HomeMove(AnimationType type) {
    // The root takes the animation type as a plain integer, so the numeric values of the enum
    // matter here.
    if (UIRoot* root = uiRoot.Get()) {
        root->MoveHomeButton(static_cast<std::int32_t>(type));
    }
}

// Goes to whichever page the manager calls active at the moment of the call. ExitStep therefore
// relies on the old page still being active, and EnterStep on the new one already being so. With
// no manager or page nothing happens.
void KorvaneUITransitionManager::PageAnimation(AnimationType type) {
    const UIManager* manager = uiManager.Get();
    const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
    Broadcast(page != nullptr ? &page->GetObject() : nullptr, "StartEnterExitAnimation", type);
}

// Broadcasts from the manager's own object, so it reaches the screens below it and not just the
// active page.
void KorvaneUITransitionManager::AllAnimation(AnimationType type) {
    UIManager* manager = uiManager.Get();
    Broadcast(manager != nullptr ? &manager->GetObject() : nullptr, "StartEnterExitAnimation", type);
}

// Addresses the popup at the front of the stack, so the popup meant has to be in front when this
// is called.
void KorvaneUITransitionManager::PopupAnimation(AnimationType type) {
    const UIManager* manager = uiManager.Get();
    const UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    Broadcast(front != nullptr ? &front->GetObject() : nullptr, "StartEnterExitAnimation", type);
}

// Popups reached through the page tables use ExitPage and EnterPage for their content, while
// OpenPopup and ClosePopup use EnterPopup and ExitPopup. The backdrop fade types are the same on
// both routes.
void KorvaneUITransitionManager::PopupOut() {
    PopupAnimation(AnimationType::ExitPage);
    PopupAnimation(AnimationType::FadeOutPopup);
}

void KorvaneUITransitionManager::PopupIn() {
    PopupAnimation(AnimationType::EnterPage);
    PopupAnimation(AnimationType::FadeInPopup);
}

// The arguments are positional flags handed on unchanged. Chrome(true, false, true, false, false),
// for example, asks for the currencies and the level bar without the home button, buttons bar or
// arrows.
void KorvaneUITransitionManager::Chrome(bool currencies, bool home, bool levelBar, bool buttonsBar, bool arrows) {
    if (UIRoot* root = uiRoot.Get()) {
        root->ShowCommonPageElements(currencies, home, levelBar, buttonsBar, arrows);
    }
}

void KorvaneUITransitionManager::TopLeft(bool home, bool levelBar) {
    if (UIRoot* root = uiRoot.Get()) {
        root->ShowTopLeftObjects(home, levelBar);
    }
}

// Reaches page scripts by message name, so a page that has no handler for the message is left
// untouched. This lets one step serve pages with different scripts.
void KorvaneUITransitionManager::ToActivePage(std::string_view message) {
    const UIManager* manager = uiManager.Get();
    if (const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr) {
        page->GetObject().SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

// ---- Leaving a page ---------------------------------------------------------------------------------------

void KorvaneUITransitionManager::OnPageExiting(std::string_view currentPageName, std::string_view nextPageName) {
    // Resolving comes first because the mission check and all the steps below read the cached
    // handles.
    Resolve();
    UIManager* manager = uiManager.Get();
    // While the mission animation plays, input is left as it is here and in OnPageChanged, so this
    // lock does not interfere with whatever state the animation needs.
    if (manager != nullptr && !MissionAnimationPlaying()) {
        manager->disableInputs = true;
    }
    PlayExitPanelSound();
    // The exit counter is cleared before ExitStep starts any animation, so that it counts the
    // exits of this change. Clearing it afterwards would lose those exits.
    UIEnterExitAnimations::ResetCounter();
    if (SHOW_LOGS) {
        engine::Log::Info(kLog, "************** OnPageExiting: " + std::string(currentPageName) + " " +
                                    std::string(nextPageName));
    }
    ExitStep(currentPageName, nextPageName);
    // The bottom bar leaves for the currency popup here, whatever the current page is. That is why
    // the InAppPage and GaragePage branches of ExitStep leave this target out of their own
    // BottomExit: otherwise the bar would be sent off twice.
    if (nextPageName == "CurrencyPopup") {
        BottomExit();
    }
    isInTransition = true;
}

// Picks the branch by the screen being left, then varies it by the target. A name without a
// branch, such as "InGamePage", gets no exit step of its own. The lists of targets mostly name
// screens that keep part of the picture, so a new screen has to be considered here and in
// EnterStep together.
void KorvaneUITransitionManager::ExitStep(std::string_view current, std::string_view next) {
    const auto fadeOutAll = [this] { AllAnimation(AnimationType::FadeOut); };
    if (current == "InAppPage") {
        if (next != "CurrencyPopup") {
            BottomExit();
        }
        if (next == "InGamePage") {
            TopExit();
        } else if (next == "GaragePage") {
            FadeDelayed(kInAppToGarageFade);
        }
        PageAnimation(AnimationType::ExitPage);
    } else if (current == "OptionsPopup") {
        // The top bar stays for these four targets. Leaving the options for "RankingsPage" sends
        // it out, and the entry of that page brings it back in.
        if (!OneOf(next, {"StartPage", "CurrencyPopup", "GaragePage", "TrucksPage"})) {
            TopExit();
        }
        if (next == "StartPage") {
            HomeMove(AnimationType::ExitNavBar);
        }
        PopupOut();
    } else if (current == "RankingsPage") {
        TopExit();
        PageAnimation(AnimationType::ExitPage);
        // The page keeps its opacity for these targets. EnterStep matches this: coming back from
        // "CurrencyPopup" it resets the fade instead of playing a fade in.
        if (!OneOf(next, {"StartPage", "CurrencyPopup", "FBFriendsPopup"})) {
            PageAnimation(AnimationType::FadeOut);
        }
    } else if (current == "RewardPage") {
        if (next != "WheelPopup") {
            HomeMove(AnimationType::ExitNavBar);
        }
        if (next == "TrucksPage") {
            fadeOutAll();
        }
        PageAnimation(AnimationType::ExitPage);
        AllAnimation(AnimationType::ExitRewardNavBar);
    } else if (current == "WheelPopup") {
        if (!OneOf(next, {"StartPage", "CurrencyPopup", "RewardPage", "GaragePage"})) {
            TopExit();
        }
        if (next == "RewardPage" || next == "StartPage") {
            HomeMove(AnimationType::ExitNavBar);
        }
        PopupOut();
    } else if (current == "CurrencyPopup") {
        if (next == "StartPage" || next == "RewardPage") {
            HomeMove(AnimationType::ExitNavBar);
        }
        if (next == "SaveMePopup" || next == "DailyBonusSequencePopup") {
            UIEnterExitAnimations::ResetCounter();
            TopExit();
        }
        PopupOut();
    } else if (current == "GaragePage") {
        // The new-mission animation is cut short before the page leaves. The search includes
        // inactive children, so a hidden panel is skipped forward too.
        const UIManager* manager = uiManager.Get();
        if (const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr) {
            if (auto* missions = page->GetObject().GetComponentInChildren<UINewMissionsPanel>(true)) {
                missions->SkipNewMissionAnim();
            }
        }
        ToActivePage("ClearSteppers");
        // Popups get no fade of the whole screen set, as the garage stays behind them; EnterStep
        // likewise leaves out the fade in when it returns from one. Leaving for
        // "InGamePageDirectly" sends out the top bar, fades everything and sends out the bottom
        // bar, while "InGamePage" does the same without the top bar.
        if (next == "StartPage") {
            HomeMove(AnimationType::ExitNavBar);
            fadeOutAll();
        } else if (next == "RankingsPage" || next == "InGamePageDirectly") {
            TopExit();
            fadeOutAll();
        } else if (next == "InGamePage" || next == "TrucksPage") {
            fadeOutAll();
        }
        if (next != "CurrencyPopup") {
            BottomExit();
        }
        ToActivePage("DeactivateWebArrows");
        PageAnimation(AnimationType::ExitPage);
    } else if (current == "TrucksPage") {
        ToActivePage("ClearSteppers");
        if (next == "RankingsPage") {
            BottomExit();
        }
        // For "StartPage" both bars leave and the page fades. For "CurrencyPopup" and
        // "OptionsPopup" the page is not faded, and EnterStep omits the plain fade in on the way
        // back from them.
        if (next == "StartPage") {
            TopExit();
            BottomExit();
            PageAnimation(AnimationType::FadeOut);
        } else if (next != "CurrencyPopup" && next != "OptionsPopup") {
            PageAnimation(AnimationType::FadeOut);
        }
        if (next == "OptionsPopup" || next == "WheelPopup") {
            BottomExit();
        }
        // A forced update of the active missions sends the bottom bar out whatever the target is.
        // Without a daily bonus manager there is nothing to force.
        const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        if (dailyBonus != nullptr && dailyBonus->ForceActiveMissionsUpdate()) {
            BottomExit();
        }
        ToActivePage("DeactivateWebArrows");
        PageAnimation(AnimationType::ExitPage);
    } else if (current == "StartPage") {
        OnMoveStartPageNavBar(AnimationType::ExitNavBar, 0.0f);
        if (!OneOf(next, {"GaragePage", "RankingsPage", "WheelPopup", "OptionsPopup", "FBFriendsPopup"})) {
            PageAnimation(AnimationType::FadeOut);
        }
        if (next == "InGamePageDirectly") {
            TopExit();
            fadeOutAll();
        }
    } else if (current == "FBFriendsPopup") {
        if (!OneOf(next, {"GaragePage", "CurrencyPopup", "StartPage"})) {
            TopExit();
        }
        if (next == "StartPage") {
            HomeMove(AnimationType::ExitNavBar);
        }
        PopupOut();
    }
}

// ---- Entering a page --------------------------------------------------------------------------------------

void KorvaneUITransitionManager::OnPageChanged(std::string_view currentPageName, std::string_view pastPageName) {
    // Counterpart of OnPageExiting, to be called once the new page is active or the new popup is
    // in front, because the steps address them through the manager.
    Resolve();
    UIManager* manager = uiManager.Get();
    if (manager != nullptr && !MissionAnimationPlaying()) {
        manager->disableInputs = false;
    }
    PlayEnterPanelSound();
    if (SHOW_LOGS) {
        const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        const bool force = dailyBonus != nullptr && dailyBonus->ForceActiveMissionsUpdate();
        engine::Log::Info(kLog, "************** OnPageChanged: " + std::string(currentPageName) + " " +
                                    std::string(pastPageName) + " " + (force ? "True" : "False"));
    }
    EnterStep(currentPageName, pastPageName);
    if (pastPageName == "CurrencyPopup" && currentPageName == "GaragePage") {
        BottomEnter();
    }
    isInTransition = false;
}

// Picks the branch by the screen arriving and varies it by the one left, mirroring ExitStep: what
// was sent out there has to be brought in here. A screen without a branch gets no entry animation
// from this function.
void KorvaneUITransitionManager::EnterStep(std::string_view current, std::string_view past) {
    UIRoot* root = uiRoot.Get();
    const auto homeEnter = [this] { HomeMove(AnimationType::EnterNavBar); };
    const auto upperBorders = [root] {
        if (root != nullptr) {
            root->ShowUpperPageBorders(true);
        }
    };
    // The garage leaves its buttons bar uninitialised while a missions update is forced or the
    // first mission popup is due. Without a daily bonus manager nothing is held back.
    const auto missionsHeldBack = [] {
        const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        return dailyBonus != nullptr &&
               (dailyBonus->ForceActiveMissionsUpdate() || dailyBonus->ShowFirstTimeMissionPopup());
    };
    if (current == "InAppPage") {
        TopLeft(true, true);
        if (past == "RewardPage") {
            homeEnter();
        } else if (past == "InGamePage") {
            TopEnter();
        }
        PageAnimation(AnimationType::FadeOut);
        BottomEnter();
        PageAnimation(AnimationType::EnterPage);
    } else if (current == "OptionsPopup") {
        // From the currency popup, garage or trucks page the surroundings are left as they are.
        // From "StartPage" the common elements are set and the home button comes in; from anywhere
        // else, such as "RankingsPage", the upper borders and the whole top bar come in as well.
        if (!OneOf(past, {"CurrencyPopup", "GaragePage", "TrucksPage"})) {
            if (past == "StartPage") {
                Chrome(true, true, true, false, false);
                homeEnter();
            } else {
                upperBorders();
                Chrome(true, true, true, false, false);
                TopEnter();
            }
        }
        PopupIn();
    } else if (current == "RankingsPage") {
        Chrome(false, true, false, false, false);
        TopEnter();
        ToActivePage("ResetPageBeforeFriendsPopup");
        // The fade plays only if the page was faded out before. From "StartPage" or
        // "CurrencyPopup" it is reset instead, so no fade is seen.
        if (past != "StartPage" && past != "CurrencyPopup") {
            PageAnimation(AnimationType::FadeIn);
        } else {
            const UIManager* manager = uiManager.Get();
            const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
            Broadcast(page != nullptr ? &page->GetObject() : nullptr, "ResetEnterExitAnimation", AnimationType::FadeIn);
        }
        PageAnimation(AnimationType::EnterPage);
    } else if (current == "RewardPage") {
        EnterRewardPage(past);
    } else if (current == "WheelPopup") {
        if (!OneOf(past, {"StartPage", "CurrencyPopup", "RewardPage", "GaragePage", "TrucksPage"})) {
            TopEnter();
        }
        if (past == "RewardPage" || past == "StartPage") {
            TopLeft(true, true);
            homeEnter();
        }
        PopupIn();
        if (past == "CurrencyPopup") {
            const UIManager* manager = uiManager.Get();
            if (const UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr) {
                front->GetObject().BroadcastMessage("ShowNoMoreSpinPopup", false, engine::SendOptions::DontRequireReceiver);
            }
        }
    } else if (current == "CurrencyPopup") {
        if (past == "RewardPage" || past == "StartPage") {
            TopLeft(true, true);
            homeEnter();
        }
        if (past == "SaveMePopup" || past == "DailyBonusSequencePopup") {
            Chrome(true, true, true, false, false);
            TopEnter();
        }
        PopupIn();
    } else if (current == "GaragePage") {
        if (past == "StartPage") {
            homeEnter();
            if (!missionsHeldBack()) {
                ToActivePage("InitializeButtonsBarStatus");
            }
        } else if (past == "InGamePage") {
            TopEnter();
            if (!missionsHeldBack()) {
                ToActivePage("InitializeButtonsBarStatus");
            }
        } else if (past == "RankingsPage") {
            TopEnter();
        }
        // These popups left the garage unfaded, so a fade in would make the visible page flicker.
        // From "TrucksPage", for example, the whole set was faded out and has to come back.
        if (!OneOf(past, {"OptionsPopup", "WheelPopup", "FBFriendsPopup", "CurrencyPopup"})) {
            AllAnimation(AnimationType::FadeIn);
        }
        if (past == "RewardPage") {
            TopLeft(true, true);
            homeEnter();
        } else if (past == "OptionsPopup") {
            Chrome(true, true, true, true, false);
        } else if (past == "InAppPage") {
            TopLeft(true, true);
        } else if (past == "WheelPopup" || past == "FBFriendsPopup") {
            // These two popups need borders, common elements and the off-game background to be
            // requested again before the bottom bar and the page enter.
            if (root != nullptr) {
                root->ShowPageBorders(true);
            }
            Chrome(true, true, true, true, false);
            if (root != nullptr) {
                root->ShowOffgameBG(true);
            }
        }
        BottomEnter();
        PageAnimation(AnimationType::EnterPage);
    } else if (current == "TrucksPage") {
        if (past == "RankingsPage") {
            TopEnter();
        }
        if (past != "CurrencyPopup" && past != "OptionsPopup") {
            PageAnimation(AnimationType::FadeIn);
        }
        if (past == "OptionsPopup") {
            Chrome(true, true, true, true, false);
        } else if (past == "RewardPage") {
            TopLeft(true, true);
            Chrome(true, true, true, false, false);
            homeEnter();
            PageAnimation(AnimationType::FadeIn);
        }
        PageAnimation(AnimationType::EnterPage);
    } else if (current == "InGamePage") {
        PageAnimation(AnimationType::EnterPage);
    } else if (current == "StartPage") {
        EnterStartPage(past);
    } else if (current == "FBFriendsPopup") {
        if (past == "GaragePage" || past == "StartPage") {
            if (past == "StartPage") {
                TopLeft(true, true);
                homeEnter();
            }
        } else {
            upperBorders();
            Chrome(true, true, true, false, false);
            if (past != "CurrencyPopup") {
                TopEnter();
            }
        }
        PopupIn();
    } else if (current == "SaveMePopup") {
        // Takes away what the entry of "CurrencyPopup" from "SaveMePopup" had shown: that step
        // turns on currencies, home button and level bar, and this one turns all five elements
        // off.
        if (past == "CurrencyPopup") {
            TopLeft(false, false);
            Chrome(false, false, false, false, false);
        }
    }
}

// Called from EnterStep with the handles resolved. It plays one of two entries: the full one on
// the first pass of a run, and a shorter one on later passes or when the page is already past its
// first step.
void KorvaneUITransitionManager::EnterRewardPage(std::string_view past) {
    UIRoot* root = uiRoot.Get();
    const UIManager* manager = uiManager.Get();
    const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
    // The results count up once per run: entered again, they show their second step.
    const bool firstStep = UIRewardPage::firstStep && !UIRewardPage::alreadyEntered;
    if (firstStep) {
        // Set at once, so that coming back from the wheel or the currency popup takes the
        // second-step branch below even if firstStep is still set.
        UIRewardPage::alreadyEntered = true;
        if (root != nullptr) {
            root->ShowRewardBarLeftButtons(true);
        }
    }
    // After the currency popup just the home button enters, and after the wheel popup neither bar
    // nor fade is started. From the remaining screens the top bar enters and everything fades in.
    if (past == "CurrencyPopup") {
        TopLeft(false, true);
        HomeMove(AnimationType::EnterNavBar);
    } else if (past != "WheelPopup") {
        TopEnter();
        AllAnimation(AnimationType::FadeIn);
    }
    // Shared by both branches below but run at a different point in each. The bottom borders are
    // hidden in every case; the rest restores the surroundings after the wheel popup.
    const auto wheelTail = [root, past] {
        if (root == nullptr) {
            return;
        }
        if (past == "WheelPopup") {
            root->ShowCommonPageElements(true, false, true, false, false);
            root->ShowUpperPageBorders(true);
            root->ShowOffgameBG(true);
        }
        root->ShowBottomPageBorders(false);
    };
    if (firstStep) {
        // The reward bar's entry is reset before it is started, so that it plays from its
        // beginning.
        UIManager* screens = uiManager.Get();
        Broadcast(screens != nullptr ? &screens->GetObject() : nullptr, "ResetEnterExitAnimation",
                  AnimationType::EnterRewardNavBar);
        AllAnimation(AnimationType::EnterRewardNavBar);
        wheelTail();
        PageAnimation(AnimationType::EnterPage);
    } else {
        wheelTail();
        if (page != nullptr) {
            // The page entry is sent to these two parts one by one, not to the whole page, so the
            // remaining parts do not repeat it. The second-step animation is then sent to the page
            // and the bottom bar.
            for (const std::string_view path : {"CenterScreenAnchor/AnimAnchor", "CenterScreenAnchor/MissionRewardPanel"}) {
                if (engine::Object* part = page->GetObject().Find(path)) {
                    part->SendMessage("StartEnterExitAnimation", AnimationType::EnterPage,
                                      engine::SendOptions::DontRequireReceiver);
                }
            }
        }
        PageAnimation(AnimationType::NextPageStepEnter);
        Broadcast(GetObject().Find("RewarBottomBar"), "StartEnterExitAnimation", AnimationType::NextPageStepEnter);
    }
    ToActivePage("RefreshSpinWheelButton");
}

// The past name "init" marks the first appearance, which also shows the logo and brings the top
// bar in late. Any other name is a return, which hides the logo and may show an interstitial.
void KorvaneUITransitionManager::EnterStartPage(std::string_view past) {
    UIRoot* root = uiRoot.Get();
    // Stays set while the steps below start their animations, and goes back to 0 at the end so
    // that later transitions keep their normal timing. An early return added in between would
    // leave the shift in force.
    delayFactor = kStartPageDelayFactor;
    if (past == "init") {
        if (root != nullptr) {
            root->ShowRewardBar(false, true);
        }
        OnMoveStartPageNavBar(AnimationType::EnterPage, 0.0f);
        OnMoveStartPageNavBar(AnimationType::EnterNavBar, 0.0f);
        if (!missionsFromStartPage) {
            PageAnimation(AnimationType::FadeIn);
        }
        if (root != nullptr) {
            root->ShowPageBorders(false);
            root->ShowMainLogo(true);
        }
        TopLeft(false, false);
        Chrome(true, false, true, false, false);
        if (root != nullptr) {
            root->ShowUpperPageBorders(true);
        }
        // The common elements are requested before this move, because MoveBar passes over parts
        // that are still inactive.
        OnMoveTopNavBar(AnimationType::EnterNavBar, kStartPageTopBarDelay);
        // The sound follows the top bar with the same shift applied: -0.7 + 1.5 gives 0.8 seconds.
        PlayEnterPanelSoundDelayed(delayFactor + kStartPageTopBarDelay);
    } else {
        Chrome(true, false, true, false, false);
        if (root != nullptr) {
            root->ShowUpperPageBorders(true);
            root->ShowMainLogo(false);
        }
        OnMoveStartPageNavBar(AnimationType::EnterNavBar, kStartPageBarDelay);
        if (past == "CurrencyPopup") {
            PageAnimation(AnimationType::FadeIn);
        } else {
            const UIManager* manager = uiManager.Get();
            const UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
            Broadcast(page != nullptr ? &page->GetObject() : nullptr, "ResetEnterExitAnimation", AnimationType::FadeIn);
        }
        faces::Face<faces::IKorvaneInterstitialsManager>::Get().TriggerInterstitial(
            faces::IKorvaneInterstitialsManager::TriggerPoint::BackToMainScreen);
        ToActivePage("RefreshVideoButton");
    }
    ToActivePage("RefreshSpinWheelButton");
    // Used up by this entry: it suppresses the page's fade in once, on the "init" path, and is
    // cleared on either path.
    missionsFromStartPage = false;
    delayFactor = 0.0f;
}

// ---- Popups -----------------------------------------------------------------------------------------------

void KorvaneUITransitionManager::OpenPopup(std::string_view popupName) {
    // Matched by ClosePopup, which clears the flag when a popup from the same list is in front.
    if (BlocksButtons(popupName)) {
        popupOpened = true;
    }
    PlayEnterPanelSound();
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    // The exits counted so far are not this popup's: its close counts from here.
    UIEnterExitAnimations::ResetCounter();
    // These two open over the popup below, which stays visible.
    const bool hideBelow = popupName != "WheelFeedbackPopup" && popupName != "SingleButtonPopup";
    const std::int32_t before = manager->PopupsInStack();
    manager->PushPopup(popupName, hideBelow);
    // Only a pause this push took is released: resuming whatever pause there is would cancel a pause of the
    // focus or of a popup below, and the popup's own pop would then drive the count below zero.
    if (manager->PopupsInStack() > before) {
        if (const UIPopup* pushed = manager->FrontPopup()) {
            manager->ReleasePopupPause(*pushed);
        }
    }
    // The popup slides in over its backdrop, which fades in from transparent.
    if (UIPopup* front = manager->FrontPopup()) {
        for (const AnimationType type : {AnimationType::EnterPopup, AnimationType::FadeInPopup}) {
            front->GetObject().BroadcastMessage("StartEnterExitAnimation", type, engine::SendOptions::DontRequireReceiver);
        }
    }
}

// The callback may be empty, and runs after the popup has been popped. With no popup in front the
// sequence still starts, so the callback and a chained popup follow in that case too.
void KorvaneUITransitionManager::ClosePopup(const std::function<void()>& afterClose) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        // No screens: nothing is closed, so nothing follows a close.
        closePopupCallback = nullptr;
        openAnotherPopup.clear();
        return;
    }
    closePopupCallback = afterClose;
    UIPopup* front = manager->FrontPopup();
    const std::string_view frontName = front != nullptr ? std::string_view(front->GetObject().Name()) : std::string_view();
    if (BlocksButtons(frontName)) {
        popupOpened = false;
    }
    // Closing this note counts as having seen the first mission popup. The flag is cleared, which
    // also ends the hold on the garage's buttons bar in EnterStep, and the garage is recorded as
    // the last page shown.
    if (frontName == "SingleButtonPopup") {
        KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        if (dailyBonus != nullptr && dailyBonus->ShowFirstTimeMissionPopup()) {
            dailyBonus->SetShowFirstTimeMissionPopup(false);
            if (UIRoot* root = UIRoot::Get()) {
                root->lastPageShown = "GaragePage";
            }
        }
    }
    // Input stays locked until ClosePopupDelayed has removed the popup, so the buttons of a popup
    // on its way out are not pressed again.
    manager->disableInputs = true;
    PlayExitPanelSound();
    if (front != nullptr) {
        for (const AnimationType type : {AnimationType::ExitPopup, AnimationType::FadeOutPopup}) {
            front->GetObject().BroadcastMessage("StartEnterExitAnimation", type, engine::SendOptions::DontRequireReceiver);
        }
    }
    // Each close keeps its own popup and callback: a second close started before the first one's pop
    // neither takes the first callback nor pops a popup it did not close.
    engine::Handle<UIPopup> closing = front != nullptr ? front->HandleAs<UIPopup>() : engine::Handle<UIPopup>();
    // Moving the callback out empties the member, and the sequence owns its own copy from here on.
    // The handle lets the sequence notice if the popup is destroyed during the wait.
    StartSequence(ClosePopupDelayed(closing, std::exchange(closePopupCallback, nullptr)), "ClosePopupDelayed");
}

// Both parameters are taken by value because the sequence outlives the call that started it;
// references would dangle after the first wait.
engine::Sequence KorvaneUITransitionManager::ClosePopupDelayed(engine::Handle<UIPopup> closing,
                                                               std::function<void()> callback) {
    // The count is shared by all exit animations, so the pop waits for every counted exit, not
    // just this popup's. With none running it goes on without waiting a frame.
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    if (UIManager* manager = UIManager::Get()) {
        // The popup may have been destroyed, popped by other code or covered by a newer one during
        // the wait. In the first two cases nothing is removed; in the last it is taken out from
        // under the newer popup, which stays open.
        if (UIPopup* popup = closing.Get(); popup != nullptr && manager->IsPopupInStack(*popup)) {
            if (manager->FrontPopup() == popup) {
                manager->PopPopup();
            } else {
                manager->RemovePopupFromStack(*popup);
            }
        }
        manager->disableInputs = false;
        // The popup uncovered shows its backdrop at full strength again.
        if (UIPopup* front = manager->FrontPopup()) {
            front->GetObject().BroadcastMessage("ResetEnterExitAnimation", AnimationType::FadeInPopup,
                                                engine::SendOptions::DontRequireReceiver);
        }
    }
    // Runs after the pop, so a popup opened by the callback is not the one removed. The chained
    // popup comes last and therefore ends up above it.
    if (callback) {
        callback();
    }
    OpenChainedPopup();
}

void KorvaneUITransitionManager::OpenChainedPopup() {
    if (openAnotherPopup.empty()) {
        return;
    }
    // The name is taken out before anything is opened, so a later close does not open the same
    // popup again.
    const std::string next = std::exchange(openAnotherPopup, std::string());
    // Not the name of a popup to push: it is turned into the root's shop warning for diamonds, and
    // the stored text and fireworks are not applied.
    if (next == "NoMoreDiamonds") {
        if (UIRoot* root = UIRoot::Get()) {
            root->ShowWarningPopup(gamedata::ShopPopupTypes::Diamonds);
        }
        return;
    }
    OpenPopup(next);
    UIManager* manager = UIManager::Get();
    UIPopup* opened = manager != nullptr ? manager->FrontPopup() : nullptr;
    // "SaveMe" keeps its own contents; the others get the stored text, if they have the field, and
    // fireworks if asked for.
    if (opened == nullptr || next == "SaveMe") {
        return;
    }
    SetText(opened->GetObject(), "content/popupTextField", anotherPopupText);
    if (anotherPopupFireworks) {
        opened->GetObject().SendMessage("StartFireworks", engine::SendOptions::DontRequireReceiver);
    }
}

// Stores one follow-up, which OpenChainedPopup picks up after the close.
// ClosePopupAndOpen("SingleButtonPopup", text, true) closes the front popup, waits for its exit,
// pushes the note, writes the text and starts the fireworks. A second call before that replaces
// the first one's name, text and fireworks.
void KorvaneUITransitionManager::ClosePopupAndOpen(std::string_view popupName, std::string_view text,
                                                   bool fireworks) {
    openAnotherPopup = std::string(popupName);
    anotherPopupText = std::string(text);
    anotherPopupFireworks = fireworks;
    ClosePopup(nullptr);
}

// The texts are written after OpenPopup because the popup is found as the front of the stack. A
// missing button ends the setup, but title and description are already set by then.
void KorvaneUITransitionManager::OpenBuyPopup(std::string_view title, std::string_view description) {
    OpenPopup("SingleButtonFeedbackPopup");
    UIManager* manager = UIManager::Get();
    UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    if (front == nullptr) {
        return;
    }
    engine::Object& popup = front->GetObject();
    SetText(popup, "content/titletText", title);
    SetText(popup, "content/descriptionTextField", description);
    engine::Object* resume = popup.Find("content/ResumeButton");
    if (resume == nullptr) {
        return;
    }
    // The search includes inactive children, so a hidden label is filled as well. Without a data
    // loader the plain text "ok" stands in for the localised one.
    if (UITextField* label = resume->GetComponentInChildren<UITextField>(true)) {
        const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
        label->text = loader != nullptr ? loader->GetLocaleString("ok") : std::string("ok");
        label->ApplyParameters();
    }
    if (UIButton* button = resume->GetComponent<UIButton>()) {
        // The handler is bound by its name as a string, so renaming OnBuyPopupClosed means
        // changing it here too.
        button->onReleaseEvent.AddTarget(GetObject(), "OnBuyPopupClosed");
    }
}

// The target is removed on each close, since OpenBuyPopup adds it on each opening; otherwise the
// bindings would pile up on the button and one press would close several times.
void KorvaneUITransitionManager::OnBuyPopupClosed(UIButton* button) {
    ClosePopup(nullptr);
    if (button != nullptr) {
        button->onReleaseEvent.RemoveTarget(GetObject());
    }
}

// Makes a backdrop fully transparent, the starting point for a fade in. A renderer takes
// precedence: if the object has one, a nine-slice on it is not touched, and with neither nothing
// changes.
void KorvaneUITransitionManager::InitializeBackground(engine::Transform& background) {
    engine::Object& object = background.GetObject();
    if (engine::Renderer* renderer = object.GetComponent<engine::Renderer>()) {
        renderer->GetMaterial().color.a = 0.0f;
        return;
    }
    if (UINineSlice* slice = object.GetComponent<UINineSlice>()) {
        slice->color.a = 0.0f;
        slice->ApplyParameters();
    }
}
