/*
 * Both lookups search the world afresh on each call and return the root's object rather than the
 * component.
 */
#include "core/LevelRootBase.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

engine::Object* LevelRootBase::Find(engine::World& world) {
    LevelRootBase* root = world.FindObjectOfType<LevelRootBase>();
    return root != nullptr ? &root->GetObject() : nullptr;
}

engine::Object* LevelRootBase::Find() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? Find(*world) : nullptr;
}
