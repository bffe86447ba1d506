/*
 * Hands out slots for weak handles, taking the most recently freed one first. Release clears the
 * target and moves the generation on, so handles with the old number stop resolving.
 */
#include "engine/Handle.h"

namespace engine::detail {

HandleCopyRecorder* HandleCopyRecorder::active = nullptr;

HandleTable& HandleTable::Instance() {
    static HandleTable table;
    return table;
}

std::uint32_t HandleTable::Acquire(void* target) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    return index;
}

void HandleTable::Release(std::uint32_t index) {
    Slot& s = slots[index];
    s.target = nullptr;
    ++s.generation;
    // After 4294967295 the counter wraps to 0 and goes on at 1.
    if (s.generation == 0) {
        s.generation = 1;  // 0 marks the empty handle
    }
    freeSlots.push_back(index);
}

}  // namespace engine::detail
