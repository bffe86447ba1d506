/*
 * Keeps one fault per exact path behind a mutex; setting a path again replaces its whole knob.
 */
#include "FaultKnobs.h"

namespace socialserver {

void FaultKnobs::Set(const std::string& path, const Knob& knob) {
    std::lock_guard lock(mutex_);
    knobs_[path] = knob;
}

void FaultKnobs::Clear() {
    std::lock_guard lock(mutex_);
    knobs_.clear();
}

std::optional<FaultKnobs::Knob> FaultKnobs::For(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = knobs_.find(path);
    if (found == knobs_.end()) {
        return std::nullopt;
    }
    // Returned as a copy, so it stays valid after another thread calls Clear.
    return found->second;
}

}  // namespace socialserver
