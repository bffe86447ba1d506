#include "core/ManagersRoot.h"

#include "core/LevelRootBase.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

void ManagersRoot::Awake() {
    engine::Object& self = GetObject();
    engine::World& world = self.GetWorld();
    // The engine keeps every root hierarchy that holds a marked object, so once this object hangs under a
    // level root, that level's hierarchy also survives a full scene load.
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        world.KeepAcrossLoads(self.Child(i));
    }
    world.KeepAcrossLoads(self);
}

void ManagersRoot::OnSceneLoaded(std::string_view /*sceneName*/) {
    engine::Object& self = GetObject();
    if (engine::Object* levelRoot = LevelRootBase::Find(self.GetWorld())) {
        self.SetParent(levelRoot);
    }
}

void ManagersRoot::OnLoadNewLevel() { GetObject().SetParent(nullptr); }
