/*
 * Fits one continue offer to its kind and price and carries out the purchase. The popup fills the
 * item through SetItemValues and SetOpponentValues, and the kind, price, seconds and currency
 * stored there are what DoSaveMe later charges and sends on. The buy button and a fully watched
 * video both end in DoSaveMe and differ there in payment and in what is reported. DoSaveMe either
 * turns to the currency shop and leaves the offer standing, or sets the run going again and takes
 * the offer off the popup stack.
 */
#include "ui/race/UISaveMeItem.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UISaveMePopup.h"
#include "ui/race/detail/RewardUi.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

namespace {

using SaveMeType = gamedata::SaveMeButtonType;

// An unset or expired handle is passed over, so callers need not check for scene parts that a
// layout lacks.
void Show(const engine::Handle<engine::Object>& handle, bool active) {
    if (engine::Object* object = handle.Get()) {
        object->SetActive(active);
    }
}

// Switches the whole object that carries the part, not just the component, so its children go with
// it.
template <class T>
void ShowPart(const engine::Handle<T>& handle, bool active) {
    if (T* part = handle.Get()) {
        part->GetObject().SetActive(active);
    }
}

void PlayClick() {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

// Rounded to one decimal, halves to even.
float OneDecimal(float value) { return std::nearbyint(value * 10.0f) / 10.0f; }

// Time shares the return after the switch, so a value outside the listed kinds is also sent as
// extra time.
const char* MessageOf(SaveMeType type) {
    switch (type) {
        case SaveMeType::HelpingHand: return "OnSaveMeHelpingHandPressed";
        case SaveMeType::ThirdBolt: return "OnSaveMeBoltPressed";
        case SaveMeType::Time: break;
    }
    return "OnSaveMeTimePressed";
}

}  // namespace

void UISaveMeItem::Awake() {
    if (engine::Object* skipWeb = tfSkipWeb.Get()) {
        uirace::detail::SetText(skipWeb->GetComponent<UITextField>(), uirace::detail::Translated("web_skip_saveme"));
        skipWeb->SetActive(false);
    }
    // The skip button is left as the popup set it (hidden: the back button declines). An item wakes when it is
    // first shown, after the popup has set up the showing, and showing it here put it back on the offer.
    ShowPart(skipButtonWeb, false);
    // The text reaches this item by message name, so the name has to match the entry in kMessages;
    // otherwise the icons stay put when the price text resizes.
    if (UITextField* field = tfPrice.Get()) {
        field->onResize.AddTarget(GetObject(), "OnResizeDone");
    }
}

void UISaveMeItem::OnEnable() {
    uirace::detail::SetText(tfKeepRunning.Get(), uirace::detail::Translated("keep_running"));
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    // One above the gameplay's own counter, and 1 when there is no gameplay. DoSaveMe reports this
    // number when the continue is taken.
    saveMeCounter = (gameplay != nullptr ? gameplay->SaveMeCounter() : 0) + 1;
    if (IsFirstTimeInSession && faces::Face<faces::IKorvaneCoinsService>::Get().IsFreeSaveMeVideoAvailable()) {
        uirace::detail::SetText(freeSaveMeVideoText.Get(), uirace::detail::Translated("free_video"));
    }
    Show(videoNode, true);
    ShowPart(saveMeButton, false);
}

// Puts both currency icons at 0.45 of the buy button's box width, in local units: a box 2.0 wide
// gives x = 0.9. Their y and z stay as they were, and without a button or a box nothing moves.
void UISaveMeItem::OnResizeDone(UITextField* /*field*/) {
    const UIButton* buy = saveMeButton.Get();
    const auto* box = buy != nullptr ? buy->GetObject().GetComponent<engine::BoxCollider2D>() : nullptr;
    if (box == nullptr) {
        return;
    }
    for (const auto& icon : {coinsIcon, diamondIcon}) {
        if (engine::Object* object = icon.Get()) {
            engine::Vector3 at = object->GetTransform().LocalPosition();
            at.x = 0.45f * box->Size().x;
            object->GetTransform().SetLocalPosition(at);
        }
    }
}

// Besides filling the texts, this stores what DoSaveMe works from, so the price shown and the
// price charged come from the same call. 5 seconds read as +5''. The price goes to the buy button
// and the video button alike, each with its own pair of icons, of which one shows.
void UISaveMeItem::SetItemValues(std::int32_t newPrice, SaveMeButtonType type, std::int32_t newSeconds,
                                 CurrencyType currency) {
    buttonType = type;
    price = newPrice;
    seconds = newSeconds;
    uirace::detail::SetText(tfSecs.Get(), "+" + std::to_string(newSeconds) + "''");
    const std::string priceText = uirace::detail::FormatNumber(newPrice);
    uirace::detail::SetText(tfPrice.Get(), priceText);
    const bool coins = currency == CurrencyType::FirstCurrency;
    Show(coinsIcon, coins);
    Show(diamondIcon, !coins);
    uirace::detail::SetText(tfPriceVideo.Get(), priceText);
    Show(coinsIconVideo, coins);
    Show(diamondIconVideo, !coins);
    currentCurrency = currency;
}

// Only hides the panel. Passing true leaves it as it is, because showing it needs the values that
// the longer overload takes.
void UISaveMeItem::SetOpponentValues(bool active) {
    if (!active) {
        Show(opponentPopup, false);
    }
}

void UISaveMeItem::SetOpponentValues(bool active, const engine::Sprite* picture, const std::string& name,
                                     const std::string& scoreText, const std::string& metersText) {
    if (!active) {
        SetOpponentValues(false);
        return;
    }
    Show(opponentPopup, true);
    // Without a picture the renderer keeps the sprite it already has, while the texts are still
    // updated.
    if (engine::SpriteRenderer* icon = fbIconRenderer.Get(); icon != nullptr && picture != nullptr) {
        icon->SetSprite(*picture);
    }
    uirace::detail::SetText(opponentNameText.Get(), name);
    uirace::detail::SetText(opponentScoreText.Get(), scoreText + " " + uirace::detail::Translated("meters_short"));
    uirace::detail::SetText(metersMoreText.Get(), metersText + " " + uirace::detail::Translated("more_meters"));
    const KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance();
    // The friend test comes first and wins if both tests hold. With no score check present the
    // line falls back to the one for a non-friend.
    const char* beat = check != nullptr && check->IsNextOpponentFacebookFriend() ? "beat_score"
                       : check != nullptr && check->IsNextOpponentMe()            ? "beat_your_score"
                                                                                  : "beat_non_friend_score";
    uirace::detail::SetText(beatText.Get(), uirace::detail::Translated(beat));
}

std::string UISaveMeItem::GetSaveMeParam() const {
    // Tests the node together with its parents, so on a hidden item the video does not count and
    // the currency decides.
    if (const engine::Object* video = videoNode.Get(); video != nullptr && video->ActiveInHierarchy()) {
        return "video";
    }
    return currentCurrency == CurrencyType::SecondCurrency ? "diamonds" : "coins";
}

void UISaveMeItem::Signal_OnBuySaveMe(UIButton* /*button*/) {
    // The flying meter texts belong to the popup, so it is asked to remove them. This happens
    // before the payment is tried, and so also when the player turns out to be short of money.
    if (engine::Object* popup = parent.Get()) {
        popup->SendMessage("DestroyAnimatedTexts", engine::SendOptions::DontRequireReceiver);
    }
    PlayClick();
    DoSaveMe(false);
}

void UISaveMeItem::Signal_OnWatchVideoForSaveMe(UIButton* /*button*/) {
    // The countdown stands still while the video plays. The video service answers once, on every outcome,
    // and exactly this pause is given back then: not another flow's, and also when the video was watched.
    TimeManager::Master().Pause();
    // The answer may come after the item is gone, so the callback holds a handle and looks the
    // item up again. The pause is given back first in either case, and a watched video is still
    // tracked when no item is left to continue.
    const engine::Handle<UISaveMeItem> self(this);
    faces::Face<faces::IKorvaneCoinsService>::Get().ShowVideoForSave([self](bool watched) {
        TimeManager::Master().Resume();
        if (watched) {
            if (UISaveMeItem* item = self.Get()) {
                item->DoSaveMe(true);
            }
            faces::Face<faces::IKorvaneOmniataManager>::Get().TrackWatchVideoAds("SaveMeAdsPlacement");
        }
    });
}

void UISaveMeItem::DoSaveMe(bool avoidPaying) {
    IsFirstTimeInSession = false;
    UIManager* manager = UIManager::Get();
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    // Affordability is settled before anything about the run changes, so this path can return with
    // the offer still open. A watched video skips the test.
    if (!avoidPaying && !player.CanAfford(currentCurrency, static_cast<float>(price))) {
        if (manager != nullptr) {
            manager->PushPopup("CurrencyPopup", true);
            // The push may leave another popup in front, so the name is checked before the message
            // goes out; it opens the shop on the tab of the missing currency.
            if (UIPopup* shop = manager->FrontPopup(); shop != nullptr && shop->GetObject().Name() == "CurrencyPopup") {
                const auto tab = currentCurrency == CurrencyType::SecondCurrency ? gamedata::ShopPopupTypes::Diamonds
                                                                                 : gamedata::ShopPopupTypes::Money;
                shop->GetObject().SendMessage("Initialize", tab, engine::SendOptions::DontRequireReceiver);
            }
        }
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged("CurrencyPopup", "SaveMePopup");
        return;
    }
    engine::World& world = GetObject().GetWorld();
    if (engine::Object* camera = world.FindWithTag("MainCamera")) {
        camera->SendMessage("OnFinalCameraEvent", engine::SendOptions::DontRequireReceiver);
    }
    // The popup supplies the times for the report and the counter further down. Without one, both
    // times are reported as 0.
    UISaveMePopup* popup = parent.Get() != nullptr ? parent.Get()->GetComponent<UISaveMePopup>() : nullptr;
    faces::IKorvaneOmniataManager& analytics = faces::Face<faces::IKorvaneOmniataManager>::Get();
    // Reported while the popup still holds this showing's countdown. With a duration of 5 and 3.27
    // left, the times go out as 1.7 passed and 3.3 remaining.
    analytics.TrackSaveMe(true, avoidPaying ? "video" : (currentCurrency == CurrencyType::SecondCurrency ? "diamonds" : "coins"),
                          saveMeCounter, OneDecimal(popup != nullptr ? popup->TimePassed() : 0.0f),
                          OneDecimal(popup != nullptr ? popup->TimeRemaining() : 0.0f));
    // A video continue charges nothing and is not tracked as a purchase.
    if (!avoidPaying) {
        player.BuyItem(currentCurrency, static_cast<float>(price), false, "", "",
                       UIBuyFeedbackPopupTypes::ItemBought::Other, "");
        analytics.TrackVirtualPurchase("save_me_" + std::string(gamedata::NameOf(buttonType)), currentCurrency,
                                       std::to_string(price), "standard");
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    engine::Object* hud = faces::Face<faces::IUIRoot>::Get().HUDObject();
    // Has to be set before the HUD is switched on below, because that enters the in-race page,
    // which would otherwise come up without the flag.
    if (gameplay != nullptr) {
        gameplay->restartFromSaveMe = true;
    }
    if (hud != nullptr) {
        hud->SetActive(true);  // enters the in-race page again
    }
    if (gameplay != nullptr) {
        // The seconds go with the message for each kind, not just for extra time.
        gameplay->GetObject().SendMessage(MessageOf(buttonType), seconds);
        // The flag is read before it is cleared, so the first continue, priced in coins, does not
        // move the popup's counter. From the next showing on, the cleared flag makes the popup ask
        // for diamonds, if it has diamond prices.
        if (!gameplay->FirstTimeSaveMeShown() && popup != nullptr) {
            popup->IncrementCounter();
        }
        gameplay->SetFirstTimeSaveMeShown(false);
    }
    if (manager != nullptr) {
        manager->PopPopup();
        // The offer may not have been the front popup (a popup opened over it): it leaves the stack all the same.
        if (manager->IsPopupInStack("SaveMePopup")) {
            manager->RemovePopupFromStack("SaveMePopup");
            if (hud != nullptr) {
                hud->SetActive(true);
            }
        }
    }
}
