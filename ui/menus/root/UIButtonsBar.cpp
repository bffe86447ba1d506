/*
 * Runs a bar of buttons: remembers where each one rests, fills in the labels, and turns releases
 * into timed changes of page or popup. Awake collects the shown buttons and their heights side by
 * side, and OnButtonActive and OnReset later use one index for both. Page changes go through
 * StartPageChange, which checks the target and starts the GoToNextPage sequence; that waits for
 * the exit animations before it switches. UIRoot, the UI manager and the transition manager are
 * fetched anew at each use and may be absent.
 */
#include "ui/menus/root/UIButtonsBar.h"

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/detail/MenuPages.h"

#include "ui/race/UIExpAnimation.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "race/sounds/KorvaneInterfaceSounds.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneFacebookManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {

constexpr const char* kLog = "UIButtonsBar";

// Without a data loader the key itself becomes the visible text.
std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

// Does nothing when the path or its text field is missing, so a bar may lack some of the labels
// that OnEnable names.
void WriteText(engine::Object& under, std::string_view path, const std::string& text) {
    engine::Object* object = under.Find(path);
    UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
    if (field != nullptr) {
        field->text = text;
        field->ApplyParameters();
    }
}

// Shown below `root` by their own flags: while the bar is being activated, the hierarchy flags of its
// children are not up to date yet.
bool ShownBelow(const engine::Object* object, const engine::Object& root) {
    // The walk stops at `root` without testing root's own flag. An object that is not under `root`
    // runs off the top to null and counts as not shown.
    for (; object != nullptr && object != &root; object = object->Parent()) {
        if (!object->ActiveSelf()) {
            return false;
        }
    }
    return object == &root;
}

void SetActive(const engine::Handle<engine::Object>& handle, bool active) {
    if (engine::Object* object = handle.Get()) {
        object->SetActive(active);
    }
}

}  // namespace

void UIButtonsBar::Awake() {
    engine::Object& bar = GetObject();
    for (UIButton* button : bar.GetComponentsInChildren<UIButton>(true)) {
        // A button hidden at this point, by itself or by a parent below the bar, is not collected,
        // so OnShowButtonsBar will not switch it on and OnReset will not move it.
        if (!ShownBelow(&button->GetObject(), bar)) {
            continue;
        }
        // The height array has kMaxButtons places, so a ninth shown button is logged and left out.
        // The loop goes on, so each further one is named in the log too.
        if (buttons.size() == kMaxButtons) {
            engine::Log::Warning(kLog, "more than " + std::to_string(kMaxButtons) + " buttons in the bar; \"" +
                                           button->GetObject().Name() + "\" keeps its place on a reset");
            continue;
        }
        // The height is stored before the push, while buttons.size() is still this button's own
        // index: 0 for the first, 1 for the second. Swapping the two lines would shift the heights
        // by one.
        buttonsStartYPosition[buttons.size()] = button->GetTransform().LocalPosition().y;
        buttons.push_back(button->HandleAs<UIButton>());
    }
    if (engine::Object* sounds = bar.GetWorld().FindWithTag("Sounds")) {
        if (auto* component = sounds->GetComponent<KorvaneInterfaceSounds>()) {
            interfaceSounds = component->HandleAs<KorvaneInterfaceSounds>();
        }
    }
    for (auto [handle, name] : {std::pair{&SpinWheelItem, "SpinWheelButton"}, std::pair{&OptionsWebItem, "btOptionsWeb"},
                                std::pair{&HelpWebItem, "btHelpWeb"}}) {
        if (engine::Object* child = bar.Find(name)) {
            *handle = child->GetHandle();
        }
    }
    SetActive(OptionsWebItem, false);
    SetActive(HelpWebItem, false);
}

void UIButtonsBar::OnEnable() {
    engine::Log::Debug(kLog, "XXXXXXXXXXXXXXUIButtonsBar : ON");
    engine::Object& bar = GetObject();
    WriteText(bar, "SpinWheelButton/text", Translated("spin"));
    WriteText(bar, "btRankings/tfLabel", Translated("ranking"));
    WriteText(bar, "btTrucks/tfLabel", Translated("special_btn"));
    WriteText(bar, "btTiers/tfLabel", Translated("tiers_btn"));
    WriteText(bar, "btGarage/tfLabel", Translated("garage"));
    // The label is filled and its handle kept even though the friends item is hidden at the end of
    // this method.
    if (engine::Object* friends = FBFriendsItem.Get()) {
        if (engine::Object* label = friends->Find("tfOptionsLabel")) {
            if (UITextField* field = label->GetComponent<UITextField>()) {
                tfLogin = field->HandleAs<UITextField>();
                field->text = Translated("friends");
                field->ApplyParameters();
            }
        }
    }
    if (UIManager* manager = UIManager::Get()) {
        uiManager = manager->HandleAs<UIManager>();
    }
    SetActive(FBFriendsItem, false);
}

void UIButtonsBar::OnDisable() { engine::Log::Debug(kLog, "XXXXXXXXXXXXXXUIButtonsBar : OFF"); }

void UIButtonsBar::OnShowButtonsBar() {
    for (const engine::Handle<UIButton>& handle : buttons) {
        if (UIButton* button = handle.Get()) {
            button->GetObject().SetActive(true);
        }
    }
    UpdateFacebookButtonText();
    RefreshSpinWheelButton();
    // The loop above may have switched these two on, because Awake collects the buttons before it
    // hides them.
    SetActive(OptionsWebItem, false);
    SetActive(HelpWebItem, false);
}

// Writes no text despite its name: it hides the friends item when both the Facebook manager and
// the data loader are there, and otherwise leaves it as it is.
void UIButtonsBar::UpdateFacebookButtonText() {
    if (faces::Face<faces::IKorvaneFacebookManager>::Registered() && KorvaneDataLoader::Instance() != nullptr) {
        SetActive(FBFriendsItem, false);
    }
}

void UIButtonsBar::RefreshSpinWheelButton() {
    UpdateSpinWheelButton();
    UIRoot* root = UIRoot::Get();
    if (engine::Object* wheel = SpinWheelItem.Get(); root != nullptr && wheel != nullptr) {
        root->SetupWheelButtonBounce(*wheel);
    }
}

void UIButtonsBar::UpdateSpinWheelButton() {
    engine::Object* wheel = SpinWheelItem.Get();
    engine::Object* remaining = wheel != nullptr ? wheel->Find("Remaining") : nullptr;
    if (remaining == nullptr) {
        return;
    }
    const std::int32_t spins = PlayerPersistentData::Instance().ExtraSpin();
    // With 3 spins the counter is shown and reads "3"; at 0 it is hidden and its old text stays in
    // place until there are spins again.
    remaining->SetActive(spins > 0);
    if (spins > 0) {
        WriteText(*remaining, "tfRemaining", std::to_string(spins));
    }
}

void UIButtonsBar::OnButtonActive(UIButton* button) {
    if (button == nullptr) {
        return;
    }
    engine::Transform& t = button->GetTransform();
    // A button that is not in `buttons` has no stored height, so its current one serves as the
    // base.
    float restingY = t.LocalPosition().y;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].Get() == button) {
            restingY = buttonsStartYPosition[i];
        }
    }
    // Raised from its resting height, so a second call leaves it where the first put it.
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    const engine::Vector3 p = t.LocalPosition();
    // With a resting height of 0.2 and the default raise of 0.15, each call gives 0.35; adding to
    // the current height would give 0.5 on the second call.
    t.SetLocalPosition({p.x, restingY + selectedDeltaPos, p.z});
}

void UIButtonsBar::OnReset() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (UIButton* button = buttons[i].Get()) {
            engine::Transform& t = button->GetTransform();
            t.SetLocalScale({1.0f, 1.0f, 1.0f});
            const engine::Vector3 p = t.LocalPosition();
            // Only the height is restored; x and z keep their current values, so a sideways layout
            // survives the reset.
            t.SetLocalPosition({p.x, buttonsStartYPosition[i], p.z});
        }
    }
}

void UIButtonsBar::UpdateBarStatus() { OnReset(); }

bool UIButtonsBar::ButtonsCantWork() {
    const KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    // With no transition manager the buttons count as free to work.
    return transitions != nullptr && transitions->ButtonsCantWork();
}

void UIButtonsBar::Signal_OnOver(UIButton* button) {
    if (button != nullptr && !ButtonsCantWork()) {
        button->GetTransform().SetLocalScale({1.1f, 1.1f, 1.0f});
    }
}

// Also blocked during a transition, so a button grown to 1.1 then keeps that size until a reset or
// a later signal brings it back.
void UIButtonsBar::Signal_OnOut(UIButton* button) {
    if (button != nullptr && !ButtonsCantWork()) {
        button->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void UIButtonsBar::Click() {
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

void UIButtonsBar::Signal_OnChangePage(UIButton* button) {
    if (ButtonsCantWork() || button == nullptr) {
        return;
    }
    UIRoot* root = UIRoot::Get();
    if (root != nullptr) {
        // Set before the button's name is looked at, so every accepted release records the garage
        // as the last page, even one that changes no page.
        root->lastPageShown = "GaragePage";
        if (UIExpAnimation* flyIns = root->ExpAnimation()) {
            flyIns->DisableFloatingStuff();
        }
    }
    const std::string name = button->GetObject().Name();
    const UIManager* manager = UIManager::Get();
    if (name == "btTiers") {
        StartPageChange("StartPage");
    } else if (name == "btGarage") {
        // On the garage page already, the release starts no sequence, and so there is no click
        // sound either.
        if (manager != nullptr && manager->ActivePageName() != "GaragePage") {
            StartPageChange("GaragePage");
        }
    } else if (name == "btTrucks") {
        StartPageChange("TrucksPage");
    } else if (name == "SpinWheelButton") {
        if (root != nullptr) {
            root->lastPageShown = "GaragePage";
        }
        StartPageChange("WheelPopup");
    } else if (name == "btRankings") {
        // The coins video: no ad network on this desktop answers, so there is nothing to play.
        engine::Log::Debug(kLog, "no coins video to show");
    } else if (name == "btFBFriends") {
        if (engine::Object* intent = GetObject().GetWorld().Find("intent")) {
            intent->SendMessage("OpenInsta", engine::SendOptions::DontRequireReceiver);
        }
    } else if (name == "btConsumables") {
        // No page change follows here, and GoToNextPage is what plays the click for the page
        // buttons, so this branch plays its own.
        Click();
        engine::Log::Debug(kLog, "CONSUMABLES: Signal_OnChangePage");
    }
    // Reached by every branch, and it does not wait for a sequence started above: the collected
    // buttons drop back to rest at once.
    OnReset();
}

void UIButtonsBar::Signal_OnOptionsPage(UIButton* /*button*/) {
    if (ButtonsCantWork()) {
        return;
    }
    Click();
    StartPageChange("OptionsPopup");
}

void UIButtonsBar::Signal_OnHelpPage(UIButton* /*button*/) {
    if (ButtonsCantWork()) {
        return;
    }
    Click();
    if (UIRoot* root = UIRoot::Get()) {
        // The root opens this popup itself, so neither StartPageChange nor the wait for exit
        // animations is involved.
        root->OpenHelpPopup();
    }
}

void UIButtonsBar::ShowLoadingPopup() {
    if (UIRoot* root = UIRoot::Get()) {
        root->ShowLoadingPopup();
    }
}

void UIButtonsBar::HideLoadingPopup() {
    if (UIRoot* root = UIRoot::Get()) {
        root->HideLoadingPopup();
        // SuccessCallback hides the loading popup through the root directly, and so does not ask
        // for the daily bonus as this method does.
        root->ShowDailyBonusPopup();
    }
}

void UIButtonsBar::SuccessCallback(bool success) {
    UIRoot* root = UIRoot::Get();
    if (root != nullptr) {
        // The loading popup goes away whatever the outcome; after a failure nothing else happens.
        root->HideLoadingPopup();
    }
    if (success) {
        if (root != nullptr) {
            root->lastPageShown = "StartPage";
        }
        StartPageChange("FBFriendsPopup");
    }
}

void UIButtonsBar::StartPageChange(std::string_view nextPage) {
    const UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    // A page or popup that is not built into the scene is not gone to: leaving for it would leave the
    // screen without a page.
    const std::string next = uimenus::detail::PageOrStartPage(*manager, nextPage);
    // Tests the name that PageOrStartPage returned, which is also the one handed to the sequence,
    // not the name the caller asked for.
    if (!uimenus::detail::ScreenExists(*manager, next, kLog)) {
        return;
    }
    StartSequence(GoToNextPage(next), "GoToNextPage");
}

// The name is taken by value because the coroutine outlives StartPageChange, whose local string is
// gone by the time a waiting sequence resumes.
engine::Sequence UIButtonsBar::GoToNextPage(std::string nextPage) {
    Click();
    UIManager* manager = UIManager::Get();
    KorvaneUITransitionManager* transitions = KorvaneUITransitionManager::Instance();
    if (manager == nullptr || transitions == nullptr) {
        co_return;
    }
    // Read before the switch, since OnPageChanged still needs the old page's name afterwards.
    const std::string current = manager->ActivePageName();
    transitions->OnPageExiting(current, nextPage);
    // Gives up one frame at a time; when no exit is running the loop is skipped and the switch
    // follows without a wait.
    while (UIEnterExitAnimations::ExitsRunning()) {
        co_await engine::NextFrame{};
    }
    // Frames may have passed since the first lookup and either object may be gone, so the earlier
    // pointers are not used again.
    manager = UIManager::Get();
    transitions = KorvaneUITransitionManager::Instance();
    if (manager == nullptr || transitions == nullptr) {
        co_return;
    }
    // These names are pushed over the current page, all others replace it. A new popup opened from
    // the bar has to be added here, or it would be handed to GoToPage.
    if (nextPage == "OptionsPopup" || nextPage == "WheelPopup" || nextPage == "FBFriendsPopup") {
        manager->PushPopup(nextPage, true);
    } else {
        manager->GoToPage(nextPage);
    }
    // The new page comes first here, while OnPageExiting above takes the old one first.
    transitions->OnPageChanged(nextPage, current);
}
