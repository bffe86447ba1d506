#pragma once

#include "race/road/BlockCatalogue.h"

#include <string>

namespace engine {
class World;
}

// Builds an environment's scene ("scene_" + suffix): its root "Root_" + suffix with "AdditionalItems",
// "Track" (the road builder with the environment's block templates and tuning), the ambient controller with
// its stages, the texture-shift manager, the sky dome that follows the car and the sun. The root hangs under
// the main scene's level root, so the level's broadcasts reach the road.
namespace content {

class EnvironmentScene {
public:
    EnvironmentScene() = delete;

    static void Build(engine::World& world, const std::string& suffix);
    /// The block catalogue built into the game, read once.
    static const BlockCatalogue& Catalogue();
};

}  // namespace content
