#pragma once

#include "faces/GameLayers.h"

#include "engine/physics/PhysicsLayers.h"

#include <cstdint>

namespace vehicles::detail {

/// What the special vehicles' shots and jets pass through: "Ignore Raycast", "Blocks", "Bonus", "Player".
inline std::uint32_t SpecialShotMask() {
    const std::uint32_t ignore = (1u << engine::PhysicsLayers::kIgnoreRaycast) | (1u << GameLayers::kBlocks) |
                                 (1u << GameLayers::kBonus) | (1u << GameLayers::kPlayer);
    return engine::PhysicsLayers::kDefaultRaycastLayers & ~ignore;
}

}  // namespace vehicles::detail
