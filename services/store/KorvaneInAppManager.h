#pragma once

#include "services/store/InAppImplementation.h"

#include "faces/IKorvaneInAppManager.h"

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The in-app purchase manager, a scene component that registers itself as the instance (and its face) when it
// wakes: the catalogue of the currency shop's six pack buttons, the prices a store adaptor reports, the
// purchase, the grant of a delivered purchase, the purchaser flag and the store feedback popup's state. On
// this desktop its adaptor has no store: every price reads "---" and a purchase ends on "purchase_failed".
class KorvaneInAppManager final : public engine::Component, public faces::IKorvaneInAppManager {
public:
    using CurrencyType = gamedata::CurrencyType;
    /// The store feedback popup's state: its text key, and whether the purchase animation or the OK button shows.
    enum class FeedbackState : std::int32_t { None = 0, Processing = 1, Successful = 2, Failed = 3, Aborted = 4 };

    /// What an adaptor reports for one store product.
    struct inAppPurchProduct {
        std::string description;
        std::string title;
        std::string price;
        std::string id;  // possibly fully qualified ("com.x.purchase_diamonds_2")
        std::string currencyCode;
        double localizedPrice = 0.0;
        std::string type;
        bool isConsumable = false;
    };

    static constexpr std::string_view PRICE_NOT_AVAILABLE = "---";
    static constexpr std::string_view kUserIsPurchaserKey = "user_is_purchaser";
    static constexpr std::int32_t kButtons = 6;

    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneInAppManager* Instance();

    bool userIsPurchaser = false;  // a purchase has been delivered

    // Face.
    [[nodiscard]] std::optional<bool> UserIsPurchaser() const override { return userIsPurchaser; }

    /// Replaces the adaptor (tests drive a double) and initialises it.
    void SetImplementation(std::unique_ptr<InAppImplementation> adaptor);

    // Prices, keyed by the product id after its last '.'.
    void AddProductPrice(std::string_view productId, std::string_view price);
    void AddLocalizedPrice(std::string_view productId, double price);
    void AddCurrencyCode(std::string_view productId, std::string_view code);
    [[nodiscard]] bool IsPriceAvailableForPurchaseButton(std::int32_t buttonIndex, CurrencyType currency) const;
    [[nodiscard]] std::string GetPriceForPurchaseDiamondButton(std::int32_t buttonIndex) const;
    [[nodiscard]] std::string GetPriceForPurchaseCoinsButton(std::int32_t buttonIndex) const;
    [[nodiscard]] std::string GetPriceForProductId(std::string_view productId) const;
    [[nodiscard]] double GetLocalizedPriceForProductId(std::string_view productId) const;
    [[nodiscard]] std::string GetCurrencyCodeForProductId(std::string_view productId) const;
    /// "" for a button out of range or a currency without a table.
    [[nodiscard]] std::string GetProcuctIdForButtonIndex(CurrencyType currency, std::int32_t buttonIndex) const;
    [[nodiscard]] std::vector<std::string> GetProductsSkusList(std::string_view skuHeader) const;
    void OnInappPurchaseProductsReady(const std::vector<inAppPurchProduct>& products);

    // Purchases.
    /// A button out of range buys nothing.
    void PurchaseProduct(std::int32_t buttonIndex, std::int32_t quantity, CurrencyType currency);
    void PurchaseFreeCoins();
    /// Grants the quantity of the purchase under way, once.
    void FinalizeInAppPurchase(std::string_view productId, bool shouldTrackPurchase);
    void SaveUserIsPurchaser();
    [[nodiscard]] std::int32_t PurchasedQuantity() const { return purchasedQuantity; }

    // The store feedback popup. Opening it takes no pause, so its states give none back.
    void ShowProcessingPopup();
    void ShowPurchaseSuccessfulPopup();
    void ShowPurchaseFailedPopup();
    void ShowPurchaseAbortedPopup();
    void HideProcessingPopup();
    [[nodiscard]] FeedbackState Feedback() const { return feedback; }
    /// The feedback text's translation key ("purchase_failed", ...), empty without a state.
    [[nodiscard]] std::string_view FeedbackTextKey() const;
    [[nodiscard]] bool FeedbackShowsOkButton() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowFeedback(FeedbackState state);

    static inline engine::Handle<engine::Component> instance;
    std::unique_ptr<InAppImplementation> implementation;
    std::map<std::int32_t, std::string> diamondIdsByButtonIndex;
    std::map<std::int32_t, std::string> coinIdsByButtonIndex;
    std::map<std::string, std::string, std::less<>> pricesByProductIds;
    std::map<std::string, double, std::less<>> localizedPricesByProductIds;
    std::map<std::string, std::string, std::less<>> currencyCodesByProductIds;
    std::int32_t purchasedQuantity = 0;
    FeedbackState feedback = FeedbackState::None;
};
