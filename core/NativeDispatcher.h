#pragma once

#include "core/NativeEvents.h"

#include "engine/Component.h"
#include "engine/Messages.h"

#include <string>
#include <string_view>

// Receives the asynchronous answers of the host application's Android plug-ins: the host calls "dispatch"
// with one message text on the object "__dispatcher", and the callback registered under the message's event
// name runs with its argument (see NativeEvents for the text format). The dispatcher lives on an object of
// its own that survives scene loads, made by the first Instance call; its registrations go with it.
class NativeDispatcher final : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "__dispatcher";

    // Messages (the host addresses these names).
    void dispatch(const std::string& message);
    static constexpr auto kMessages = engine::Answers<engine::Answer<"dispatch", &NativeDispatcher::dispatch>>{};

    /// The live dispatcher; made (object, component, kept across loads) when none is. Null without a world.
    static NativeDispatcher* Instance();

    /// One callback per name: a later registration replaces the earlier one.
    void RegisterEvent(std::string eventName, NativeEvents::Callback callback);
    void RemoveEvent(std::string_view eventName);

    void Awake() override;
    void OnDestroy() override;

private:
    NativeEvents events;
};
