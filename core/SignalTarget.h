#pragma once

#include <string>

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

// One receiver of an XOL::Core::Signal: the scene object that gets the message and the method name sent to
// it. Owned by its signal; the object is held weakly and reads as empty once it is destroyed.
namespace XOL::Core {

struct SignalTarget {
    engine::Handle<engine::Object> gameObject;
    std::string method;
};

}  // namespace XOL::Core
