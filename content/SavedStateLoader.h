#pragma once

#include "engine/Component.h"

// Loads the player's saved state when the main scene comes up (which also makes the configuration loader
// read its documents). The race core object takes this over once the race exists.
namespace content {

class SavedStateLoader final : public engine::Component {
public:
    void Start() override;
};

}  // namespace content
