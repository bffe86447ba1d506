#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Time.h"

// The running game: scenes and their objects, the frame loop, timed sequences and engine time. One world
// is current at a time (the game's, or a test's); static look-ups go to it. The world is the face of parts
// that each do one job (engine/detail/): the scene graph (objects, their scenes, finding), the lifecycle
// (wakes, starts, updates, destroys), the scene loader (scenes and templates by name), the hierarchy copy
// and the sequencer (timed sequences).
//
// Frame order (Frame()):
//   1. input sampled; devices' frame start
//   2. pending starts
//   3. 0..n physics steps: per-step updates, the devices' simulation and reports, sequences waiting for
//      the physics step
//   4. pending starts (for components created in the steps); per-frame updates (lowest execution order
//      first, then creation order)
//   5. sequences waiting a frame, seconds, a condition, another sequence or an operation
//   6. late updates
//   7. drawing (devices)
//   8. end-of-frame sequences
//   9. deferred destroys
//  10. scene-load completion, then the scene-loaded notification
namespace engine {

class Component;

namespace detail {
class HierarchyCopy;
class Lifecycle;
class SceneGraph;
class SceneLoader;
class Sequencer;
}  // namespace detail

// A device stepped by the world (physics, drawing, audio, web requests). Borrowed: it must outlive its
// registration.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnFrameStart() {}
    virtual void OnPhysicsStep(float /*step*/) {}
    /// After every system's OnPhysicsStep of one step.
    virtual void OnPhysicsStepEnd() {}
    virtual void OnDraw() {}
    virtual void OnFrameEnd() {}
};

// A scene load in progress; done once the scene's objects exist and have woken.
class SceneLoad {
public:
    [[nodiscard]] bool IsDone() const { return done; }
    [[nodiscard]] bool Failed() const { return failed; }
    [[nodiscard]] const std::string& SceneName() const { return sceneName; }

private:
    friend class detail::SceneLoader;
    std::string sceneName;
    bool additive = false;
    bool done = false;
    bool failed = false;
};

class World {
public:
    using SceneBuilder = std::function<void(World&, Scene&)>;
    using TemplateBuilder = std::function<void(World&, Object& root)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (the last one created and not yet destroyed), or null.
    static World* Current();

    [[nodiscard]] Time& GetTime() { return time; }
    [[nodiscard]] Input& GetInput() { return input; }

    // Objects.
    /// A new active root object in the scene being built, else the active scene; or a child of parent.
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// Copies the whole hierarchy with its components; handles into the copy are remapped to the copies
    /// (see detail::HandleRemap). The copy keeps the original's world pose (as a root) or local pose (under a
    /// parent).
    Object& Instantiate(const Object& original, Object* parent = nullptr);
    /// Deferred to the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    void DestroyImmediate(Object& object);
    void DestroyImmediate(Component& component);
    /// The root of the object (or the object itself) survives scene loads.
    void KeepAcrossLoads(Object& object);

    // Finding; these see active objects of every loaded scene, kept ones included.
    /// By name, or by path from a root ("CurrencyBar/CoinsItem").
    [[nodiscard]] Object* Find(std::string_view nameOrPath) const;
    [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType() const;
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType() const;
    /// Calls f on every object of the loaded scenes, depth first; inactive ones only when asked.
    void ForEachObject(const std::function<void(Object&)>& f, bool includeInactive = false) const;

    // Templates: hierarchies built once into a dormant scene and copied with Instantiate.
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    [[nodiscard]] Object* Template(std::string_view name);

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] bool HasScene(std::string_view name) const;
    /// Replaces every scene (objects kept across loads survive), or adds one on top. Completes at the end
    /// of this frame; wait on the result from a sequence.
    std::shared_ptr<SceneLoad> LoadScene(std::string name, bool additive = false);
    [[nodiscard]] Scene& ActiveScene() const;
    [[nodiscard]] std::vector<Scene*> LoadedScenes() const;
    [[nodiscard]] Scene& KeptScene() const;

    // The frame.
    void Frame();
    /// Tests and headless runs: advance a manual clock by dt, then run one frame.
    void Step(double dt = 1.0 / 60.0);
    void AddSystem(WorldSystem& system);
    void RemoveSystem(WorldSystem& system);
    /// The world's single device of type T (constructed from the world on first use and stepped from then
    /// on); it lives until the world's objects are gone.
    template <class T>
    T& Service();
    template <class T>
    [[nodiscard]] T* FindService() const;

    // Application events, delivered to every awoken component of active objects.
    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);
    void NotifyQuit();

    // Sequences (components start and stop them).
    SequenceHandle StartSequence(Component& owner, Sequence sequence, std::string_view name);
    void StopSequence(SequenceHandle handle);
    void StopSequences(const Component& owner, std::string_view name);
    void StopSequences(const Component& owner);
    [[nodiscard]] bool IsSequenceRunning(SequenceHandle handle) const;
    [[nodiscard]] std::size_t RunningSequenceCount() const;

private:
    friend class Object;
    friend class Component;
    friend class detail::HierarchyCopy;
    friend class detail::Lifecycle;
    friend class detail::SceneGraph;
    friend class detail::SceneLoader;

    // What objects and components report to the engine; nothing else calls these.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(Object& object, bool nowActive);
    void OnEnabledChanged(Component& component);
    /// Every scene, the kept and the dormant ones first; the type look-ups below walk it.
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& AllScenes() const;

    std::unique_ptr<detail::SceneGraph> graph;  // held by pointer so that the world's users see no detail/
    std::unique_ptr<detail::Lifecycle> lifecycle;
    std::unique_ptr<detail::Sequencer> sequencer;
    std::unique_ptr<detail::SceneLoader> loader;
    std::vector<WorldSystem*> systems;
    std::vector<std::pair<const void*, std::unique_ptr<WorldSystem>>> services;
    Time time;
    Input input;
    World* previousWorld = nullptr;
};

template <class T>
T& World::Service() {
    if (T* found = FindService<T>()) {
        return *found;
    }
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    services.emplace_back(&detail::TypeTagOf<T>(), std::move(owned));
    AddSystem(ref);
    return ref;
}

template <class T>
T* World::FindService() const {
    for (const auto& [key, service] : services) {
        if (key == &detail::TypeTagOf<T>()) {
            return static_cast<T*>(service.get());
        }
    }
    return nullptr;
}

template <class T>
T* World::FindObjectOfType() const {
    T* found = nullptr;
    for (const auto& scene : AllScenes()) {
        if (scene->IsDormant()) {
            continue;
        }
        for (std::size_t r = 0; r < scene->RootCount() && found == nullptr; ++r) {
            found = scene->Root(r).GetComponentInChildren<T>(false);
        }
        if (found != nullptr) {
            break;
        }
    }
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& scene : AllScenes()) {
        if (scene->IsDormant()) {
            continue;
        }
        for (std::size_t r = 0; r < scene->RootCount(); ++r) {
            for (T* t : scene->Root(r).GetComponentsInChildren<T>(false)) {
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace engine
