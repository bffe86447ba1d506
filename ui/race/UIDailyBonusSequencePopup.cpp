/*
 * Fills the lost-streak popup when it is entered and handles its two ways out. Paying takes the
 * cost from the player, restores the streak and goes on to the calendar; skipping only marks the
 * streak as lost and goes on. Both choices end in OpenCalendar, and the back button takes the skip
 * route. The daily bonus manager carries the outcome in its streak fields, which are set before
 * the calendar opens.
 */
#include "ui/race/UIDailyBonusSequencePopup.h"

#include "ui/race/UIDailyBonusPopup.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"

#include <string>

namespace {

constexpr const char* kContent = "content/content/";

std::string Path(const char* name) { return std::string(kContent) + name; }

}  // namespace

// The price is read once, when the component wakes; without a loader it stays 0. Signal_OnEnter
// prints this value and the buy handler charges it, so the label and the charge agree.
void UIDailyBonusSequencePopup::Awake() {
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        buyStreakBonusCost = loader->GetRecoverStreakCost();
    }
}

void UIDailyBonusSequencePopup::Signal_OnEnter(UIPopup* /*popup*/) {
    using uirace::detail::SetText;
    using uirace::detail::Translated;
    engine::Object& popup = GetObject();
    // The calendar is searched for until it has been found once, first under the UI root, then
    // among the children of this popup's parent. If both fail the handle stays empty and the car
    // picture below is left alone.
    if (dailyBonusPopup.Get() == nullptr) {
        engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject();
        engine::Object* calendar = root != nullptr ? root->Find("DailyBonusPopup") : nullptr;
        if (calendar == nullptr && popup.GetTransform().Parent() != nullptr) {
            calendar = popup.GetTransform().Parent()->GetObject().Find("DailyBonusPopup");  // beside this popup
        }
        if (auto* component = calendar != nullptr ? calendar->GetComponent<UIDailyBonusPopup>() : nullptr) {
            dailyBonusPopup = component->HandleAs<UIDailyBonusPopup>();
        }
    }
    KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
    SetText(popup, Path("titleText"), Translated("streak_bonus_title"));
    SetText(popup, Path("descriptionText"), Translated("streak_bonus_description"));
    SetText(popup, Path("saveText"), Translated("streak_bonus_buy_text1"));
    SetText(popup, Path("daysLeftPrefixText"), Translated("streak_bonus_buy_text2"));
    SetText(popup, Path("daysLeftText"), std::to_string(manager != nullptr ? manager->DaysRemaining() : 0));
    SetText(popup, Path("daysLeftPostfixText"), Translated("streak_bonus_buy_text3"));
    SetText(popup, Path("BuyButton/tfTextfield"), std::to_string(buyStreakBonusCost));
    // At most one of the two currency icons is on, chosen by the same field that decides what is
    // charged.
    uirace::detail::SetActiveAt(popup, Path("BuyButton/coin"), currency == gamedata::CurrencyType::FirstCurrency);
    uirace::detail::SetActiveAt(popup, Path("BuyButton/diamond"), currency == gamedata::CurrencyType::SecondCurrency);
    SetText(popup, Path("OkButton/TextField"), Translated("skip"));
    if (engine::Object* picture = popup.Find(Path("icon"))) {
        auto* renderer = picture->GetComponent<engine::SpriteRenderer>();
        if (const UIDailyBonusPopup* calendar = dailyBonusPopup.Get(); renderer != nullptr && calendar != nullptr) {
            // An invalid sprite means the calendar has no car to show, so the picture set in the
            // scene stays.
            if (const engine::Sprite car = calendar->GetCarSprite(); car.IsValid()) {
                renderer->SetSprite(car);
            }
        }
    }
    // A purchase leaves this button disabled, so each entry has to enable it again.
    if (UIButton* buy = uirace::detail::ButtonAt(popup, Path("BuyButton"))) {
        buy->SetState(UIButton::StateType::Normal);
    }
    if (manager != nullptr) {
        manager->streakDays = manager->DaysPassed();
    }
}

// The pop comes first: popping after the calendar has opened could close the calendar instead of
// this popup.
void UIDailyBonusSequencePopup::OpenCalendar() {
    if (UIManager* ui = UIManager::Get()) {
        ui->PopPopup();
    }
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("DailyBonusPopup");
}

void UIDailyBonusSequencePopup::Signal_OnOkButtonRelease(UIButton* /*button*/) {
    if (KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance()) {
        manager->streakType = "lost";
    }
    uirace::detail::RewardSounds::Click();
    OpenCalendar();
}

void UIDailyBonusSequencePopup::Signal_OnBuyButtonRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const auto cost = static_cast<float>(buyStreakBonusCost);
    // When the player is short of currency the shop goes on top and the handler returns before
    // anything is charged or marked, so the offer still stands afterwards.
    if (!record.CanAfford(currency, cost)) {
        if (UIManager* ui = UIManager::Get()) {
            ui->PushPopup("CurrencyPopup", true);
            // The front popup is checked by name because the message is meant for the shop alone,
            // and the push may not have brought it to the front.
            if (UIPopup* shop = ui->FrontPopup(); shop != nullptr && shop->GetObject().Name() == "CurrencyPopup") {
                shop->GetObject().SendMessage("Initialize", gamedata::ShopPopupTypes::Diamonds,
                                              engine::SendOptions::DontRequireReceiver);
            }
        }
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged("CurrencyPopup", "DailyBonusSequencePopup");
        return;
    }
    KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
    if (manager != nullptr) {
        manager->streakType = "bought";
    }
    record.IncrementCurrency(currency, -cost);
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase(
        "restore_bonus_streak", currency, std::to_string(buyStreakBonusCost), "standard");
    if (UIButton* buy = uirace::detail::ButtonAt(GetObject(), Path("BuyButton"))) {
        // Disabled right after the charge, so a second press cannot pay twice.
        buy->SetState(UIButton::StateType::Disabled);
    }
    // The streak is restored before the calendar opens, so the calendar is shown with the restored
    // state.
    if (manager != nullptr) {
        manager->RestoreDailyBonusStreak();
    }
    OpenCalendar();
}

void UIDailyBonusSequencePopup::OnBackButtonAction() {
    // Back invokes the skip button's own release event, so the same listeners run as for a tap.
    if (UIButton* skip = uirace::detail::ButtonAt(GetObject(), Path("OkButton"))) {
        skip->onReleaseEvent.Invoke(skip);
    }
}
