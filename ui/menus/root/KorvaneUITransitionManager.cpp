#include "ui/menus/root/KorvaneUITransitionManager.h"

#include "ui/menus/root/UIRoot.h"
#include "ui/race/UIRewardPage.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"

#include "faces/Face.h"
#include "faces/GameDataTypes.h"

#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The text field on the object at that path under the popup, if any.
UITextField* FieldAt(engine::Object& popup, std::string_view path) {
    engine::Object* object = popup.Find(path);
    return object != nullptr ? object->GetComponent<UITextField>() : nullptr;
}

void SetText(engine::Object& popup, std::string_view path, std::string_view text) {
    if (UITextField* field = FieldAt(popup, path)) {
        field->text = std::string(text);
        field->ApplyParameters();
    }
}

using Animation = UIEnterExitAnimations::AnimationType;

// Open, these popups keep the bars' buttons from working.
bool BlocksButtons(std::string_view popupName) {
    static constexpr std::array<std::string_view, 4> kBlocking = {"SingleButtonPopup", "OptionsPopup", "SinglePopup",
                                                                  "HelpPopup"};
    return std::find(kBlocking.begin(), kBlocking.end(), popupName) != kBlocking.end();
}

}  // namespace

void KorvaneUITransitionManager::Awake() {
    Manager<KorvaneUITransitionManager>::Awake();
    faces::Face<faces::IKorvaneUITransitionManager>::Register(this);
}

void KorvaneUITransitionManager::OnDestroy() {
    faces::Face<faces::IKorvaneUITransitionManager>::Unregister(this);
    Manager<KorvaneUITransitionManager>::OnDestroy();
}

void KorvaneUITransitionManager::OpenPopup(std::string_view popupName) {
    if (BlocksButtons(popupName)) {
        popupOpened = true;
    }
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    manager->GetObject().BroadcastMessage("ResetAnimationsCounter", engine::SendOptions::DontRequireReceiver);
    // These two open over the popup below, which stays visible.
    const bool hideBelow = popupName != "WheelFeedbackPopup" && popupName != "SingleButtonPopup";
    const std::size_t before = static_cast<std::size_t>(manager->PopupsInStack());
    manager->PushPopup(popupName, hideBelow);
    // Only a pause this push took is released: resuming whatever pause there is would cancel a pause of the
    // focus or of a popup below, and the popup's own pop would then drive the count below zero.
    if (static_cast<std::size_t>(manager->PopupsInStack()) > before) {
        if (const UIPopup* pushed = manager->FrontPopup()) {
            manager->ReleasePopupPause(*pushed);
        }
    }
    // The popup comes in over its backdrop, which fades in from transparent.
    if (UIPopup* front = manager->FrontPopup()) {
        for (const Animation type : {Animation::EnterPopup, Animation::FadeInPopup}) {
            front->GetObject().BroadcastMessage("StartEnterExitAnimation", type, engine::SendOptions::DontRequireReceiver);
        }
    }
}

void KorvaneUITransitionManager::ClosePopup(const std::function<void()>& afterClose) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        // No screens: nothing is closed, so nothing follows a close.
        closePopupCallback = nullptr;
        openAnotherPopup.clear();
        return;
    }
    closePopupCallback = afterClose;
    const UIPopup* front = manager->FrontPopup();
    const std::string frontName = front != nullptr ? front->GetObject().Name() : std::string();
    if (BlocksButtons(frontName)) {
        popupOpened = false;
    }
    if (frontName == "SingleButtonPopup") {
        KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
        if (dailyBonus != nullptr && dailyBonus->ShowFirstTimeMissionPopup()) {
            dailyBonus->SetShowFirstTimeMissionPopup(false);
            if (UIRoot* root = UIRoot::Get()) {
                root->lastPageShown = "GaragePage";
            }
        }
    }
    manager->disableInputs = true;
    FinishClose();
}

void KorvaneUITransitionManager::FinishClose() {
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        manager->PopPopup();
        manager->disableInputs = false;
        // The popup uncovered shows its backdrop at full strength again.
        if (UIPopup* front = manager->FrontPopup()) {
            front->GetObject().BroadcastMessage("ResetEnterExitAnimation", Animation::FadeInPopup,
                                                engine::SendOptions::DontRequireReceiver);
        }
    }
    // Taken out first: the callback may start another close.
    if (std::function<void()> callback = std::exchange(closePopupCallback, nullptr)) {
        callback();
    }
    if (openAnotherPopup.empty()) {
        return;
    }
    const std::string next = std::exchange(openAnotherPopup, std::string());
    if (next == "NoMoreDiamonds") {
        if (UIRoot* root = UIRoot::Get()) {
            root->ShowWarningPopup(gamedata::ShopPopupTypes::Diamonds);
        }
        return;
    }
    OpenPopup(next);
    manager = UIManager::Get();
    UIPopup* opened = manager != nullptr ? manager->FrontPopup() : nullptr;
    if (opened == nullptr || next == "SaveMe") {
        return;
    }
    SetText(opened->GetObject(), "content/popupTextField", anotherPopupText);
    if (anotherPopupFireworks) {
        opened->GetObject().SendMessage("StartFireworks", engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneUITransitionManager::ClosePopupAndOpen(std::string_view popupName, std::string_view text,
                                                   bool fireworks) {
    openAnotherPopup = std::string(popupName);
    anotherPopupText = std::string(text);
    anotherPopupFireworks = fireworks;
    ClosePopup(nullptr);
}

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
    if (UITextField* label = resume->GetComponentInChildren<UITextField>(true)) {
        const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
        label->text = loader != nullptr ? loader->GetLocaleString("ok") : std::string("ok");
        label->ApplyParameters();
    }
    if (UIButton* button = resume->GetComponent<UIButton>()) {
        button->onReleaseEvent.AddTarget(GetObject(), "OnBuyPopupClosed");
    }
}

void KorvaneUITransitionManager::OnBuyPopupClosed(UIButton* button) {
    ClosePopup(nullptr);
    if (button != nullptr) {
        button->onReleaseEvent.RemoveTarget(GetObject());
    }
}

void KorvaneUITransitionManager::OnPageExiting(std::string_view /*currentPageName*/,
                                               std::string_view /*nextPageName*/) {
    if (UIManager* manager = UIManager::Get()) {
        manager->disableInputs = true;
    }
    UIEnterExitAnimations::activeAnimationsCounter = 0;
    isInTransition = true;
}

void KorvaneUITransitionManager::OnPageChanged(std::string_view currentPage, std::string_view /*pastPage*/) {
    if (UIManager* manager = UIManager::Get()) {
        manager->disableInputs = false;
    }
    isInTransition = false;
    // The results count up once per run: entered again, they show the final numbers.
    if (currentPage == "RewardPage" && UIRewardPage::firstStep && !UIRewardPage::alreadyEntered) {
        UIRewardPage::alreadyEntered = true;
    }
}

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
