/*
 * Ties the parts of a running world together and fixes the order in which they act in a frame.
 * Most calls pass straight to the scene graph, the lifecycle, the sequencer or the loader; the
 * rules of its own are in construction, teardown, Frame and StartSequence. Step advances time by
 * hand and then runs Frame, which goes from starts through physics, updates and drawing to
 * destroys and scene loads. A file-wide pointer names the current world and is switched for the
 * length of each frame.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/detail/HierarchyCopy.h"
#include "engine/detail/Lifecycle.h"
#include "engine/detail/SceneGraph.h"
#include "engine/detail/SceneLoader.h"
#include "engine/detail/Sequencer.h"

namespace engine {
namespace {

World* gCurrent = nullptr;

}  // namespace

// The world that was current is remembered before the body replaces it, and the destructor puts it
// back. Nested worlds must therefore end in the reverse order of their creation.
World::World()
    : graph(std::make_unique<detail::SceneGraph>(*this)),
      lifecycle(std::make_unique<detail::Lifecycle>(*this)),
      sequencer(std::make_unique<detail::Sequencer>(time)),
      loader(std::make_unique<detail::SceneLoader>(*this)),
      previousWorld(gCurrent) {
    gCurrent = this;
}

World::~World() {
    // Sequences go first, while the components they were started on still exist: destroying a
    // suspended coroutine runs the destructors of its locals, which may refer to those components.
    sequencer->DestroyAll();
    // Every object gets its disable and destroy hooks, as at the end of a run.
    for (auto it = graph->Scenes().rbegin(); it != graph->Scenes().rend(); ++it) {
        Scene& scene = **it;
        // Destroy hooks may create new root objects, so the count is read again on each pass. The
        // guard ends the loop after 100000 passes if a scene never becomes empty.
        for (int guard = 0; scene.RootCount() > 0 && guard < 100000; ++guard) {
            lifecycle->DestroyImmediate(scene.Root(scene.RootCount() - 1));
        }
    }
    sequencer->DestroyAll();  // any that the destroy hooks started
    lifecycle->Clear();
    graph->Clear();
    systems.clear();
    // Devices go last, newest first: objects and older devices may still have used them.
    while (!services.empty()) {
        // Removed one by one because clearing a container in a single call promises no order of
        // destruction.
        services.pop_back();
    }
    gCurrent = previousWorld;
}

World* World::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------------------
// Objects

Object& World::CreateObject(std::string name, Object* parent) { return graph->CreateObject(std::move(name), parent); }

Object& World::Instantiate(const Object& original, Object* parent) {
    return detail::HierarchyCopy(*this, original).Run(parent);
}

void World::Destroy(Object& object) { lifecycle->Destroy(object); }

void World::Destroy(Component& component) { lifecycle->Destroy(component); }

void World::DestroyImmediate(Object& object) { lifecycle->DestroyImmediate(object); }

void World::DestroyImmediate(Component& component) { lifecycle->DestroyImmediate(component); }

void World::KeepAcrossLoads(Object& object) { graph->KeepAcrossLoads(object); }

// ---------------------------------------------------------------------------------------------------------
// Finding and scenes

Object* World::Find(std::string_view nameOrPath) const { return graph->Find(nameOrPath); }

Object* World::FindWithTag(std::string_view tag) const { return graph->FindWithTag(tag); }

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const { return graph->FindAllWithTag(tag); }

void World::ForEachObject(const std::function<void(Object&)>& f, bool includeInactive) const {
    graph->ForEachObject(f, includeInactive);
}

Scene& World::ActiveScene() const { return graph->Active(); }

std::vector<Scene*> World::LoadedScenes() const { return graph->Loaded(); }

Scene& World::KeptScene() const { return graph->Kept(); }

const std::vector<std::unique_ptr<Scene>>& World::AllScenes() const { return graph->Scenes(); }

// ---------------------------------------------------------------------------------------------------------
// Templates and scenes

void World::RegisterTemplate(std::string name, TemplateBuilder builder) {
    loader->RegisterTemplate(std::move(name), std::move(builder));
}

Object* World::Template(std::string_view name) { return loader->Template(name); }

void World::RegisterScene(std::string name, SceneBuilder builder) {
    loader->RegisterScene(std::move(name), std::move(builder));
}

bool World::HasScene(std::string_view name) const { return loader->HasScene(name); }

std::shared_ptr<SceneLoad> World::LoadScene(std::string name, bool additive) {
    return loader->Load(std::move(name), additive);
}

// ---------------------------------------------------------------------------------------------------------
// Hooks of objects and components

void World::OnComponentAttached(Component& component) { lifecycle->OnComponentAttached(component); }

void World::OnActiveChanged(Object& object, bool nowActive) { lifecycle->OnActiveChanged(object, nowActive); }

void World::OnEnabledChanged(Component& component) { lifecycle->OnEnabledChanged(component); }

// ---------------------------------------------------------------------------------------------------------
// Application events

void World::SetApplicationFocus(bool focused) {
    // No earlier value is kept or compared here, so passing the same value twice sends the event
    // twice.
    lifecycle->NotifyAll([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SetApplicationPause(bool paused) {
    lifecycle->NotifyAll([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyQuit() {
    lifecycle->NotifyAll([](Component& c) { c.OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void World::AddSystem(WorldSystem& system) {
    // A system added twice would be called twice in each phase. The world stores only its address
    // and calls systems in the order they were added, so a system must be removed before it is
    // destroyed.
    if (std::find(systems.begin(), systems.end(), &system) == systems.end()) {
        systems.push_back(&system);
    }
}

void World::RemoveSystem(WorldSystem& system) { std::erase(systems, &system); }

// Advances by exactly dt of real time, which makes runs repeatable. The usual clamp still applies:
// Step(1.0) gives a DeltaTime of 1/3 with the default settings. The manual source stays in place
// afterwards, so a plain Frame call then sees no time pass until a new source is set.
void World::Step(double dt) {
    time.UseManualSourceIfNeeded();
    time.Advance(dt);
    Frame();
}

void World::Frame() {
    World* previous = gCurrent;
    // Hooks called during the frame find this world through Current, even when another one was
    // created later.
    gCurrent = this;
    time.BeginFrame();
    input.BeginFrame();
    // The loops over systems use an index and read the size on each pass, so a system added from a
    // callback neither breaks the loop nor waits for the next phase.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnFrameStart();
    }
    lifecycle->RunPendingStarts();

    // The count is fixed before the first step, so a time scale changed in a physics hook affects
    // later frames and not the steps already owed. A frame may well run none: with a step of 0.02,
    // two frames of 0.01 s share one.
    const int steps = time.PhysicsStepsDue();
    for (int s = 0; s < steps; ++s) {
        time.BeginPhysicsStep();
        lifecycle->RunFixedUpdates();
        for (std::size_t i = 0; i < systems.size(); ++i) {
            systems[i]->OnPhysicsStep(time.FixedDeltaTime());
        }
        // A second loop, so that every system has finished its step before the first one is told
        // that the step has ended.
        for (std::size_t i = 0; i < systems.size(); ++i) {
            systems[i]->OnPhysicsStepEnd();
        }
        // Closes the step before sequences resume: they see the raised step count and the frame's
        // DeltaTime, not the physics step.
        time.EndPhysicsStep();
        sequencer->Resume(WaitKind::PhysicsStep);
    }

    // Physics hooks and resumed sequences may have added components since the first call; these
    // get their start before the updates.
    lifecycle->RunPendingStarts();
    lifecycle->RunUpdates();
    sequencer->Resume(WaitKind::NextFrame);
    lifecycle->RunLateUpdates();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // Drawing follows the late updates, so systems see the poses those have set.
        systems[i]->OnDraw();
    }
    sequencer->Resume(WaitKind::EndOfFrame);
    // Destroys wait until drawing and the end-of-frame sequences are done, and scene loads
    // complete after them. Objects brought in by a load get their first update in the next frame.
    lifecycle->RunDeferredDestroys();
    loader->CompletePending();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnFrameEnd();
    }
    sequencer->Compact();
    // If no world was current before the frame, this one stays current.
    gCurrent = previous != nullptr ? previous : this;
}

// ---------------------------------------------------------------------------------------------------------
// Sequences

SequenceHandle World::StartSequence(Component& owner, Sequence sequence, std::string_view name) {
    // Checked before the sequencer sees the coroutine. On refusal the Sequence parameter is still
    // the owner and destroys the coroutine on return; as it starts suspended, no line of its body
    // has run.
    if (!owner.owner->activeInHierarchy || owner.destroying) {
        Log::Error("Sequence", "a sequence cannot start on \"" + owner.owner->name + "\": the object is inactive");
        // An empty handle has id 0, so Valid() returns false for the caller.
        return {};
    }
    return sequencer->Start(owner, std::move(sequence), name);
}

void World::StopSequence(SequenceHandle handle) { sequencer->Stop(handle); }

void World::StopSequences(const Component& owner, std::string_view name) { sequencer->Stop(owner, name); }

void World::StopSequences(const Component& owner) { sequencer->StopAll(owner); }

bool World::IsSequenceRunning(SequenceHandle handle) const { return sequencer->IsRunning(handle); }

std::size_t World::RunningSequenceCount() const { return sequencer->RunningCount(); }

}  // namespace engine
