#pragma once

#include "core/HostDispatcher.h"

#include "engine/scene/Messages.h"

#include <string_view>

// The twin of NativeDispatcher for the host application's iOS plug-ins, on the object "__objcdispatcher".
class ObjCDispatcher final : public HostDispatcher<ObjCDispatcher> {
public:
    static constexpr std::string_view kClassName = "ObjCDispatcher";
    static constexpr std::string_view kObjectName = "__objcdispatcher";

    // Messages (the host addresses these names).
    static constexpr auto kMessages = engine::Answers<engine::Answer<"dispatch", &ObjCDispatcher::dispatch>>{};
};
