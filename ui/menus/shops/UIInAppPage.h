#pragma once

#include "engine/Component.h"

// The booster shop before a race. Its cards and purchases come with the menus; until then there are no cards,
// so the surprise-pack draw does not start.
class UIInAppPage final : public engine::Component {
public:
    /// Draws one random booster among the shop's cards.
    void SpinForSurprisePack() {}
};
