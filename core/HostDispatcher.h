#pragma once

#include "core/NativeEvents.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <string>
#include <string_view>
#include <utility>

// What the two host dispatchers share: the host calls "dispatch" with one message text on the dispatcher's
// object (Derived::kObjectName), and the callback registered under the message's event name runs with its
// argument (see NativeEvents for the text format). The dispatcher lives on an object of its own that
// survives scene loads, made by the first Instance call; its registrations go with it.
template <class Derived>
class HostDispatcher : public engine::Component {
public:
    void dispatch(const std::string& message) { events.Dispatch(message); }

    /// The live dispatcher; made (object, component, kept across loads) when none is. Null without a world.
    static Derived* Instance() {
        if (Derived* live = Slot().Get()) {
            return live;
        }
        engine::World* world = engine::World::Current();
        if (world == nullptr) {
            engine::Log::Warning(Derived::kClassName, "no world is running; no dispatcher made");
            return nullptr;
        }
        engine::Object& object = world->CreateObject(std::string(Derived::kObjectName));
        world->KeepAcrossLoads(object);
        auto& dispatcher = object.AddComponent<Derived>();
        // Set here as well: while a scene is being built the component wakes only later, and a second call
        // before then must not make a second dispatcher.
        Slot() = dispatcher.template HandleAs<Derived>();
        return &dispatcher;
    }

    /// One callback per name: a later registration replaces the earlier one.
    void RegisterEvent(std::string eventName, NativeEvents::Callback callback) {
        events.Register(std::move(eventName), std::move(callback));
    }
    void RemoveEvent(std::string_view eventName) { events.Remove(eventName); }

    void Awake() override { Slot() = this->template HandleAs<Derived>(); }
    void OnDestroy() override {
        if (Slot().Get() == static_cast<Derived*>(this)) {
            Slot().Reset();
        }
    }

private:
    static engine::Handle<Derived>& Slot() {
        static engine::Handle<Derived> instance;  // reads as none once the dispatcher is destroyed
        return instance;
    }

    NativeEvents events;
};
