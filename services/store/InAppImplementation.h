#pragma once

#include <string_view>

// A store adaptor as the in-app purchase manager drives it: it turns the manager's requests into calls of one
// store and reports the store's answers back through the manager's operations (prices, the feedback popup's
// states, deliveries). The manager owns it.
class InAppImplementation {
public:
    virtual ~InAppImplementation() = default;
    /// Called once, right after the manager took the adaptor.
    virtual void Init() = 0;
    virtual void PurchaseProduct(std::string_view productId) = 0;
    virtual void OnApplicationResumed() = 0;
    virtual void PurchaseFreeCoins() = 0;
};
