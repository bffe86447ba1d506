#include "race/LevelRoot.h"

#include "core/LevelRootLocator.h"

#include "engine/Object.h"
#include "engine/World.h"

namespace {

engine::Object* FindFirstLevelRoot(engine::World& world) {
    LevelRoot* root = world.FindObjectOfType<LevelRoot>();
    return root != nullptr ? &root->GetObject() : nullptr;
}

}  // namespace

// Registered by the constructor rather than by a static initialiser here: the static linker drops an object
// file that nothing references, and its initialiser with it. No level root can exist before one is built.
LevelRoot::LevelRoot() { LevelRootLocator::Register(&FindFirstLevelRoot); }
