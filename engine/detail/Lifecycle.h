#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {
class Component;
class Object;
class World;
}  // namespace engine

// The components' lifecycle in one world: wakes (deferred while a scene or a copy is being built, then in
// build order with the per-class priority), enable and disable, the start before a component's first update,
// the update lists in execution order, the application's notices, and destruction, deferred to the end of
// the frame or at once. Owned by the world.
namespace engine::detail {

class Lifecycle {
public:
    explicit Lifecycle(World& world);
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Building: wakes wait until the outermost build ends.
    void BeginBuild() { ++buildDepth; }
    void EndBuild();

    // What objects and components report.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(Object& object, bool nowActive);
    void OnEnabledChanged(Component& component);

    // Frame phases.
    void RunPendingStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void RunDeferredDestroys();
    /// Calls the hook on every awoken component of the active objects, snapshotted first.
    void NotifyAll(const std::function<void(Component&)>& hook);

    // Destroying.
    void Destroy(Object& object);
    void Destroy(Component& component);
    void DestroyImmediate(Object& object);
    void DestroyImmediate(Component& component);
    /// The world's end: forgets every list (the objects are gone).
    void Clear();

private:
    void Wake(Component& component);
    /// Puts an awoken component that has not started on the start list, once.
    void QueueStart(Component& component);
    void ProcessPendingWakes();
    // Sorted by execution order, then creation; a removed component leaves a hole (its key stays, so it is
    // found by binary search) that the end of the next walk closes.
    struct UpdateEntry {
        int order = 0;
        std::uint64_t sequence = 0;
        Component* component = nullptr;
    };
    void RunList(std::vector<UpdateEntry>& list, void (Component::*hook)());
    static void InsertSorted(std::vector<UpdateEntry>& list, Component* component);
    static void RemoveSorted(std::vector<UpdateEntry>& list, const Component& component);
    void AddToLists(Component& component);
    void FlushInsertions();
    void Unregister(Component& component);
    void DestroySubtree(Object& root);
    // Components of live scenes attached but not woken yet (an inactive object's, a parked pooled copy's):
    // the update lists and the wake and start buffers keep room for all of them, made as they are attached
    // (while scenes and pools are built), so waking them later in a frame allocates nothing.
    void CountSleeper(Component& component);
    void UncountSleeper(Component& component);
    void KeepRoomForSleepers();

    World& world;
    int buildDepth = 0;
    std::vector<Handle<Component>> pendingWake;
    std::vector<Handle<Component>> pendingStart;
    std::vector<Handle<Component>> startBatch;  // RunPendingStarts' buffer, kept for its capacity
    std::vector<UpdateEntry> updateList;
    std::vector<UpdateEntry> lateUpdateList;
    std::vector<UpdateEntry> fixedUpdateList;
    std::vector<Component*> pendingInsert;  // woken while a list was walked
    std::vector<Component*> insertBatch;    // FlushInsertions' buffer, kept for its capacity
    int walking = 0;
    bool listsHaveHoles = false;
    std::vector<Handle<Object>> pendingDestroyObjects;
    std::vector<Handle<Component>> pendingDestroyComponents;
    std::uint64_t nextComponentNumber = 1;
    std::size_t sleepers = 0;
    std::size_t parkedStarts = 0;  // awoken, not started, off the start list until enabled and active
    std::size_t sleepersWithUpdate = 0;
    std::size_t sleepersWithLateUpdate = 0;
    std::size_t sleepersWithFixedUpdate = 0;
};

}  // namespace engine::detail
