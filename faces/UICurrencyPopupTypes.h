#pragma once

// The currency shop's static state that the screen root sets before the shop opens, declared apart from the
// shop. UICurrencyPopup derives from this type, so UICurrencyPopup::isFromNotEnoughCoins and
// UICurrencyPopupTypes::isFromNotEnoughCoins are the same variable.
class UICurrencyPopupTypes {
public:
    /// The shop opens because coins were missing for a purchase.
    static inline bool isFromNotEnoughCoins = false;

protected:
    UICurrencyPopupTypes() = default;
};
