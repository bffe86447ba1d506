#pragma once

#include "core/TimeManager.h"

// The master clock's step and time for the special vehicles' timers: a paused game stands still. Without
// a time manager (a bare test world) the step is 0.
namespace vehicles::detail {

inline float MasterDelta() {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource() != nullptr ? manager->MasterSource()->DeltaTime() : 0.0f;
}

inline float MasterTotal() {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource() != nullptr ? manager->MasterSource()->TotalTime() : 0.0f;
}

}  // namespace vehicles::detail
