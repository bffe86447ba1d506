#pragma once

#include "core/HostDispatcher.h"

#include "engine/scene/Messages.h"

#include <string_view>

// Receives the asynchronous answers of the host application's Android plug-ins on the object "__dispatcher".
class NativeDispatcher final : public HostDispatcher<NativeDispatcher> {
public:
    static constexpr std::string_view kClassName = "NativeDispatcher";
    static constexpr std::string_view kObjectName = "__dispatcher";

    // Messages (the host addresses these names).
    static constexpr auto kMessages = engine::Answers<engine::Answer<"dispatch", &NativeDispatcher::dispatch>>{};
};
