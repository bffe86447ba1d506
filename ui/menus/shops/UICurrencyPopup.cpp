/*
 * Answers the Initialize message without changing any state, whatever tab is passed.
 */
#include "ui/menus/shops/UICurrencyPopup.h"

void UICurrencyPopup::Initialize(ShopPopupTypes /*type*/) {}
