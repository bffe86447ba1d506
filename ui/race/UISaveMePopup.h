#pragma once

#include "engine/Component.h"

// The continue offer ("SaveMePopup"). Until the race screens exist no continue is offered: when the offer
// has stood for its duration (the game data's), it closes unanswered, the race goes to Offgame and the
// results page opens.
class UISaveMePopup final : public engine::Component {
public:
    UISaveMePopup() = default;
    UISaveMePopup(const UISaveMePopup& other) = default;

    void OnEnable() override;

private:
    engine::Sequence Decline();
};
