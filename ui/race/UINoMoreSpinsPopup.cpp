/*
 * Turns the popup's button releases into either a plain close or a purchase of spins. A purchase
 * reads the pack, checks the balance, charges the player, adds the spins, saves, refreshes the
 * displayed currencies, reports the sale and closes the popup. The back button goes through the
 * skip button.
 */
#include "ui/race/UINoMoreSpinsPopup.h"

#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"

void UINoMoreSpinsPopup::Signal_OnCancelRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup(nullptr);
}

void UINoMoreSpinsPopup::Signal_OnBuyExtraSpinRelease(UIButton* /*button*/) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    // The first entry is the number of spins and the second their price; without a loader the pack
    // is 1 spin for 10.
    const std::array<std::int32_t, 2> extra = loader != nullptr ? loader->GetExtraSpinData() : std::array<std::int32_t, 2>{1, 10};
    const std::int32_t quantity = extra[0];
    const std::int32_t cost = extra[1];
    uirace::detail::RewardSounds::Click();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    // Checked before anything is charged, so a player who is short gets the other popup with the
    // record unchanged.
    if (!record.CanAfford(gamedata::CurrencyType::SecondCurrency, static_cast<float>(cost))) {
        transitions.ClosePopupAndOpen("NoMoreDiamonds", uirace::detail::Translated("not_enough_diamonds"), false);
        return;
    }
    record.BuyItem(gamedata::CurrencyType::SecondCurrency, static_cast<float>(cost), false, "", "",
                   UIBuyFeedbackPopupTypes::ItemBought::Other, "");
    // Added to the spins already held: with 2 left, a pack of 1 gives 3.
    record.SetExtraSpin(record.ExtraSpin() + quantity);
    record.Save(false);  // the diamonds paid and the spins bought are kept together
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase(
        "extra_spin", gamedata::CurrencyType::SecondCurrency, std::to_string(cost), "standard");
    transitions.ClosePopup(nullptr);
}

// Fires the skip button's own release event, so back does whatever that button is wired to do;
// without the button it does nothing.
void UINoMoreSpinsPopup::OnBackButtonAction() {
    if (UIButton* skip = uirace::detail::ButtonAt(GetObject(), "content/SkipButton")) {
        skip->onReleaseEvent.Invoke(skip);
    }
}
