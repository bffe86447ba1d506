/*
 * Keeps builders by name and runs them later: a scene load is queued and built when the pending
 * loads are completed, a template when it is first asked for. Both point the graph's building
 * scene at their target while the builder runs, so that new root objects land there, and then
 * restore the previous one.
 */
#include "engine/detail/SceneLoader.h"

#include <utility>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/detail/Lifecycle.h"
#include "engine/detail/SceneGraph.h"

namespace engine::detail {

SceneLoader::SceneLoader(World& owner) : world(owner) {}

void SceneLoader::RegisterScene(std::string name, SceneBuilder builder) {
    sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneLoader::HasScene(std::string_view name) const { return sceneBuilders.contains(std::string(name)); }

std::shared_ptr<SceneLoad> SceneLoader::Load(std::string name, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    op->additive = additive;
    // An unknown name still yields an operation, already done and failed, and it is not queued.
    // The caller can poll the result the same way in both cases.
    if (!HasScene(name)) {
        Log::Error("World", "scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
        op->done = true;
        op->failed = true;
        return op;
    }
    pending.push_back(op);
    return op;
}

void SceneLoader::CompletePending() {
    if (pending.empty()) {
        return;
    }
    std::vector<std::shared_ptr<SceneLoad>> loads;
    // The queue is emptied before any builder runs. A load requested by a builder or an
    // OnSceneLoaded hook therefore waits for the next call and cannot disturb this loop.
    loads.swap(pending);
    SceneGraph& graph = *world.graph;
    for (const auto& op : loads) {
        // Order matters: a full load of A followed by an additive B leaves both loaded, while B
        // followed by a full load of A leaves only A.
        Scene& scene = op->additive ? graph.AddScene(op->sceneName)
                                    : graph.ReplaceLoadedScenes(op->sceneName, [this](Object& root) {
                                          world.lifecycle->DestroyImmediate(root);
                                      });
        Scene* previous = graph.Building();
        graph.SetBuilding(&scene);
        world.lifecycle->BeginBuild();
        sceneBuilders[op->sceneName](world, scene);
        graph.SetBuilding(previous);
        world.lifecycle->EndBuild();
        // Set before the notification, so a component that looks at the operation in OnSceneLoaded
        // finds it done.
        op->done = true;
        const std::string name = op->sceneName;
        world.lifecycle->NotifyAll([&name](Component& c) { c.OnSceneLoaded(name); });
    }
}

void SceneLoader::RegisterTemplate(std::string name, TemplateBuilder builder) {
    // The erase has to come first, because the next line moves the name away.
    templates.erase(name);
    templateBuilders[std::move(name)] = std::move(builder);
}

Object* SceneLoader::Template(std::string_view name) {
    const std::string key(name);
    if (auto it = templates.find(key); it != templates.end()) {
        // The handle may outlive its object; a template that was destroyed falls through and is
        // built again.
        if (Object* o = it->second.Get()) {
            return o;
        }
    }
    const auto builder = templateBuilders.find(key);
    if (builder == templateBuilders.end()) {
        Log::Error("World", "no template named \"" + key + "\"");
        return nullptr;
    }
    SceneGraph& graph = *world.graph;
    std::unique_ptr<Object> owned(&graph.NewObject(key));
    Object& root = *owned;
    // Attached before the builder runs, so the root already has an owner and a scene while it is
    // being filled.
    graph.AttachRoot(std::move(owned), graph.Dormant());
    Scene* previous = graph.Building();
    graph.SetBuilding(&graph.Dormant());
    builder->second(world, root);
    graph.SetBuilding(previous);
    templates[key] = root.GetHandle();
    return &root;
}

}  // namespace engine::detail
