/*
 * Gives callers a runnable Sequence without steps, as co_return alone makes the body a coroutine.
 */
#include "faces/IUICurrencyBarItem.h"

namespace faces {

engine::Sequence IUICurrencyBarItem::GoToNextPage(gamedata::ShopPopupTypes /*popupType*/) { co_return; }

}  // namespace faces
