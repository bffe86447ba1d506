/*
 * Prepares the pause popup when it is shown and carries out the player's choice. OnShow refits the
 * texts, picks the tutorial or the normal layout and places the buttons. Resume removes the popup
 * and puts the race back in its running state, while restart and quit end the session and stop the
 * tutorial's slow motion before handing over to the UI root.
 */
#include "ui/race/UIPausePopup.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "ui/race/UIIngameMissionsAnimation.h"
#include "ui/race/UIIngamePage.h"

#include "ui/framework/AdaptText.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"

#include "data/KorvaneFBLoginPopupManager.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Transform.h"

namespace {

void PlayClick() {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

void StopTutorialSlowMotion() {
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->StopRallenty();
    }
}

}  // namespace

void UIPausePopup::OnShow(UIPopup* /*popup*/) {
    // Texts changed while the popup was away refit before it is drawn.
    fitters.clear();
    // The list is rebuilt from the present children on each show, so the loop below never meets a
    // pointer kept from an earlier one.
    GetObject().GetComponentsInChildren(fitters);
    for (AdaptText* fitter : fitters) {
        fitter->Update();
    }
    const bool tutorial = UIIngamePage::InTutorial();
    if (engine::Object* normal = layout1.Get()) {
        normal->SetActive(!tutorial);
    }
    if (engine::Object* lesson = layout2.Get()) {
        lesson->SetActive(tutorial);
    }
    // The buttons sit lower under the normal layout's mission panel; only their height moves.
    const float y = tutorial ? 0.0f : kButtonsHeight;
    // The height is assigned, not added, so opening the popup repeatedly does not push the buttons
    // further down. Empty handles are skipped.
    for (const auto& handle : {closeButton, replayButton, resumeButton, helpButton}) {
        if (engine::Object* button = handle.Get()) {
            engine::Vector3 at = button->GetTransform().LocalPosition();
            at.y = y;
            button->GetTransform().SetLocalPosition(at);
        }
    }
    if (engine::Object* help = helpButton.Get()) {
        // Hidden in both layouts, whatever the loop above did with its height.
        help->SetActive(false);
    }
    // The mission's row slides in each time the popup opens.
    if (engine::Object* rows = missionRows.Get()) {
        if (auto* animation = rows->GetComponent<UIIngameMissionsAnimation>(); animation != nullptr && !tutorial) {
            // Initialize comes before the start on every opening, and the tutorial layout skips
            // both.
            animation->Initialize();
            animation->StartIngameMissionAnimation();
        }
    }
}

// Without a UI manager nothing happens at all, so the race is not set running under a popup that
// could not be removed. Otherwise the popup goes first, then the state changes to Racing, and in
// the tutorial the sounds are resumed last.
void UIPausePopup::Signal_OnResumeRelease(UIButton* /*button*/) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    if (UIPage* page = manager->GetPage(manager->ActivePageName())) {
        page->GetObject().SendMessage("ActivateResumeButton", false, engine::SendOptions::DontRequireReceiver);
    }
    PlayClick();
    manager->PopPopup();  // its pause of the master clock goes with it
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    }
    if (UIIngamePage::InTutorial()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->ResumeForced();
        }
    }
}

// Back counts as resume by firing that button's release event, so both take the same path; if the
// button is absent, back does nothing.
void UIPausePopup::OnBackButtonAction() {
    if (engine::Object* resume = resumeButton.Get()) {
        if (UIButton* button = resume->GetComponent<UIButton>()) {
            button->onReleaseEvent.Invoke(button);
        }
    }
}

// Shared first step of restart and quit. It reaches the gameplay object as a message, and having
// no receiver there is accepted.
void UIPausePopup::EndSession() const {
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("OnEndSession", engine::SendOptions::DontRequireReceiver);
    }
}

void UIPausePopup::Signal_OnRestartRelease(UIButton* /*button*/) {
    EndSession();
    StopTutorialSlowMotion();
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        // Set on restart but not on quit, and before the UI root is asked to restart.
        gameplay->SetFirstTimeSaveMeShown(true);
    }
    faces::Face<faces::IUIRoot>::Get().RestartFromGame();
}

void UIPausePopup::Signal_OnQuitRelease(UIButton* /*button*/) {
    EndSession();
    StopTutorialSlowMotion();
    PlayClick();
    if (KorvaneFBLoginPopupManager* login = KorvaneFBLoginPopupManager::Instance()) {
        // Set before QuitFromGame, so the flag is already in place when the garage comes up.
        login->justEnteredInGarage = true;  // the quit leads to the garage
    }
    faces::Face<faces::IUIRoot>::Get().QuitFromGame();
}

// Opens help without closing this popup or changing the race state here.
void UIPausePopup::Signal_OnHelpRelease(UIButton* /*button*/) {
    PlayClick();
    faces::Face<faces::IUIRoot>::Get().OpenHelpPopup();
}
