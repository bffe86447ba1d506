#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Sequence.h"

namespace faces {

// The currency bar (UICurrencyBarItem, ui/menus/shops) as the screen root calls it. Absent, there is no
// currency shop to go to: the page sequence ends at once and nothing opens.
class IUICurrencyBarItem {
public:
    using FaceInterface = IUICurrencyBarItem;  // opts in as a face (faces/Face.h)

    virtual ~IUICurrencyBarItem() = default;

    /// The timed sequence from the current page into "CurrencyPopup" on that tab, run by the caller.
    [[nodiscard]] virtual engine::Sequence GoToNextPage(gamedata::ShopPopupTypes popupType);
};

}  // namespace faces
