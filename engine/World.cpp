/*
 * Runs one game world: it builds and destroys object trees in scenes, wakes their components, and
 * drives them frame by frame. Frame sets the order: pending starts, due physics steps, updates,
 * sequences, late updates and drawing, then the queued destroys and scene loads, when no update
 * list is being walked. Building code raises buildDepth so that components queue up and wake
 * together once the outermost build ends. Hooks may create or destroy nearly anything, so the
 * queues hold handles that turn null with their target, and the update lists get null holes
 * instead of being shifted.
 */
#include "engine/World.h"

#include <algorithm>
#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/detail/ScratchBuffers.h"

namespace engine {
namespace {

// The world that World::Current() returns. The constructor, the destructor and Frame change it,
// and MakeWait reads it to stamp waits.
World* gCurrent = nullptr;

// Ordering rule for the update lists: the lower order runs first, and equal orders fall back to
// the attach number. Orders 0, -5, 0 with numbers 1, 2, 3 give the sequence 2, 1, 3, so the result
// does not depend on when a component was inserted.
bool Before(const Component* a, const Component* b, int orderA, int orderB, std::uint64_t seqA, std::uint64_t seqB) {
    (void)a;
    (void)b;
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}

// Looks depth first and stops at the first match. CompleteSceneLoads uses it to decide for a whole
// root, so one kept grandchild is enough to save the entire tree around it.
bool SubtreeHasKept(const Object& o, const std::function<bool(const Object&)>& isKept) {
    if (isKept(o)) {
        return true;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        if (SubtreeHasKept(o.Child(i), isKept)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Stamps a wait with the current frame and physics step, which the resume checks later compare
// against. Two scaled seconds asked for at scaled time 10 give until = 12. With no current world
// the stamps keep their defaults.
WaitState detail::MakeWait(WaitKind kind, double seconds) {
    WaitState w;
    w.kind = kind;
    if (World* world = World::Current()) {
        Time& t = world->GetTime();
        w.frame = t.FrameCount();
        w.physicsStep = t.PhysicsStepCount();
        if (kind == WaitKind::ScaledSeconds) {
            w.until = t.ScaledTime() + seconds;
        } else if (kind == WaitKind::RealSeconds) {
            w.until = t.RealtimeSinceStartup() + seconds;
        }
    }
    return w;
}

// The exception is logged and not rethrown, so resume() returns normally to the frame and the
// other sequences go on. The coroutine then runs to its end and is finished by Resume.
void Sequence::promise_type::unhandled_exception() {
    Log::Error("Sequence", "a timed sequence ended with an exception");
}

// Worlds nest: the newest becomes current and its destructor restores the one before, so they must
// be destroyed in reverse order of creation.
World::World() : previousWorld(gCurrent) {
    gCurrent = this;
    // The positions matter. Indices 0 and 1 are permanent, while LoadedScenes and
    // CompleteSceneLoads treat everything from index 2 on as a loaded scene. Scenes are held by
    // pointer, so activeScene stays valid when the vector grows.
    scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    scenes.push_back(std::make_unique<Scene>("Templates", true));
    scenes.push_back(std::make_unique<Scene>("Untitled"));
    activeScene = scenes[2].get();
}

World::~World() {
    // Sequence frames are destroyed before the objects, since their local variables may still
    // refer to components. Marking them finished makes the later StopSequences calls pass over
    // them.
    for (auto& rec : sequences) {
        if (rec->coroutine) {
            rec->coroutine.destroy();
            rec->coroutine = nullptr;
        }
        rec->finished = true;
    }
    // Every object gets its disable and destroy hooks, as at the end of a run.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        Scene& scene = **it;
        // Hooks can create new roots while this scene is being emptied, so the loop asks for the
        // count again each time, and the guard stops it if they never cease.
        for (int guard = 0; scene.RootCount() > 0 && guard < 100000; ++guard) {
            DestroyImmediate(scene.Root(scene.RootCount() - 1));
        }
    }
    for (auto& rec : sequences) {
        if (rec->coroutine) {
            rec->coroutine.destroy();
            rec->coroutine = nullptr;
        }
    }
    sequences.clear();
    updateList.clear();
    lateUpdateList.clear();
    fixedUpdateList.clear();
    pendingInsert.clear();
    scenes.clear();
    systems.clear();
    // Devices go last, newest first: objects and older devices may still have used them.
    while (!services.empty()) {
        services.pop_back();
    }
    gCurrent = previousWorld;
}

World* World::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------------------
// Objects

Object& World::NewObject(std::string name) {
    // Ownership is handed to a scene or a parent by the caller straight away.
    return *new Object(*this, std::move(name));
}

// With a parent, the new object joins its children and takes over its active state. Without one it
// becomes a root of the scene being built, or of the active scene when no builder is running. That
// is how objects made inside a template builder end up in the dormant scene.
Object& World::CreateObject(std::string name, Object* parent) {
    std::unique_ptr<Object> owned(&NewObject(std::move(name)));
    Object& o = *owned;
    if (parent != nullptr) {
        o.parent = parent;
        o.activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(std::move(owned));
    } else {
        AttachRoot(std::move(owned), buildingScene != nullptr ? *buildingScene : *activeScene);
    }
    return o;
}

// Sets the scene pointer on the root only. CreateObject gives a child no scene of its own, so code
// that needs the scene of any object goes through GetScene.
void World::AttachRoot(std::unique_ptr<Object> object, Scene& scene) {
    object->scene = &scene;
    object->parent = nullptr;
    scene.roots.push_back(std::move(object));
}

// Takes the object out of its parent's or scene's list and passes ownership to the caller, leaving
// both back pointers null. Dropping the result frees the whole subtree. Returns null if the object
// is not in that list.
std::unique_ptr<Object> World::Detach(Object& object) {
    auto& list = object.parent != nullptr ? object.parent->children : object.GetScene().roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<Object> owned = std::move(*it);
            list.erase(it);
            object.parent = nullptr;
            object.scene = nullptr;
            return owned;
        }
    }
    return nullptr;
}

// Copies one object, its components and then its children, recursively. The map collects old slot
// to new slot and generation for objects and components alike, since both take their slots from
// the same handle table. Instantiate uses it afterwards to redirect handles.
Object& World::CopyHierarchy(const Object& original, Object* parent,
                             std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>& map) {
    Object& copy = CreateObject(original.name, parent);
    if (parent == nullptr && buildingScene == nullptr) {
        // CreateObject put it in the active scene, which is where a root copy belongs.
    }
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.activeSelf = original.activeSelf;
    // Worked out here because the copied activeSelf may be false, while CreateObject only took
    // over the parent's state.
    copy.activeInHierarchy = original.activeSelf && (parent == nullptr || parent->activeInHierarchy);
    copy.transform.localPosition = original.transform.localPosition;
    copy.transform.localRotation = original.transform.localRotation;
    copy.transform.localScale = original.transform.localScale;
    map[original.slot] = {copy.slot, detail::HandleTable::Instance().GenerationOf(copy.slot)};

    for (const auto& c : original.components) {
        // A component already being torn down is left out of the copy.
        if (c->destroying) {
            continue;
        }
        if (c->type->clone == nullptr) {
            Log::Error("World", "component " + std::string(c->type->name) + " of \"" + original.name +
                                    "\" cannot be copied; the copy goes without it");
            continue;
        }
        std::unique_ptr<Component> cloned = c->type->clone(*c);
        // Only the component copies may record their handles: attaching grows the engine's own lists of
        // handles, whose copies would otherwise be recorded and written to after the list moved.
        detail::HandleCopyRecorder* const recording = detail::HandleCopyRecorder::active;
        detail::HandleCopyRecorder::active = nullptr;
        Component& attached = copy.Attach(std::move(cloned), *c->type);
        detail::HandleCopyRecorder::active = recording;
        map[c->slot] = {attached.slot, detail::HandleTable::Instance().GenerationOf(attached.slot)};
    }
    for (const auto& child : original.children) {
        CopyHierarchy(*child, &copy, map);
    }
    return copy;
}

// Copies the tree, then repairs the handles inside it, and only then lets it wake. The raised
// buildDepth keeps Awake from running on a component whose handles still point at the original.
Object& World::Instantiate(const Object& original, Object* parent) {
    ++buildDepth;
    detail::HandleCopyRecorder recorder;
    // Saved and put back because one copy can be made while another is still recording.
    detail::HandleCopyRecorder* previous = detail::HandleCopyRecorder::active;
    // Only the component copies record their handles; the engine's own bookkeeping copies none meanwhile.
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> map;
    std::unordered_map<std::uint32_t, std::uint32_t> originalGeneration;
    detail::HandleCopyRecorder::active = &recorder;
    Object& copy = CopyHierarchy(original, parent, map);
    detail::HandleCopyRecorder::active = previous;

    for (const auto& [oldSlot, fresh] : map) {
        // The generation of each original tells a live handle from a stale one whose slot has
        // since been reused.
        originalGeneration[oldSlot] = detail::HandleTable::Instance().GenerationOf(oldSlot);
    }
    // Handles to something inside the copied tree move to its copy, and handles to anything else
    // stay as they are. If slot 7 at generation 2 was copied to slot 31 at generation 1, then a
    // handle {7, 2} becomes {31, 1}, while a stale {7, 1} is left alone.
    for (const auto& e : recorder.entries) {
        const auto it = map.find(*e.index);
        if (it != map.end() && originalGeneration[*e.index] == *e.generation) {
            *e.index = it->second.first;
            *e.generation = it->second.second;
        }
    }
    // A copy without a parent takes the original's world pose, so that it appears where the
    // original stands. A child at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0)
    // gives a root copy at (6, 0, 0). With a parent given, the local values are kept.
    if (parent == nullptr) {
        copy.transform.localPosition = original.transform.Position();
        copy.transform.localRotation = original.transform.Rotation();
        copy.transform.localScale = original.transform.LossyScale();
        copy.transform.MarkDirty();
    }
    // Only the outermost build wakes components. A copy made inside a scene builder waits until
    // the whole scene is there.
    if (--buildDepth == 0) {
        ProcessPendingWakes();
    }
    return copy;
}

// Deferred: the object lives on until RunDeferredDestroys near the end of the frame. The whole
// subtree is marked at once, so a second call on it, or a call on one of its descendants, does
// nothing.
void World::Destroy(Object& object) {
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

// Repeated calls may queue the same component several times. That is harmless, because the later
// handles read null once the first has been carried out.
void World::Destroy(Component& component) { pendingDestroyComponents.emplace_back(&component); }

// Tears a tree down in separate passes: mark everything, disable everything, call OnDestroy on
// everything, then free it. During any OnDisable or OnDestroy the other objects of the tree
// therefore still exist in memory.
void World::DestroySubtree(Object& root, bool /*alreadyDetached*/) {
    std::vector<Object*> subtree;
    std::function<void(Object&)> collect = [&](Object& o) {
        subtree.push_back(&o);
        for (auto& c : o.children) {
            collect(*c);
        }
    };
    collect(root);
    // Marking comes before any hook, so a hook that calls DestroyImmediate on an object of this
    // tree returns early and the pointers in subtree stay valid.
    for (Object* o : subtree) {
        o->dying = true;
        o->destroyPending = true;
    }
    for (Object* o : subtree) {
        // Indexed, since a hook may add a component and move the vector's storage.
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            c->destroying = true;
            if (c->enabledCalled) {
                // Cleared before the call, so that a hook which comes back here cannot trigger
                // OnDisable twice.
                c->enabledCalled = false;
                c->OnDisable();
            }
            StopSequences(*c);
        }
    }
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            // OnDestroy pairs with Awake: a component that never woke, such as one in a template,
            // goes without it.
            if (c->awoken) {
                c->OnDestroy();
            }
            StopSequences(*c);
            Unregister(*c);
        }
    }
    std::unique_ptr<Object> owned = Detach(root);
    owned.reset();
}

// Tests dying and not destroyPending, so an object already queued by Destroy can still be
// destroyed at once. The queued handle then reads null.
void World::DestroyImmediate(Object& object) {
    if (object.dying) {
        return;
    }
    DestroySubtree(object, false);
}

// Same order as for a tree: disable, stop sequences, OnDestroy, unregister, free. The reference is
// dangling once this returns.
void World::DestroyImmediate(Component& component) {
    if (component.destroying) {
        return;
    }
    component.destroying = true;
    if (component.enabledCalled) {
        component.enabledCalled = false;
        component.OnDisable();
    }
    StopSequences(component);
    if (component.awoken) {
        component.OnDestroy();
    }
    StopSequences(component);
    Unregister(component);
    auto& list = component.owner->components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            // Moved out of the list first, so that the component's destructor already sees a list
            // without it.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            owned.reset();
            return;
        }
    }
}

// Only roots belong to scenes, so the whole tree around the object moves with it. The flag stays
// on the object itself and is looked for again at each replacing load, which covers trees that are
// in an ordinary scene by then.
void World::KeepAcrossLoads(Object& object) {
    object.kept = true;
    Object& root = object.Root();
    if (root.scene != &KeptScene() && root.scene != nullptr && !root.scene->IsDormant()) {
        AttachRoot(Detach(root), KeptScene());
    }
}

// Each pass swaps the queues out first, because hooks may queue further destroys while it runs.
// Those are handled by the next pass. Whatever is left after eight passes stays queued for the
// next frame, so hooks that keep queuing cannot hang this one.
void World::RunDeferredDestroys() {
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

// ---------------------------------------------------------------------------------------------------------
// Finding

Object* World::Find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const auto cut = path.find('/');
        const std::string_view rootName = path.substr(0, cut);
        const std::string_view rest = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        for (const auto& scene : scenes) {
            if (scene->IsDormant()) {
                continue;
            }
            for (const auto& root : scene->roots) {
                if (root->name == rootName && root->activeInHierarchy) {
                    Object* found = root->Find(rest);
                    if (found != nullptr && found->activeInHierarchy) {
                        return found;
                    }
                }
            }
        }
        return nullptr;
    }
    Object* found = nullptr;
    std::function<bool(Object&)> visit = [&](Object& o) {
        // An inactive object has no active descendants, so the whole branch can be skipped.
        if (!o.activeInHierarchy) {
            return false;
        }
        if (o.name == nameOrPath) {
            found = &o;
            return true;
        }
        for (auto& c : o.children) {
            if (visit(*c)) {
                return true;
            }
        }
        return false;
    };
    for (const auto& scene : scenes) {
        if (scene->IsDormant()) {
            continue;
        }
        for (const auto& root : scene->roots) {
            if (visit(*root)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Visits parents before children, outside dormant scenes. The object loops use indices and check
// the size again each time, so f may append children or roots, which are then visited too.
void World::ForEachObject(const std::function<void(Object&)>& f, bool includeInactive) const {
    std::function<void(Object&)> visit = [&](Object& o) {
        if (!includeInactive && !o.activeInHierarchy) {
            return;
        }
        f(o);
        for (std::size_t i = 0; i < o.children.size(); ++i) {
            visit(*o.children[i]);
        }
    };
    for (const auto& scene : scenes) {
        if (scene->IsDormant()) {
            continue;
        }
        for (std::size_t r = 0; r < scene->roots.size(); ++r) {
            visit(*scene->roots[r]);
        }
    }
}

Object* World::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        // The walk cannot be stopped early, so the test for null keeps the first match.
        if (found == nullptr && o.tag == tag) {
            found = &o;
        }
    });
    return found;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachObject([&](Object& o) {
        if (o.tag == tag) {
            out.push_back(&o);
        }
    });
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Templates and scenes

void World::RegisterTemplate(std::string name, TemplateBuilder builder) {
    // Forgets the template already built, so the next Template call runs the new builder.
    templates.erase(name);
    templateBuilders[std::move(name)] = std::move(builder);
}

// Builds on first use and caches a handle. If the cached object has been destroyed, the handle
// reads null and the template is built again.
Object* World::Template(std::string_view name) {
    const std::string key(name);
    if (auto it = templates.find(key); it != templates.end()) {
        if (Object* o = it->second.Get()) {
            return o;
        }
    }
    const auto builder = templateBuilders.find(key);
    if (builder == templateBuilders.end()) {
        Log::Error("World", "no template named \"" + key + "\"");
        return nullptr;
    }
    std::unique_ptr<Object> owned(&NewObject(key));
    Object& root = *owned;
    AttachRoot(std::move(owned), DormantScene());
    // Saved and restored, so that a builder asking for another template goes on building in the
    // right scene afterwards.
    Scene* previous = buildingScene;
    buildingScene = &DormantScene();
    builder->second(*this, root);
    buildingScene = previous;
    templates[key] = root.GetHandle();
    return &root;
}

void World::RegisterScene(std::string name, SceneBuilder builder) { sceneBuilders[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return sceneBuilders.contains(std::string(name)); }

// Only queues the load; it is carried out near the end of a frame, and done on the returned object
// tells when. An unknown name returns at once with both done and failed set, so a caller waiting
// on done does not hang.
std::shared_ptr<SceneLoad> World::LoadScene(std::string name, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    op->additive = additive;
    if (!HasScene(name)) {
        Log::Error("World", "scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
        op->done = true;
        op->failed = true;
        return op;
    }
    pendingLoads.push_back(op);
    return op;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (std::size_t i = 2; i < scenes.size(); ++i) {
        out.push_back(scenes[i].get());
    }
    return out;
}

void World::CompleteSceneLoads() {
    if (pendingLoads.empty()) {
        return;
    }
    std::vector<std::shared_ptr<SceneLoad>> loads;
    // Loads requested by builders or hooks during this call land in the emptied queue and wait for
    // the next frame.
    loads.swap(pendingLoads);
    for (const auto& op : loads) {
        if (!op->additive) {
            // Handles instead of pointers, since destroying one root may run hooks that destroy
            // another one in the list.
            std::vector<Handle<Object>> roots;
            for (std::size_t i = 2; i < scenes.size(); ++i) {
                for (const auto& r : scenes[i]->roots) {
                    roots.emplace_back(r.get());
                }
            }
            const auto isKept = [](const Object& o) { return o.kept; };
            for (const auto& h : roots) {
                Object* root = h.Get();
                if (root == nullptr) {
                    continue;
                }
                // A root holding a kept object anywhere is moved over whole; the others are
                // destroyed with their hooks.
                if (SubtreeHasKept(*root, isKept)) {
                    AttachRoot(Detach(*root), KeptScene());
                } else {
                    DestroyImmediate(*root);
                }
            }
            scenes.erase(scenes.begin() + 2, scenes.end());
            scenes.push_back(std::make_unique<Scene>(op->sceneName));
            activeScene = scenes.back().get();
        } else {
            // An additive load leaves activeScene alone, so objects created later without a parent
            // still go to the earlier scene.
            scenes.push_back(std::make_unique<Scene>(op->sceneName));
        }
        Scene& scene = *scenes.back();
        Scene* previous = buildingScene;
        buildingScene = &scene;
        // Holds back waking until the builder has made everything, so that an Awake can find any
        // object of the new scene.
        ++buildDepth;
        sceneBuilders[op->sceneName](*this, scene);
        buildingScene = previous;
        if (--buildDepth == 0) {
            ProcessPendingWakes();
        }
        // Set before the notification, so that OnSceneLoaded hooks already see the load as done.
        // By now the new components have been through Awake.
        op->done = true;
        const std::string name = op->sceneName;
        NotifyAll([&name](Component& c) { c.OnSceneLoaded(name); });
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void World::OnComponentAttached(Component& c) {
    // Grows with each attachment and breaks ties in the update order.
    c.sequenceNumber = nextComponentNumber++;
    const Scene* scene = &c.owner->GetScene();
    if (scene != nullptr && scene->IsDormant()) {
        return;  // templates never wake
    }
    // During a build the component is queued even if its object is inactive; ProcessPendingWakes
    // drops it if that still holds. Otherwise an inactive object's component waits for
    // OnActiveChanged to wake it.
    if (buildDepth > 0) {
        pendingWake.emplace_back(&c);
    } else if (c.owner->activeInHierarchy) {
        Wake(c);
    }
}

// Runs Awake, then OnEnable if the component is enabled, and queues Start. A disabled component on
// an active object still gets Awake. The flag is set before the hook, so Awake runs at most once
// even if the hook leads back here.
void World::Wake(Component& c) {
    if (c.awoken || c.destroying) {
        return;
    }
    c.awoken = true;
    // Inserting during a walk would shift the entries under its index and could run a component
    // twice, so the insertion waits until the walk is over.
    if (walking > 0) {
        pendingInsert.push_back(&c);
    } else {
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
    // Awake may destroy its own component, so the pointer is fetched again from the handle before
    // it is touched.
    const Handle<Component> h(&c);
    c.Awake();
    Component* alive = h.Get();
    if (alive == nullptr || alive->destroying) {
        return;
    }
    // enabledCalled may be set already, if Awake switched the component off and on again.
    if (alive->enabled && alive->owner->activeInHierarchy && !alive->enabledCalled) {
        alive->enabledCalled = true;
        alive->OnEnable();
    }
    pendingStart.push_back(h);
}

void World::ProcessPendingWakes() {
    // Hooks may queue more wakes while a batch runs; the limit keeps such a chain from going on
    // forever.
    for (int pass = 0; pass < 64 && !pendingWake.empty(); ++pass) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingWake);
        // Scene build order, with a per-class priority for the few classes that must wake first.
        std::stable_sort(batch.begin(), batch.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
            const Component* ca = a.Get();
            const Component* cb = b.Get();
            const int oa = ca != nullptr ? ca->type->wakeOrder : 0;
            const int ob = cb != nullptr ? cb->type->wakeOrder : 0;
            return oa < ob;
        });
        for (const auto& h : batch) {
            Component* c = h.Get();
            if (c != nullptr && c->owner->activeInHierarchy && !c->owner->GetScene().IsDormant()) {
                Wake(*c);
            }
        }
    }
}

// A Start hook can create components whose own Start then runs in the next pass, in the same
// frame. Components not yet enabled or active go back in the queue.
void World::RunPendingStarts() {
    for (int pass = 0; pass < 16 && !pendingStart.empty(); ++pass) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStart);
        bool startedAny = false;
        for (const auto& h : batch) {
            Component* c = h.Get();
            if (c == nullptr || c->started) {
                continue;
            }
            if (c->enabled && c->awoken && c->owner->activeInHierarchy && !c->destroying) {
                c->started = true;
                startedAny = true;
                c->Start();
            } else {
                pendingStart.push_back(h);  // starts once enabled and active
            }
        }
        // With nothing started, the queue holds only components that are not ready, and further
        // passes would just move them around.
        if (!startedAny) {
            break;
        }
    }
}

void World::OnActiveChanged(Object& object, bool nowActive) {
    if (object.GetScene().IsDormant()) {
        return;
    }
    // The handles are copied first because the hooks below may add or remove components of this
    // object.
    static detail::ScratchBuffers<Handle<Component>> buffers;
    const detail::ScratchBuffers<Handle<Component>>::Lease snapshot(buffers);
    for (const auto& c : object.components) {
        snapshot->emplace_back(c.get());
    }
    for (const auto& h : *snapshot) {
        Component* c = h.Get();
        if (c == nullptr || c->destroying) {
            continue;
        }
        if (nowActive) {
            // A component on an object that was inactive from the start gets its Awake at the
            // first activation.
            if (!c->awoken) {
                if (buildDepth > 0) {
                    pendingWake.push_back(h);
                } else {
                    Wake(*c);
                }
            } else if (c->enabled && !c->enabledCalled && c->owner->activeInHierarchy) {
                c->enabledCalled = true;
                c->OnEnable();
            }
        } else {
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
            // Deactivation ends the component's sequences for good; activating the object again
            // does not restart them. The handle is checked again because OnDisable may have
            // destroyed the component.
            if (Component* still = h.Get()) {
                StopSequences(*still);
            }
        }
    }
}

// Keeps OnEnable and OnDisable strictly alternating through enabledCalled. Unlike deactivating the
// object, disabling a component leaves its sequences running.
void World::OnEnabledChanged(Component& c) {
    if (!c.awoken || !c.owner->activeInHierarchy || c.destroying) {
        return;
    }
    if (c.enabled && !c.enabledCalled) {
        c.enabledCalled = true;
        c.OnEnable();
        // This may queue a component that is already waiting; RunPendingStarts drops the second
        // entry through the started flag.
        if (!c.started) {
            pendingStart.emplace_back(&c);
        }
    } else if (!c.enabled && c.enabledCalled) {
        c.enabledCalled = false;
        c.OnDisable();
    }
}

void World::InsertSorted(std::vector<Component*>& list, Component* c) {
    const auto pos = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
        if (b == nullptr) {
            return false;
        }
        return Before(a, b, a->type->executionOrder, b->type->executionOrder, a->sequenceNumber, b->sequenceNumber);
    });
    list.insert(pos, c);
}

// Leaves null in place of the component, so that a walk in progress keeps its index and just skips
// the hole. The wake and start queues hold handles and need no such clearing.
void World::Unregister(Component& c) {
    for (auto* list : {&updateList, &lateUpdateList, &fixedUpdateList, &pendingInsert}) {
        for (auto& entry : *list) {
            if (entry == &c) {
                entry = nullptr;
                listsHaveHoles = true;
            }
        }
    }
}

void World::FlushInsertions() {
    if (pendingInsert.empty()) {
        return;
    }
    std::vector<Component*> batch;
    batch.swap(pendingInsert);
    for (Component* c : batch) {
        if (c == nullptr) {
            continue;
        }
        if (c->type->hasUpdate) {
            InsertSorted(updateList, c);
        }
        if (c->type->hasLateUpdate) {
            InsertSorted(lateUpdateList, c);
        }
        if (c->type->hasFixedUpdate) {
            InsertSorted(fixedUpdateList, c);
        }
    }
}

// Calls one hook on the components that have started, are enabled and are active. The conditions
// are tested right before each call, so a component disabled or destroyed by an earlier one in the
// same walk is passed over.
void World::RunUpdates(std::vector<Component*>& list, void (Component::*hook)()) {
    ++walking;
    const std::size_t count = list.size();  // components woken meanwhile wait in pendingInsert
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c != nullptr && c->started && c->enabled && !c->destroying && c->owner->activeInHierarchy) {
            (c->*hook)();
        }
    }
    // Walks can nest, so only the outermost one may change the lists. Holes are removed before the
    // waiting components are inserted.
    if (--walking == 0) {
        if (listsHaveHoles) {
            for (auto* l : {&updateList, &lateUpdateList, &fixedUpdateList}) {
                std::erase(*l, nullptr);
            }
            listsHaveHoles = false;
        }
        FlushInsertions();
    }
}

// Collects the targets before calling any hook, so that hooks may change the object trees freely;
// a target destroyed in the meantime is skipped. The enabled flag is not tested, so disabled
// components are told as well.
void World::NotifyAll(const std::function<void(Component&)>& hook) {
    std::vector<Handle<Component>> targets;
    ForEachObject([&targets](Object& o) {
        for (const auto& c : o.components) {
            if (c->awoken && !c->destroying) {
                targets.emplace_back(c.get());
            }
        }
    });
    for (const auto& h : targets) {
        if (Component* c = h.Get()) {
            hook(*c);
        }
    }
}

void World::SetApplicationFocus(bool focused) {
    NotifyAll([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SetApplicationPause(bool paused) {
    NotifyAll([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyQuit() {
    NotifyAll([](Component& c) { c.OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void World::AddSystem(WorldSystem& system) {
    // Adding a system twice has no effect, so it is not called twice per frame. The pointer is not
    // owned.
    if (std::find(systems.begin(), systems.end(), &system) == systems.end()) {
        systems.push_back(&system);
    }
}

void World::RemoveSystem(WorldSystem& system) { std::erase(systems, &system); }

// Moves the clock by dt before running the frame, so that BeginFrame already sees the new time.
void World::Step(double dt) {
    time.UseManualSourceIfNeeded();
    time.Advance(dt);
    Frame();
}

void World::Frame() {
    World* previous = gCurrent;
    // Code run during this frame finds this world through Current(), even if another one was
    // current before. Waits made by its sequences depend on that for their stamps.
    gCurrent = this;
    time.BeginFrame();
    input.BeginFrame();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnFrameStart();
    }
    RunPendingStarts();

    // May be zero or more than one: with three steps due, FixedUpdate and the systems' step run
    // three times before the single Update. In each step the systems come after FixedUpdate and so
    // act on what it has just set.
    const int steps = time.PhysicsStepsDue();
    for (int s = 0; s < steps; ++s) {
        time.BeginPhysicsStep();
        RunUpdates(fixedUpdateList, &Component::FixedUpdate);
        for (std::size_t i = 0; i < systems.size(); ++i) {
            systems[i]->OnPhysicsStep(time.FixedDeltaTime());
        }
        time.EndPhysicsStep();
        ResumeSequences(WaitKind::PhysicsStep);
    }

    // Components woken during the physics steps get their Start here, in time for this frame's
    // Update. One woken during Update itself starts in the next frame.
    RunPendingStarts();
    RunUpdates(updateList, &Component::Update);
    ResumeSequences(WaitKind::NextFrame);
    RunUpdates(lateUpdateList, &Component::LateUpdate);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnDraw();
    }
    ResumeSequences(WaitKind::EndOfFrame);
    // Comes after drawing, so an object destroyed this frame is still drawn once. It also comes
    // before the loads, so a replacing load does not carry over something already queued for
    // destruction.
    RunDeferredDestroys();
    CompleteSceneLoads();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnFrameEnd();
    }
    CompactSequences();
    gCurrent = previous != nullptr ? previous : this;
}

// ---------------------------------------------------------------------------------------------------------
// Sequences

SequenceHandle World::StartSequence(Component& owner, Sequence sequence, std::string name) {
    // Refuses inactive and dying owners, because their sequences have already been stopped and
    // nothing would stop a new one at that point.
    if (!owner.owner->activeInHierarchy || owner.destroying) {
        Log::Error("Sequence", "a sequence cannot start on \"" + owner.owner->name + "\": the object is inactive");
        return {};
    }
    auto rec = std::make_unique<SequenceRecord>();
    rec->id = nextSequenceId++;
    rec->coroutine = sequence.Release();
    rec->owner = owner.GetHandle();
    rec->name = std::move(name);
    SequenceRecord& r = *rec;
    sequences.push_back(std::move(rec));
    const SequenceHandle handle{r.id};
    // The first part of the sequence runs inside this call, so it may already be over when the
    // caller receives the handle.
    Resume(r);  // runs at once up to its first wait
    return handle;
}

// The running flag covers the time inside resume(). A stop requested from within, for example when
// the sequence destroys its own owner, is only noted then and carried out here after the coroutine
// has suspended.
void World::Resume(SequenceRecord& r) {
    if (!r.coroutine || r.finished) {
        return;
    }
    r.running = true;
    r.coroutine.resume();
    r.running = false;
    if (r.coroutine.done() || r.stopRequested) {
        Finish(r);
    }
}

// A coroutine must not be destroyed while it executes, hence the postponed case. The record itself
// stays in the list, marked finished, until CompactSequences.
void World::Finish(SequenceRecord& r) {
    if (r.running) {
        r.stopRequested = true;  // destroyed once it suspends
        return;
    }
    if (r.coroutine) {
        r.coroutine.destroy();
        r.coroutine = nullptr;
    }
    r.finished = true;
}

bool World::SatisfiedInFramePhase(const WaitState& w) const {
    // A wait of zero seconds begun in frame 10 thus resumes in frame 11 at the earliest, so a loop
    // around it cannot spin within one frame.
    if (time.FrameCount() <= w.frame) {
        return false;  // a wait begun this frame resumes in a later one
    }
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return time.ScaledTime() >= w.until;
        case WaitKind::RealSeconds: return time.RealtimeSinceStartup() >= w.until;
        // A missing predicate counts as fulfilled, so such a wait lasts one frame.
        case WaitKind::Until: return !w.predicate || w.predicate();
        // An ended sequence may already have been removed from the list; an id not found counts as
        // not running, so the wait ends in both cases.
        case WaitKind::Sequence: return !IsSequenceRunning(SequenceHandle{w.sequence});
        default: return false;
    }
}

// Goes through the sequences once per phase and resumes those whose wait is due. The count is
// taken beforehand, so sequences started meanwhile are left for a later phase. Growth of the list
// does not disturb r, since the records are held by pointer.
void World::ResumeSequences(WaitKind phase) {
    const std::size_t count = sequences.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceRecord& r = *sequences[i];
        if (r.finished || r.running || !r.coroutine) {
            continue;
        }
        // A sequence does not outlive its owner: if the handle is dead, the coroutine is destroyed
        // instead of resumed.
        if (!r.owner.Alive()) {
            Finish(r);
            continue;
        }
        const WaitState& w = r.coroutine.promise().wait;
        bool due = false;
        if (phase == WaitKind::PhysicsStep) {
            // The step count must have passed the stamp: a wait begun at count 4 is due once the
            // count reads 5.
            due = w.kind == WaitKind::PhysicsStep && time.PhysicsStepCount() > w.physicsStep;
        } else if (phase == WaitKind::EndOfFrame) {
            // Needs no frame check. A wait begun earlier in the frame ends in this same frame, and
            // one begun here waits for the next, because each record is visited once per phase.
            due = w.kind == WaitKind::EndOfFrame;
        } else {
            due = w.kind != WaitKind::PhysicsStep && w.kind != WaitKind::EndOfFrame && SatisfiedInFramePhase(w);
        }
        if (due) {
            Resume(r);
        }
    }
}

// Called at the end of the frame, when ResumeSequences is not walking the list by index. Records
// still running are kept, because Resume uses them after the coroutine returns.
void World::CompactSequences() {
    std::erase_if(sequences, [](const std::unique_ptr<SequenceRecord>& r) { return r->finished && !r->running; });
}

// An unknown or already removed id is ignored. A sequence may stop itself this way; it then runs
// on to its next wait before it is destroyed.
void World::StopSequence(SequenceHandle handle) {
    for (auto& r : sequences) {
        if (r->id == handle.id) {
            Finish(*r);
            return;
        }
    }
}

// Several sequences of one owner may share a name, and all of them are stopped.
void World::StopSequences(const Component& owner, std::string_view name) {
    const Handle<Component> h(&owner);
    for (auto& r : sequences) {
        if (!r->finished && r->owner == h && r->name == name) {
            Finish(*r);
        }
    }
}

void World::StopSequences(const Component& owner) {
    const Handle<Component> h(&owner);
    for (auto& r : sequences) {
        if (!r->finished && r->owner == h) {
            Finish(*r);
        }
    }
}

bool World::IsSequenceRunning(SequenceHandle handle) const {
    for (const auto& r : sequences) {
        if (r->id == handle.id) {
            return !r->finished;
        }
    }
    return false;
}

std::size_t World::RunningSequenceCount() const {
    std::size_t n = 0;
    for (const auto& r : sequences) {
        // Finished records stay in the list until the end of the frame, so the size of the list
        // would count too many.
        n += r->finished ? 0 : 1;
    }
    return n;
}

}  // namespace engine
