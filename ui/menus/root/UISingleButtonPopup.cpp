/*
 * Answers the buttons and the back key of a simple popup. Enabling prepares it: the click sound's
 * source is looked up, the background set up, the OK label translated and the enter animation
 * reset. After that, the button handlers play the click and leave by one of two ways, through the
 * transition manager or by popping straight from the UI manager. The single OK handler can also
 * send the screen root back to the results page. The managers, the root and the child objects are
 * checked for null at each use, so a scene without them just skips that step.
 */
#include "ui/menus/root/UISingleButtonPopup.h"

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "race/objects/KorvaneFireworks.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "data/KorvaneDataLoader.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLog = "UISingleButtonPopup";

void ClosePopup() {
    if (KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance()) {
        transitions->ClosePopup(nullptr);
    }
}

// Goes straight to the UI manager and bypasses the transition manager that ClosePopup relies on.
void PopPopup() {
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();
    }
}

UIButton* ButtonAt(engine::Object& popup, std::string_view path) {
    engine::Object* object = popup.Find(path);
    return object != nullptr ? object->GetComponent<UIButton>() : nullptr;
}

}  // namespace

void UISingleButtonPopup::OnEnable() {
    engine::Object& popup = GetObject();
    // An already filled handle is kept; an empty one is looked up again on each enabling, so a
    // failed lookup is retried the next time the popup opens.
    if (interfaceSounds.Get() == nullptr) {
        engine::Object* tagged = popup.GetWorld().FindWithTag("Sounds");
        KorvaneInterfaceSounds* sounds = tagged != nullptr ? tagged->GetComponent<KorvaneInterfaceSounds>() : nullptr;
        interfaceSounds = sounds != nullptr ? sounds->HandleAs<KorvaneInterfaceSounds>() : engine::Handle<KorvaneInterfaceSounds>{};
    }
    KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    if (engine::Object* background = popup.Find("background/bg_black_gradient"); background != nullptr && transitions != nullptr) {
        transitions->InitializeBackground(background->GetTransform());
    }
    if (UITextField* ok = tfOk.Get()) {
        const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
        // Without a data loader the label falls back to the literal "ok".
        ok->text = loader != nullptr ? loader->GetLocaleString("ok") : std::string("ok");
        ok->ApplyParameters();
    }
    popup.BroadcastMessage("ResetEnterExitAnimation", UIEnterExitAnimations::AnimationType::FadeInPopup,
                           engine::SendOptions::DontRequireReceiver);
}

// Silent when OnEnable found no sounds; the handlers carry on regardless.
void UISingleButtonPopup::Click() {
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

void UISingleButtonPopup::StartFireworks() {
    KorvaneFireworks* fireworks = KorvaneFireworks::Instance();
    engine::Object* spots = GetObject().Find("fireworks");
    if (fireworks != nullptr && spots != nullptr) {
        fireworks->StartFireworksEffect(kFireworks, spots->GetTransform());
    }
}

void UISingleButtonPopup::Signal_OnCancelRelease(UIButton* /*button*/) {
    Click();
    ClosePopup();
}

void UISingleButtonPopup::Signal_OnOkRelease(UIButton* /*button*/) {}

// Clears the fireworks and resumes the reward animations on every press, then closes. Only with
// goToRewardPageFlag set does it go on to the results page.
void UISingleButtonPopup::Signal_OnOkSingleButtonRelease(UIButton* /*button*/) {
    if (KorvaneFireworks* fireworks = KorvaneFireworks::Instance()) {
        fireworks->ClearFireworks();
    }
    UIRoot* root = UIRoot::Get();
    if (root != nullptr) {
        root->PauseExperienceBarAnimation(false);
    }
    Click();
    ClosePopup();
    if (!goToRewardPageFlag) {
        return;
    }
    // Cleared before the bar is looked for, so one request is used up by one press, even when the
    // missing bar ends it below.
    goToRewardPageFlag = false;
    // The bar only decides whether the way back is possible; the message itself goes to the root's
    // object.
    engine::Object* bar = bottomBar.Get();
    if (bar == nullptr && root != nullptr) {
        bar = root->GetObject().Find("RewarBottomBar");
    }
    if (bar == nullptr || root == nullptr) {
        engine::Log::Info(kLog, "no reward bar to go back to the results with");
        return;
    }
    // The way back to the results is the screen root's sequence.
    root->GetObject().SendMessage("SkipMissionsPage", engine::SendOptions::DontRequireReceiver);
}

void UISingleButtonPopup::Signal_OnOkTutorialButtonRelease(UIButton* /*button*/) {
    Click();
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->ActivateIngameArrows(true);
    }
    PopPopup();
}

void UISingleButtonPopup::Signal_OnHelpButtonRelease(UIButton* /*button*/) {
    Click();
    // Over the pause popup (the game paused) it goes at once, without its close animations.
    if (TimeManager::Master().IsPaused()) {
        PopPopup();
    } else {
        ClosePopup();
    }
}

void UISingleButtonPopup::Signal_OnShow(UIPopup* /*popup*/) {}

void UISingleButtonPopup::Signal_OnHide(UIPopup* /*popup*/) {}

// Fires the button's own release event, so the back key runs whatever handler that popup bound.
// With cancel absent or disabled and OK enabled, OK's event fires; with neither usable, the popup
// closes as if cancelled.
void UISingleButtonPopup::OnBackButtonAction() {
    engine::Object& popup = GetObject();
    for (const char* path : {"content/CancelButton", "content/OkButton"}) {
        if (UIButton* button = ButtonAt(popup, path); button != nullptr && button->State() != UIButton::StateType::Disabled) {
            button->onReleaseEvent.Invoke(button);
            return;
        }
    }
    Signal_OnCancelRelease(nullptr);
}
