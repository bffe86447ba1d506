#include "core/ObjCDispatcher.h"

#include "core/Asserts.h"

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <utility>

namespace {

engine::Handle<ObjCDispatcher> gInstance;  // reads as none once the dispatcher is destroyed

}  // namespace

ObjCDispatcher* ObjCDispatcher::Instance() {
    if (ObjCDispatcher* live = gInstance.Get()) {
        return live;
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) {
        engine::Log::Warning("ObjCDispatcher", "no world is running; no dispatcher made");
        return nullptr;
    }
    engine::Object& object = world->CreateObject(std::string(kObjectName));
    world->KeepAcrossLoads(object);
    auto& dispatcher = object.AddComponent<ObjCDispatcher>();
    // Set here as well: while a scene is being built the component wakes only later, and a second call
    // before then must not make a second dispatcher.
    gInstance = dispatcher.HandleAs<ObjCDispatcher>();
    XOL::Core::Asserts::Assert([] { return gInstance.Alive(); }, "an ObjCDispatcher exists");
    return &dispatcher;
}

void ObjCDispatcher::Awake() { gInstance = HandleAs<ObjCDispatcher>(); }

void ObjCDispatcher::OnDestroy() {
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
}

void ObjCDispatcher::dispatch(const std::string& message) { events.Dispatch(message); }

void ObjCDispatcher::RegisterEvent(std::string eventName, NativeEvents::Callback callback) {
    events.Register(std::move(eventName), std::move(callback));
}

void ObjCDispatcher::RemoveEvent(std::string_view eventName) { events.Remove(eventName); }
