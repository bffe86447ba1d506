#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// The booster shop before a race. Its cards and purchases come with the menus; until then there are no cards,
// so the surprise-pack draw does not start. The boosters, below the screens, ask for the draw by message.
class UIInAppPage final : public engine::Component {
public:
    /// Draws one random booster among the shop's cards.
    void SpinForSurprisePack() {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SpinForSurprisePack", &UIInAppPage::SpinForSurprisePack>>{};
};
