/*
 * Links shop buttons to product ids, ids to reported prices, and a delivered purchase to a
 * currency grant. Awake builds the button tables and makes sure there is an adaptor; prices then
 * arrive through OnInappPurchaseProductsReady or the Add methods and are stored under the key
 * ProductKey makes, which the getters use too. PurchaseProduct keeps the quantity in
 * purchasedQuantity and passes the id to the adaptor; FinalizeInAppPurchase credits that quantity
 * and zeroes it, so one purchase is tracked at a time. The popup methods share one feedback state,
 * which the text and button queries read.
 */
#include "services/store/KorvaneInAppManager.h"

#include "services/store/NoStoreInAppImplementation.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"
#include "ui/framework/UIManager.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneInAppManager";
constexpr std::string_view kFeedbackPopup = "InAppFeedbackPopup";

// The catalogue's name of a product a store may report fully qualified.
std::string_view ProductKey(std::string_view productId) {
    // "com.x.purchase_diamonds_2" gives "purchase_diamonds_2", and an id without a dot comes back
    // whole. The result is a view into the argument and must not outlive it.
    const std::size_t dot = productId.rfind('.');
    return dot == std::string_view::npos ? productId : productId.substr(dot + 1);
}

// Every fullwidth yen sign becomes a space and the plain yen sign, which the font can draw.
std::string YenHack(std::string_view price) {
    constexpr std::string_view kFullwidthYen = "\xEF\xBF\xA5";
    constexpr std::string_view kYen = " \xC2\xA5";
    std::string out;
    std::size_t from = 0;
    // The search resumes behind the sign just replaced, so each stretch of text between signs is
    // copied once and in order.
    for (std::size_t at = price.find(kFullwidthYen); at != std::string_view::npos; at = price.find(kFullwidthYen, from)) {
        out.append(price.substr(from, at - from)).append(kYen);
        from = at + kFullwidthYen.size();
    }
    // The text after the last sign, or the whole price when it holds none.
    out.append(price.substr(from));
    return out;
}

}  // namespace

// The downcast holds because Awake is the one place that stores a handle here, and it stores a
// manager's own.
KorvaneInAppManager* KorvaneInAppManager::Instance() { return static_cast<KorvaneInAppManager*>(instance.Get()); }

void KorvaneInAppManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneInAppManager>::Register(this);
    userIsPurchaser = EncryptedPlayerPrefs::GetInt(kUserIsPurchaserKey, 0) == 1;
    for (std::int32_t i = 0; i < kButtons; ++i) {
        // Buttons run against the product numbers: button 0 is purchase_diamonds_5 and button 5 is
        // purchase_diamonds_0. Coins have one numbered pack fewer, so button 0 is
        // purchase_coins_4, button 4 is purchase_coins_0 and button 5 gets the fixed id.
        diamondIdsByButtonIndex[i] = "purchase_diamonds_" + std::to_string(kButtons - 1 - i);
        coinIdsByButtonIndex[i] = i < kButtons - 1 ? "purchase_coins_" + std::to_string(kButtons - 2 - i)
                                                   : std::string("purchase_coins_missing");
    }
    // An adaptor installed before Awake is kept.
    if (implementation == nullptr) {
        SetImplementation(std::make_unique<NoStoreInAppImplementation>(*this));
    }
}

void KorvaneInAppManager::OnDestroy() {
    faces::Face<faces::IKorvaneInAppManager>::Unregister(this);
    // A manager that woke later has taken over the handle, and destroying this one must not clear
    // it.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneInAppManager::SetImplementation(std::unique_ptr<InAppImplementation> adaptor) {
    // The previous adaptor is destroyed here, before the new one's Init runs. Null is accepted and
    // leaves the manager without an adaptor.
    implementation = std::move(adaptor);
    if (implementation != nullptr) {
        implementation->Init();
    }
}

// ---- Prices -----------------------------------------------------------------------------------------------

void KorvaneInAppManager::AddProductPrice(std::string_view productId, std::string_view price) {
    // A later report replaces the earlier one, and the qualified and short forms of an id share
    // one entry.
    pricesByProductIds.insert_or_assign(std::string(ProductKey(productId)), std::string(price));
}

void KorvaneInAppManager::AddLocalizedPrice(std::string_view productId, double price) {
    localizedPricesByProductIds.insert_or_assign(std::string(ProductKey(productId)), price);
}

void KorvaneInAppManager::AddCurrencyCode(std::string_view productId, std::string_view code) {
    currencyCodesByProductIds.insert_or_assign(std::string(ProductKey(productId)), std::string(code));
}

bool KorvaneInAppManager::IsPriceAvailableForPurchaseButton(std::int32_t buttonIndex, CurrencyType currency) const {
    // Kept in a named string because ProductKey returns a view into it.
    const std::string id = GetProcuctIdForButtonIndex(currency, buttonIndex);
    return pricesByProductIds.find(ProductKey(id)) != pricesByProductIds.end();
}

std::string KorvaneInAppManager::GetPriceForPurchaseDiamondButton(std::int32_t buttonIndex) const {
    return GetPriceForProductId(GetProcuctIdForButtonIndex(CurrencyType::SecondCurrency, buttonIndex));
}

std::string KorvaneInAppManager::GetPriceForPurchaseCoinsButton(std::int32_t buttonIndex) const {
    return GetPriceForProductId(GetProcuctIdForButtonIndex(CurrencyType::FirstCurrency, buttonIndex));
}

std::string KorvaneInAppManager::GetPriceForProductId(std::string_view productId) const {
    const auto found = pricesByProductIds.find(ProductKey(productId));
    return found != pricesByProductIds.end() ? found->second : std::string(PRICE_NOT_AVAILABLE);
}

double KorvaneInAppManager::GetLocalizedPriceForProductId(std::string_view productId) const {
    const auto found = localizedPricesByProductIds.find(ProductKey(productId));
    // -1.0 marks a price that was not reported, which keeps 0.0 usable as a reported one.
    return found != localizedPricesByProductIds.end() ? found->second : -1.0;
}

std::string KorvaneInAppManager::GetCurrencyCodeForProductId(std::string_view productId) const {
    const auto found = currencyCodesByProductIds.find(ProductKey(productId));
    return found != currencyCodesByProductIds.end() ? found->second : std::string();
}

std::string KorvaneInAppManager::GetProcuctIdForButtonIndex(CurrencyType currency, std::int32_t buttonIndex) const {
    // Every currency other than SecondCurrency is looked up in the coin table.
    const auto& table = currency == CurrencyType::SecondCurrency ? diamondIdsByButtonIndex : coinIdsByButtonIndex;
    const auto found = table.find(buttonIndex);
    return found != table.end() ? found->second : std::string();
}

std::vector<std::string> KorvaneInAppManager::GetProductsSkusList(std::string_view skuHeader) const {
    std::vector<std::string> skus;
    for (std::int32_t i = 0; i < kButtons; ++i) {
        // Diamond packs only, in ascending product number rather than button order. The header is
        // prepended as it is, so it must bring its own final dot: "com.x." gives
        // "com.x.purchase_diamonds_0".
        skus.push_back(std::string(skuHeader) + "purchase_diamonds_" + std::to_string(i));
    }
    return skus;
}

void KorvaneInAppManager::OnInappPurchaseProductsReady(const std::vector<inAppPurchProduct>& products) {
    for (const inAppPurchProduct& product : products) {
        const std::string_view key = ProductKey(product.id);
        // Only the display text has its yen sign replaced; the numeric price and the currency code
        // are stored as reported.
        AddProductPrice(key, YenHack(product.price));
        AddLocalizedPrice(key, product.localizedPrice);
        AddCurrencyCode(key, product.currencyCode);
    }
}

// ---- Purchases --------------------------------------------------------------------------------------------

void KorvaneInAppManager::PurchaseProduct(std::int32_t buttonIndex, std::int32_t quantity, CurrencyType currency) {
    const std::string productId = GetProcuctIdForButtonIndex(currency, buttonIndex);
    // Leaves before purchasedQuantity is touched, so a purchase already under way keeps its
    // amount.
    if (productId.empty()) {
        engine::Log::Warning(kLog, "no product for button " + std::to_string(buttonIndex) + "; nothing bought");
        return;
    }
    // Stored before the adaptor is called, because an adaptor may deliver inside that call. A
    // negative quantity becomes 0.
    purchasedQuantity = std::max(quantity, 0);
    if (implementation != nullptr) {
        implementation->PurchaseProduct(productId);
    } else {
        ShowPurchaseFailedPopup();
    }
}

void KorvaneInAppManager::PurchaseFreeCoins() {
    if (implementation != nullptr) {
        implementation->PurchaseFreeCoins();
    }
}

void KorvaneInAppManager::FinalizeInAppPurchase(std::string_view productId, bool /*shouldTrackPurchase*/) {
    const std::string_view key = ProductKey(productId);
    // The currency is read from the product's name: any id without "diamonds" in it is credited as
    // FirstCurrency.
    const CurrencyType currency =
        key.find("diamonds") != std::string_view::npos ? CurrencyType::SecondCurrency : CurrencyType::FirstCurrency;
    PlayerPersistentData::Instance().IncrementCurrency(currency, static_cast<float>(purchasedQuantity));
    SaveUserIsPurchaser();
    // Cleared once credited, so a repeated delivery of the same purchase adds 0.
    purchasedQuantity = 0;
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
}

void KorvaneInAppManager::SaveUserIsPurchaser() {
    userIsPurchaser = true;
    // Written as 1, the value Awake compares with when it restores the flag.
    EncryptedPlayerPrefs::SetInt(kUserIsPurchaserKey, 1);
    EncryptedPlayerPrefs::Save();
}

// ---- Feedback popup ---------------------------------------------------------------------------------------

void KorvaneInAppManager::ShowProcessingPopup() { ShowFeedback(FeedbackState::Processing); }
void KorvaneInAppManager::ShowPurchaseSuccessfulPopup() { ShowFeedback(FeedbackState::Successful); }
void KorvaneInAppManager::ShowPurchaseFailedPopup() { ShowFeedback(FeedbackState::Failed); }
void KorvaneInAppManager::ShowPurchaseAbortedPopup() { ShowFeedback(FeedbackState::Aborted); }

void KorvaneInAppManager::ShowFeedback(FeedbackState state) {
    // The popup takes no pause, so none is given back here: a pause another flow holds stays.
    if (UIManager* manager = UIManager::Get(); manager != nullptr && manager->IsPopupInStack(kFeedbackPopup)) {
        // A popup already in the stack is reused, so going from processing to a result does not
        // open a second one.
        manager->BringPopupToFront(kFeedbackPopup);
    } else {
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup(kFeedbackPopup);
    }
    feedback = state;
}

void KorvaneInAppManager::HideProcessingPopup() {
    if (UIManager* manager = UIManager::Get(); manager != nullptr && manager->IsPopupInStack(kFeedbackPopup)) {
        manager->RemovePopupFromStack(kFeedbackPopup);
    }
    // Reset even when no popup was in the stack, and whatever the state was, not just Processing.
    feedback = FeedbackState::None;
}

std::string_view KorvaneInAppManager::FeedbackTextKey() const {
    switch (feedback) {
        case FeedbackState::Processing: return "purchase_processing";
        case FeedbackState::Successful: return "purchase_successful";
        case FeedbackState::Failed: return "purchase_failed";
        case FeedbackState::Aborted: return "purchase_aborted";
        case FeedbackState::None: break;
    }
    return {};
}

bool KorvaneInAppManager::FeedbackShowsOkButton() const {
    // The three results can be dismissed with OK; Processing cannot.
    return feedback != FeedbackState::None && feedback != FeedbackState::Processing;
}
