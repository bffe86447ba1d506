/*
 * Drives components from attachment to destruction. An attached component counts as a sleeper
 * until Wake enters it in the update lists, calls its hooks and queues its start; RunPendingStarts
 * then starts it, and from there RunList calls its updates. Each hook may destroy, disable or
 * deactivate anything, so the code holds weak handles across calls and sets its flags before
 * calling out. While a list is walked its length stays put: new entries wait in pendingInsert and
 * removed ones become null until the outermost walk ends. Unregister must run before a component
 * is freed, because the update lists hold raw pointers.
 */
#include "engine/detail/Lifecycle.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/detail/ScratchBuffers.h"
#include "engine/detail/Sequencer.h"
#include "engine/detail/SceneGraph.h"

namespace engine::detail {

Lifecycle::Lifecycle(World& owner) : world(owner) {}

void Lifecycle::EndBuild() {
    // Builds nest: ending an inner one takes the depth from 2 to 1 and wakes nothing, and the
    // outer one's end reaches 0 and wakes what both have queued.
    if (--buildDepth == 0) {
        ProcessPendingWakes();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Wakes, enables and starts

void Lifecycle::OnComponentAttached(Component& c) {
    // Numbered even in a dormant scene; the number breaks ties between components of equal
    // execution order.
    c.sequenceNumber = nextComponentNumber++;
    const Scene* scene = &c.owner->GetScene();
    if (scene != nullptr && scene->IsDormant()) {
        return;  // templates never wake
    }
    CountSleeper(c);
    // A component attached to an inactive object outside a build takes neither branch and remains
    // a sleeper until OnActiveChanged wakes it.
    if (buildDepth > 0) {
        pendingWake.emplace_back(&c);
    } else if (c.owner->activeInHierarchy) {
        Wake(c);
    }
}

void Lifecycle::Wake(Component& c) {
    if (c.awoken || c.destroying) {
        return;
    }
    // Set before any hook runs, so a wake triggered from inside Awake returns at the check above.
    c.awoken = true;
    UncountSleeper(c);
    // Inserting during a walk would shift entries under RunList's index, so that one could be
    // called twice. FlushInsertions adds the component afterwards.
    if (walking > 0) {
        pendingInsert.push_back(&c);
        c.waitingInsert = true;
    } else {
        AddToLists(c);
    }
    // Awake and OnEnable may free the component, so the reference is not used after them; the
    // handle is asked again each time.
    const Handle<Component> h(&c);
    c.Awake();
    Component* alive = h.Get();
    if (alive == nullptr || alive->destroying) {
        return;
    }
    // Awake may itself have switched the component off and on, in which case OnEnabledChanged has
    // already called OnEnable; enabledCalled keeps it from being called twice.
    if (alive->enabled && alive->owner->activeInHierarchy && !alive->enabledCalled) {
        alive->enabledCalled = true;
        alive->OnEnable();
    }
    if (Component* still = h.Get(); still != nullptr && !still->destroying) {
        QueueStart(*still);
    }
}

void Lifecycle::QueueStart(Component& c) {
    if (c.started || c.startQueued) {
        return;
    }
    // A parked start moves back to the queue, and the count must follow, since KeepRoomForSleepers
    // adds it to the size of the start buffers.
    if (c.startParked) {
        c.startParked = false;
        --parkedStarts;
    }
    c.startQueued = true;
    pendingStart.emplace_back(&c);
}

namespace {

// At least `count` places, growing geometrically so that attaching many components stays linear.
template <class T>
void KeepRoom(std::vector<T>& list, std::size_t count) {
    // With capacity 100, a request for 101 reserves 200, and a request for 500 reserves 500.
    // Reserving the exact count each time would reallocate on nearly every attachment.
    if (list.capacity() < count) {
        list.reserve(std::max(count, 2 * list.capacity()));
    }
}

}  // namespace

void Lifecycle::CountSleeper(Component& c) {
    // The asleep flag makes counting and uncounting idempotent, so the totals, which are unsigned,
    // are reduced only by what was added.
    if (c.asleep || c.awoken) {
        return;
    }
    c.asleep = true;
    ++sleepers;
    sleepersWithUpdate += c.type->hasUpdate ? 1 : 0;
    sleepersWithLateUpdate += c.type->hasLateUpdate ? 1 : 0;
    sleepersWithFixedUpdate += c.type->hasFixedUpdate ? 1 : 0;
    KeepRoomForSleepers();
}

void Lifecycle::UncountSleeper(Component& c) {
    if (!c.asleep) {
        return;
    }
    c.asleep = false;
    --sleepers;
    sleepersWithUpdate -= c.type->hasUpdate ? 1 : 0;
    sleepersWithLateUpdate -= c.type->hasLateUpdate ? 1 : 0;
    sleepersWithFixedUpdate -= c.type->hasFixedUpdate ? 1 : 0;
}

void Lifecycle::KeepRoomForSleepers() {
    KeepRoom(updateList, updateList.size() + sleepersWithUpdate);
    KeepRoom(lateUpdateList, lateUpdateList.size() + sleepersWithLateUpdate);
    KeepRoom(fixedUpdateList, fixedUpdateList.size() + sleepersWithFixedUpdate);
    // Every component woken in one frame may wait for its insertion and its start; the batches swap
    // buffers with the lists, so both sides keep the room.
    KeepRoom(pendingInsert, pendingInsert.size() + sleepers);
    KeepRoom(insertBatch, sleepers);
    KeepRoom(pendingStart, pendingStart.size() + sleepers + parkedStarts);
    KeepRoom(startBatch, pendingStart.size() + sleepers + parkedStarts);
}

void Lifecycle::ProcessPendingWakes() {
    // Wakes queued by a pass's hooks wait for the next pass. Any left after 64 passes stay in
    // pendingWake until a later build ends.
    for (int pass = 0; pass < 64 && !pendingWake.empty(); ++pass) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingWake);
        // Scene build order, with a per-class priority for the few classes that must wake first.
        std::stable_sort(batch.begin(), batch.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
            // Lower values wake first, so -10 goes before 0, and the stable sort keeps attachment
            // order among equals. A handle whose component is gone sorts as 0 and is skipped
            // below.
            const Component* ca = a.Get();
            const Component* cb = b.Get();
            const int oa = ca != nullptr ? ca->type->wakeOrder : 0;
            const int ob = cb != nullptr ? cb->type->wakeOrder : 0;
            return oa < ob;
        });
        for (const auto& h : batch) {
            Component* c = h.Get();
            // Checked at the last moment, because an earlier wake in this batch may have destroyed
            // or deactivated the target. One dropped for being inactive is still unwoken, so
            // OnActiveChanged wakes it when its object is activated.
            if (c != nullptr && c->owner->activeInHierarchy && !c->owner->GetScene().IsDormant()) {
                Wake(*c);
            }
        }
    }
}

// Starts what is queued, in passes, so a component woken by another's Start can start in the same
// call. After 16 passes the rest stays queued for the next call.
void Lifecycle::RunPendingStarts() {
    bool parkedAny = false;
    for (int pass = 0; pass < 16 && !pendingStart.empty(); ++pass) {
        // The batch keeps its buffer from frame to frame, so that a frame that starts something allocates
        // nothing. It is moved out while in use, so a start that runs the starts again gets a buffer of its own.
        std::vector<Handle<Component>> batch = std::move(startBatch);
        batch.clear();
        batch.swap(pendingStart);
        bool startedAny = false;
        for (const auto& h : batch) {
            Component* c = h.Get();
            if (c == nullptr || !c->startQueued) {
                continue;
            }
            // Cleared before the decision below, so a component that gets parked can be queued
            // again by QueueStart.
            c->startQueued = false;
            if (c->started || c->destroying) {
                continue;
            }
            if (c->enabled && c->awoken && c->owner->activeInHierarchy) {
                // Set before the call, so that a disable and enable inside Start does not queue a
                // second one.
                c->started = true;
                startedAny = true;
                c->Start();
            } else {
                // A parked pool holds thousands of these: they leave the list, and enabling the component
                // or activating its object queues them again, so the walk costs nothing while they sleep.
                c->startParked = true;
                ++parkedStarts;
                parkedAny = true;
            }
        }
        batch.clear();
        startBatch = std::move(batch);
        if (!startedAny) {
            break;
        }
    }
    if (parkedAny) {
        // Parked starts add to the room the start buffers need. Growing them here means that
        // activating a whole pool later does not have to.
        KeepRoomForSleepers();
    }
}

// Passes an object's change of active state on to its components: activation wakes those still
// asleep and enables the others, deactivation disables them and stops their sequences. It works
// from a snapshot of handles, since a hook may add or remove components of this very object.
void Lifecycle::OnActiveChanged(Object& object, bool nowActive) {
    if (object.GetScene().IsDormant()) {
        return;
    }
    static ScratchBuffers<Handle<Component>> buffers;
    const ScratchBuffers<Handle<Component>>::Lease snapshot(buffers);
    for (const auto& c : object.components) {
        snapshot->emplace_back(c.get());
    }
    for (const auto& h : *snapshot) {
        Component* c = h.Get();
        if (c == nullptr || c->destroying) {
            continue;
        }
        if (nowActive) {
            if (!c->awoken) {
                if (buildDepth > 0) {
                    pendingWake.push_back(h);
                } else {
                    Wake(*c);
                }
            } else if (c->enabled && c->owner->activeInHierarchy) {
                // An awoken but disabled component gets nothing on activation; OnEnabledChanged
                // picks it up once it is enabled.
                if (!c->enabledCalled) {
                    c->enabledCalled = true;
                    c->OnEnable();
                }
                // OnEnable may have destroyed or disabled the component or deactivated its object,
                // so everything is checked anew before its start is queued.
                if (Component* still = h.Get(); still != nullptr && !still->destroying && still->enabled &&
                                                still->owner->activeInHierarchy) {
                    QueueStart(*still);
                }
            }
        } else {
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
            if (Component* still = h.Get()) {
                // Done on deactivation whether or not the component was enabled. Disabling just
                // the component, in OnEnabledChanged, does not stop its sequences.
                world.sequencer->StopAll(*still);
            }
        }
    }
}

void Lifecycle::OnEnabledChanged(Component& c) {
    // Nothing is lost by returning: Wake and OnActiveChanged read the enabled flag themselves when
    // the component wakes or its object is activated.
    if (!c.awoken || !c.owner->activeInHierarchy || c.destroying) {
        return;
    }
    if (c.enabled && !c.enabledCalled) {
        c.enabledCalled = true;
        const Handle<Component> h(&c);
        c.OnEnable();
        if (Component* still = h.Get(); still != nullptr && !still->destroying && still->enabled &&
                                        still->owner->activeInHierarchy) {
            QueueStart(*still);
        }
    } else if (!c.enabled && c.enabledCalled) {
        c.enabledCalled = false;
        c.OnDisable();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Update lists

namespace {

// Lowest execution order first, then creation order.
bool EntryBefore(int order, std::uint64_t sequence, int otherOrder, std::uint64_t otherSequence) {
    // Order -5 with sequence 9 goes before order 0 with sequence 2; at equal order, sequence 2
    // goes before 9.
    return order != otherOrder ? order < otherOrder : sequence < otherSequence;
}

}  // namespace

void Lifecycle::InsertSorted(std::vector<UpdateEntry>& list, Component* c) {
    const UpdateEntry entry{c->type->executionOrder, c->sequenceNumber, c};
    const auto pos = std::upper_bound(list.begin(), list.end(), entry, [](const UpdateEntry& x, const UpdateEntry& y) {
        return EntryBefore(x.order, x.sequence, y.order, y.sequence);
    });
    list.insert(pos, entry);
}

void Lifecycle::RemoveSorted(std::vector<UpdateEntry>& list, const Component& c) {
    const int order = c.type->executionOrder;
    const std::uint64_t sequence = c.sequenceNumber;
    // Finds the first entry that is not before the component's key. This relies on the type's
    // execution order and the sequence number being the same as at insertion.
    auto it = std::lower_bound(list.begin(), list.end(), order, [sequence](const UpdateEntry& e, int o) {
        return EntryBefore(e.order, e.sequence, o, sequence);
    });
    for (; it != list.end() && it->order == order && it->sequence == sequence; ++it) {
        if (it->component == &c) {
            // Blanked rather than erased: if a walk at index 5 lost entry 3, entry 6 would slide
            // into place 5 and miss its turn.
            it->component = nullptr;
        }
    }
}

void Lifecycle::AddToLists(Component& c) {
    if (c.type->hasUpdate) {
        InsertSorted(updateList, &c);
    }
    if (c.type->hasLateUpdate) {
        InsertSorted(lateUpdateList, &c);
    }
    if (c.type->hasFixedUpdate) {
        InsertSorted(fixedUpdateList, &c);
    }
}

// Removes every raw pointer to the component from the update lists and the insertion queue, and
// takes it out of the sleeper and parked counts. Handles in the wake and start queues may stay, as
// they are resolved before use.
void Lifecycle::Unregister(Component& c) {
    UncountSleeper(c);
    if (c.startParked) {
        c.startParked = false;
        --parkedStarts;
    }
    // Binary searches by the component's key rather than scans: tearing a scene down stays linear.
    if (c.type->hasUpdate) {
        RemoveSorted(updateList, c);
    }
    if (c.type->hasLateUpdate) {
        RemoveSorted(lateUpdateList, c);
    }
    if (c.type->hasFixedUpdate) {
        RemoveSorted(fixedUpdateList, c);
    }
    if (c.waitingInsert) {
        // Blanked here too; FlushInsertions skips null entries.
        std::replace(pendingInsert.begin(), pendingInsert.end(), &c, static_cast<Component*>(nullptr));
        c.waitingInsert = false;
    }
    listsHaveHoles = true;
}

void Lifecycle::FlushInsertions() {
    if (pendingInsert.empty()) {
        return;
    }
    // Both lists keep their buffers: components woken during a walk are common (a pooled car handed out
    // from a spawner's update), and a fresh list each time would allocate on each such frame.
    std::vector<Component*> batch = std::move(insertBatch);
    batch.clear();
    batch.swap(pendingInsert);
    for (Component* c : batch) {
        if (c != nullptr) {
            c->waitingInsert = false;
            AddToLists(*c);
        }
    }
    batch.clear();
    insertBatch = std::move(batch);
}

void Lifecycle::RunFixedUpdates() { RunList(fixedUpdateList, &Component::FixedUpdate); }

void Lifecycle::RunUpdates() { RunList(updateList, &Component::Update); }

void Lifecycle::RunLateUpdates() { RunList(lateUpdateList, &Component::LateUpdate); }

// Calls one hook on each component that is ready for it. Walks may nest, and the depth counter
// leaves the cleaning up to the outermost.
void Lifecycle::RunList(std::vector<UpdateEntry>& list, void (Component::*hook)()) {
    ++walking;
    const std::size_t count = list.size();  // components woken meanwhile wait in pendingInsert
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i].component;
        // Tested right before each call, since an earlier hook in the walk may have changed any of
        // it. A component woken but not yet started is passed over until RunPendingStarts has
        // reached it.
        if (c != nullptr && c->started && c->enabled && !c->destroying && c->owner->activeInHierarchy) {
            (c->*hook)();
        }
    }
    if (--walking == 0) {
        if (listsHaveHoles) {
            // The flag is shared by the three lists, so all of them are swept, whichever was
            // walked.
            for (auto* l : {&updateList, &lateUpdateList, &fixedUpdateList}) {
                std::erase_if(*l, [](const UpdateEntry& e) { return e.component == nullptr; });
            }
            listsHaveHoles = false;
        }
        // Runs after the depth is back at 0 and the holes are gone, so the lists can be changed
        // again.
        FlushInsertions();
    }
}

void Lifecycle::NotifyAll(const std::function<void(Component&)>& hook) {
    std::vector<Handle<Component>> targets;
    world.graph->ForEachObject(
        [&targets](Object& o) {
            for (const auto& c : o.components) {
                if (c->awoken && !c->destroying) {
                    targets.emplace_back(c.get());
                }
            }
        },
        false);
    for (const auto& h : targets) {
        if (Component* c = h.Get()) {
            hook(*c);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Destroying

void Lifecycle::Destroy(Object& object) {
    // Marking covers the whole subtree, so a later request for a child of a queued object ends
    // here. If the child was queued first, both are in the queue, and the child is destroyed
    // before its parent.
    if (object.destroyPending) {
        return;
    }
    std::function<void(Object&)> mark = [&mark](Object& o) {
        o.destroyPending = true;
        for (auto& c : o.children) {
            mark(*c);
        }
    };
    mark(object);
    pendingDestroyObjects.emplace_back(&object);
}

void Lifecycle::Destroy(Component& component) { pendingDestroyComponents.emplace_back(&component); }

// Tears down an object and everything below it: marks all objects, disables all components,
// destroys and unregisters them, and only then frees the tree.
void Lifecycle::DestroySubtree(Object& root) {
    std::vector<Object*> subtree;
    std::function<void(Object&)> collect = [&](Object& o) {
        subtree.push_back(&o);
        for (auto& c : o.children) {
            collect(*c);
        }
    };
    collect(root);
    for (Object* o : subtree) {
        // Makes DestroyImmediate return for these objects, so a hook cannot free one while the raw
        // pointers in subtree are still in use.
        o->dying = true;
        o->destroyPending = true;
    }
    // Every component hears its disable before any hears its destroy.
    for (Object* o : subtree) {
        // Goes by index and reads the size each time, because a hook that attaches a component may
        // reallocate this vector.
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            c->destroying = true;
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
            world.sequencer->StopAll(*c);
        }
    }
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            // A component that never woke hears no OnDestroy, just as it heard no Awake.
            if (c->awoken) {
                c->OnDestroy();
            }
            // Stops sequences again, since OnDestroy or another component's OnDisable may have
            // begun new ones after the first stop.
            world.sequencer->StopAll(*c);
            Unregister(*c);
        }
    }
    std::unique_ptr<Object> owned = world.graph->Detach(root);
    owned.reset();
}

void Lifecycle::DestroyImmediate(Object& object) {
    if (object.dying) {
        return;
    }
    DestroySubtree(object);
}

void Lifecycle::DestroyImmediate(Component& component) {
    if (component.destroying) {
        return;
    }
    // Set first, so a hook that destroys the same component again returns at the check above.
    component.destroying = true;
    if (component.enabledCalled) {
        component.enabledCalled = false;
        component.OnDisable();
    }
    world.sequencer->StopAll(component);
    if (component.awoken) {
        component.OnDestroy();
    }
    world.sequencer->StopAll(component);
    Unregister(component);
    // Searched only after the hooks, which may have changed the component's place in the list.
    auto& list = component.owner->components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            // Ownership leaves the list before the component is freed, so its destructor finds the
            // owner's list already without it.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            owned.reset();
            return;
        }
    }
}

// Carries out the queued destructions, components before objects. Requests made by the hooks go
// into the emptied queues for the next pass, and what remains after 8 passes waits for the next
// call. Handles make a duplicate request, or one for something already gone, harmless.
void Lifecycle::RunDeferredDestroys() {
    for (int pass = 0; pass < 8 && (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty()); ++pass) {
        std::vector<Handle<Component>> comps;
        comps.swap(pendingDestroyComponents);
        for (const auto& h : comps) {
            if (Component* c = h.Get()) {
                DestroyImmediate(*c);
            }
        }
        std::vector<Handle<Object>> objects;
        objects.swap(pendingDestroyObjects);
        for (const auto& h : objects) {
            if (Object* o = h.Get()) {
                DestroyImmediate(*o);
            }
        }
    }
}

// Empties the lists that hold raw pointers and resets the counts that size them. The queues of
// handles are left alone.
void Lifecycle::Clear() {
    sleepers = 0;
    parkedStarts = 0;
    sleepersWithUpdate = 0;
    sleepersWithLateUpdate = 0;
    sleepersWithFixedUpdate = 0;
    updateList.clear();
    lateUpdateList.clear();
    fixedUpdateList.clear();
    pendingInsert.clear();
}

}  // namespace engine::detail
