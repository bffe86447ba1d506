#pragma once

#include "content/race/RoadLook.h"

#include "race/road/BlockCatalogue.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class World;
}  // namespace engine
class NeverendingBlock;

// Builds the road block templates of an environment from the catalogue: each block's object carries its
// NeverendingBlock with the catalogue's frequency, cache size and layers, its entry and exit links, its
// tokens (with level objects of category "tokens"), the asphalt, and its scenery as a few meshes, the
// layer-bound ones with a NeverendingObject. Templates live in the world's dormant scene, built once.
namespace content {

class RoadBlockFactory {
public:
    /// One ambient's templates, ready for the road builder.
    struct AmbientTemplates {
        NeverendingTrackModified::AmbientName id = NeverendingTrackModified::AmbientName::BEACH;
        NeverendingBlock* first = nullptr;
        NeverendingBlock* last = nullptr;
        std::vector<NeverendingBlock*> blocks;
    };

    /// The templates of every ambient of the environment, in entry order; white and black lists are wired
    /// once all the environment's blocks exist.
    static std::vector<AmbientTemplates> Build(engine::World& world, const BlockCatalogue::EnvironmentDef& env);
    /// One block's template hierarchy under `root`.
    static void BuildBlock(engine::World& world, engine::Object& root, const BlockCatalogue::BlockDef& def,
                           const EnvironmentLook& look);
    /// The template's registered name.
    static std::string TemplateName(const std::string& suffix, const std::string& block);
};

}  // namespace content
