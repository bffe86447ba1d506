#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Object;
class World;
}  // namespace engine

// The world's scenes and the objects in them: the scene of objects kept across loads, the dormant scene of
// templates, the loaded scenes (the first of them active), who owns each object (a scene or a parent), and
// finding objects. Hooks of the objects' components are the lifecycle's business; the graph only creates,
// moves and detaches. Owned by the world.
namespace engine::detail {

class SceneGraph {
public:
    explicit SceneGraph(World& world);
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // Scenes.
    /// 0: kept, 1: dormant templates, then the loaded scenes in load order.
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
    [[nodiscard]] Scene& Kept() const { return *scenes[0]; }
    [[nodiscard]] Scene& Dormant() const { return *scenes[1]; }
    [[nodiscard]] Scene& Active() const { return *active; }
    [[nodiscard]] std::vector<Scene*> Loaded() const;
    /// A scene loaded on top of the others.
    Scene& AddScene(std::string name);
    /// A full load: every loaded root whose hierarchy holds a kept object moves to the kept scene, every
    /// other one goes to destroyRoot; then the loaded scenes are dropped and the new one becomes active.
    Scene& ReplaceLoadedScenes(std::string name, const std::function<void(Object&)>& destroyRoot);
    /// Where new root objects go while a scene or a template is being built; null for the active scene.
    [[nodiscard]] Scene* Building() const { return building; }
    void SetBuilding(Scene* scene) { building = scene; }
    /// Drops every scene; their objects must be gone.
    void Clear() { scenes.clear(); }

    // Objects.
    /// An object that nobody owns yet: the caller hands it to a scene or a parent at once.
    Object& NewObject(std::string name);
    Object& CreateObject(std::string name, Object* parent);
    void AttachRoot(std::unique_ptr<Object> object, Scene& scene);
    /// Takes the object from its parent or scene; null when neither holds it.
    std::unique_ptr<Object> Detach(Object& object);
    void KeepAcrossLoads(Object& object);

    // Finding, in the loaded and kept scenes (never the dormant one).
    [[nodiscard]] Object* Find(std::string_view nameOrPath) const;
    [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    void ForEachObject(const std::function<void(Object&)>& f, bool includeInactive) const;

private:
    [[nodiscard]] static bool SubtreeHasKept(const Object& object);
    // Depth first, in child order, over active objects (every object with includeInactive); the visitor
    // returns true to stop. Plain recursion: a walk allocates nothing.
    template <class Visitor>
    static bool Walk(Object& object, Visitor& visit, bool includeInactive);
    template <class Visitor>
    void WalkScenes(Visitor& visit, bool includeInactive) const;

    World& world;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* building = nullptr;
};

}  // namespace engine::detail
