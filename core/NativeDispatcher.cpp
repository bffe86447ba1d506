#include "core/NativeDispatcher.h"

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <utility>

namespace {

engine::Handle<NativeDispatcher> gInstance;  // reads as none once the dispatcher is destroyed

}  // namespace

NativeDispatcher* NativeDispatcher::Instance() {
    if (NativeDispatcher* live = gInstance.Get()) {
        return live;
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) {
        engine::Log::Warning("NativeDispatcher", "no world is running; no dispatcher made");
        return nullptr;
    }
    engine::Object& object = world->CreateObject(std::string(kObjectName));
    world->KeepAcrossLoads(object);
    auto& dispatcher = object.AddComponent<NativeDispatcher>();
    // Set here as well: while a scene is being built the component wakes only later, and a second call
    // before then must not make a second dispatcher.
    gInstance = dispatcher.HandleAs<NativeDispatcher>();
    return &dispatcher;
}

void NativeDispatcher::Awake() { gInstance = HandleAs<NativeDispatcher>(); }

void NativeDispatcher::OnDestroy() {
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
}

void NativeDispatcher::dispatch(const std::string& message) { events.Dispatch(message); }

void NativeDispatcher::RegisterEvent(std::string eventName, NativeEvents::Callback callback) {
    events.Register(std::move(eventName), std::move(callback));
}

void NativeDispatcher::RemoveEvent(std::string_view eventName) { events.Remove(eventName); }
