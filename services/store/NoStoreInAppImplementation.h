#pragma once

#include "services/store/InAppImplementation.h"

class KorvaneInAppManager;

// This desktop's store adaptor: there is no store, so no product has a price and a purchase fails at once
// (the feedback popup goes from processing to "purchase_failed" with its OK button), granting nothing.
class NoStoreInAppImplementation final : public InAppImplementation {
public:
    explicit NoStoreInAppImplementation(KorvaneInAppManager& manager) : manager(&manager) {}

    void Init() override {}
    void PurchaseProduct(std::string_view productId) override;
    void OnApplicationResumed() override {}
    /// The free-coins offer: the rewarded-video service's free coins.
    void PurchaseFreeCoins() override;

private:
    KorvaneInAppManager* manager;  // the owner, which outlives its adaptor
};
