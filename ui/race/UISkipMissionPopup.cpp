/*
 * Runs a two-step popup over the results page: advice that leads on to the mission page, or an
 * offer to complete the tier mission for diamonds. SetupPopup picks the step and stores the
 * mission and price that the button handlers read later, so it has to run before them. The
 * handlers close the popup through the transition manager, except when the diamonds fall short;
 * only the advice step passes a callback, which sends the advance message after the close. The
 * back button goes through the same release events as a press.
 */
#include "ui/race/UISkipMissionPopup.h"

#include "ui/race/UIRewardPage.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "race/gameplay/KorvaneGameplay.h"

#include "data/DriverMission.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"
#include "engine/animation/Tween.h"

#include <algorithm>
#include <string>

namespace {

// Null when there is no UI manager, no active page, or the active page is not a results page, so
// callers test the result.
UIRewardPage* ResultsPage() {
    UIManager* ui = UIManager::Get();
    UIPage* page = ui != nullptr ? ui->ActivePage() : nullptr;
    return page != nullptr ? page->GetObject().GetComponent<UIRewardPage>() : nullptr;
}

}  // namespace

// Sets only the texts that stay the same for the popup's life; the buy button's label depends on
// the price and is written in SetupPopup.
void UISkipMissionPopup::Awake() {
    using uirace::detail::SetText;
    using uirace::detail::Translated;
    engine::Object& popup = GetObject();
    SetText(popup, "content/step1/title", Translated("skip_popup_title_step1"));
    SetText(popup, "content/step2/title", Translated("skip_popup_title_step2"));
    SetText(popup, "content/step1/description", Translated("skip_popup_text_step1"));
    SetText(popup, "content/step2/description", Translated("skip_popup_text_step2"));
    SetText(popup, "content/step1/OkButton/tfTextField", Translated("skip_popup_upgrade"));
    SetText(popup, "content/step2/CancelButton/tfTextField", Translated("cancel"));
}

// The mission is looked up afresh on each call and is null without a missions instance. Any step
// other than 1 or 2 hides both panels. The price is taken over only for step 2, so the value
// passed with step 1 is ignored and an earlier price stays stored.
void UISkipMissionPopup::SetupPopup(std::int32_t step, std::int32_t buyCost) {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    tierMission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    uirace::detail::SetActiveAt(GetObject(), "content/step1", step == 1);
    uirace::detail::SetActiveAt(GetObject(), "content/step2", step == 2);
    if (step == 2) {
        cost = buyCost;
        uirace::detail::SetText(GetObject(), "content/step2/BuyButton/tfTextfield", std::to_string(cost));
    }
}

void UISkipMissionPopup::Advance() {
    if (engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject()) {
        root->SendMessage("OnMissionPageAdvance", engine::SendOptions::DontRequireReceiver);
    }
}

void UISkipMissionPopup::Signal_OnOkRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    // Tweens and the results page's panel switching are told to stop before the close begins,
    // because the callback then moves on from that page.
    engine::Tween::StopAll();
    if (UIRewardPage* results = ResultsPage()) {
        results->StopSwitchPanel();
    }
    // The callback may run after this popup is gone, so it captures a handle instead of this. If
    // the handle no longer resolves, the same message goes straight to the root, and the advance
    // happens either way.
    const engine::Handle<UISkipMissionPopup> self = HandleAs<UISkipMissionPopup>();
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup([self] {
        if (UISkipMissionPopup* popup = self.Get()) {
            popup->Advance();
        } else if (engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject()) {
            root->SendMessage("OnMissionPageAdvance", engine::SendOptions::DontRequireReceiver);
        }
    });
}

void UISkipMissionPopup::Signal_OnSkipButtonRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // Checked before anything changes: a player short of diamonds gets the shop warning, and the
    // popup stays open with mission, counters and balance untouched.
    if (!record.CanAfford(gamedata::CurrencyType::SecondCurrency, static_cast<float>(cost))) {
        faces::Face<faces::IUIRoot>::Get().ShowWarningPopup(gamedata::ShopPopupTypes::Diamonds);
        return;
    }
    // Reported ahead of the purchase, so the counter sent is the progress the player had before
    // the mission was bought.
    if (tierMission != nullptr) {
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackSkipMissionPopup(tierMission->Id(),
                                                                                 tierMission->CheckCounter(), "buy");
    }
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->BuyCurrentTierMission();
    }
    // The bought mission's experience was not part of the run's grant: granted and saved now, as a grant of
    // its own; the missions panel's fly-in only shows it.
    if (tierMission != nullptr && tierMission->Done() &&
        tierMission->GetRewardType() == DriverMission::RewardType::Exp) {
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        const std::int32_t multiplier = gameplay != nullptr ? gameplay->ExperienceMultiplier() : 1;
        // A negative reward counts as 0, and without a gameplay instance the multiplier is 1. For
        // example, 150 experience with a multiplier of 2 grants 300; the first argument, 0, adds
        // nothing else.
        record.GrantEarnings(0, std::max(tierMission->Reward().expPerMission, 0) * multiplier);
    }
    record.BuyItem(gamedata::CurrencyType::SecondCurrency, static_cast<float>(cost), false, "", "",
                   UIBuyFeedbackPopupTypes::ItemBought::Other, "");
    UIRewardPage::skipMissionCounter = 0;
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup(nullptr);
}

void UISkipMissionPopup::Signal_OnCancelRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    // Offer and mission are read before the close, since ActiveInHierarchy also turns false once a
    // parent is deactivated. Only declining step 2 with a known mission is reported as a skip.
    const bool offer = GetObject().Find("content/step2") != nullptr && GetObject().Find("content/step2")->ActiveInHierarchy();
    DriverMission* mission = tierMission;
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup(nullptr);
    if (offer && mission != nullptr) {
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackSkipMissionPopup(mission->Id(), mission->CheckCounter(), "skip");
    }
}

void UISkipMissionPopup::OnBackButtonAction() {
    // Step 1 is tested by its own active flag, the one SetupPopup sets; with step 1 hidden or
    // absent the cancel button is used.
    const char* path = GetObject().Find("content/step1") != nullptr && GetObject().Find("content/step1")->ActiveSelf()
                           ? "content/step1/OkButton"
                           : "content/step2/CancelButton";
    if (UIButton* button = uirace::detail::ButtonAt(GetObject(), path)) {
        button->onReleaseEvent.Invoke(button);
    }
}
