/*
 * Hands out and takes back the slots that handles point at. Freed slots are reused last in, first
 * out, and the generation raised on release tells old handles from new ones.
 */
#include "engine/scene/Handle.h"

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace engine::detail {

const HandleRemap* HandleRemap::active = nullptr;

void ReportWrongHandleType(const std::type_info& expected, const Component& actual) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into name before being
    // freed; on failure the raw type name is logged.
    char* readable = abi::__cxa_demangle(expected.name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && readable != nullptr ? readable : expected.name();
    std::free(readable);
    Log::Error("Handle", "a handle to " + name + " names a " + std::string(actual.Type().name) + "; it reads as empty");
}

HandleTable& HandleTable::Instance() {
    static HandleTable table;
    return table;
}

std::uint32_t HandleTable::Acquire(void* target, Kind kind) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    // The generation stays as Release left it, so handles to the previous occupant remain empty.
    slots[index].target = target;
    slots[index].kind = kind;
    return index;
}

void HandleTable::Release(std::uint32_t index) {
    Slot& s = slots[index];
    s.target = nullptr;
    s.kind = Kind::Free;
    // A handle holding generation 3 stops resolving once the slot moves to 4.
    ++s.generation;
    if (s.generation == 0) {
        s.generation = 1;  // 0 marks the empty handle
    }
    freeSlots.push_back(index);
}

}  // namespace engine::detail
