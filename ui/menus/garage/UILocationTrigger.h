#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <optional>
#include <string_view>

class UIButton;

// Turns a press of a location button ("location1" to "location4", on the garage's and the rankings page's
// location strips) into "OnLocationReleased" with that location number for the active page; a location
// still coming soon sends nothing. It sits on the strip and is a target of its buttons' release signals.
class UILocationTrigger final : public engine::Component {
public:
    static constexpr int kLocations = 4;

    /// The location number a button's object name carries (the one character after "location"), or none when
    /// the name carries no location 1 to 4.
    [[nodiscard]] static std::optional<int> LocationOf(std::string_view buttonName);

    // Messages.
    void Signal_OnLocationButtonPressed(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnLocationButtonPressed", &UILocationTrigger::Signal_OnLocationButtonPressed>>{};
};
