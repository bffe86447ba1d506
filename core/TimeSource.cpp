/*
 * Advances a pausable clock from the engine's real time, leaving pauses out. Pause notes when it
 * began, Resume adds its length to totalPauseTime, and Update subtracts that sum before measuring
 * a step. A clock that is the current manager's master also drives the engine time scale and the
 * level broadcasts.
 */
#include "core/TimeSource.h"

#include "core/TimeManager.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace XOL::Core {
namespace {

float RealtimeNow() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? static_cast<float>(world->GetTime().RealtimeSinceStartup()) : 0.0f;
}

void SetEngineTimeScale(TimeManager& manager, float scale) {
    manager.GetObject().GetWorld().GetTime().SetTimeScale(scale);
}

}  // namespace

bool TimeSource::IsMaster() const {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource().get() == this;
}

void TimeSource::SetTimeMultiplier(float value) {
    timeMultiplier = value > 0.0f ? value : 0.0f;
    if (IsMaster()) {
        SetEngineTimeScale(*TimeManager::Instance(), timeMultiplier);
    }
}

void TimeSource::Pause() {
    if (pauseCounter == 0 && !lockPause) {
        lockPause = true;
        lastPauseTime = RealtimeNow();
        if (IsMaster()) {
            TimeManager& manager = *TimeManager::Instance();
            SetEngineTimeScale(manager, 0.0f);
            manager.OnGamePaused();
        }
        // IsPaused still reads false in this hook and in the broadcast, because the count rises
        // last.
        OnPause();
        lockPause = false;
    }
    // Counted after the broadcast, so a receiver of "OnPause" that pauses this clock only adds a count.
    ++pauseCounter;
}

void TimeSource::Resume() {
    --pauseCounter;
    if (pauseCounter != 0) {
        return;
    }
    // Paused at 10 s and resumed at 14 s, this adds 4, so an Update at 14.02 s continues from
    // 10.02.
    totalPauseTime += RealtimeNow() - lastPauseTime;
    if (IsMaster()) {
        TimeManager& manager = *TimeManager::Instance();
        SetEngineTimeScale(manager, timeMultiplier);
        manager.OnGameResumed();
    }
    OnResume();
}

void TimeSource::Reset() {
    // A clock reset while paused counts only the pause time after this moment when it resumes.
    lastPauseTime = RealtimeNow();
    realTime = lastPauseTime;
    totalPauseTime = 0.0f;
    totalTime = 0.0f;
    deltaTime = 0.0f;
    timeMultiplier = 1.0f;
}

void TimeSource::Update() {
    if (IsPaused()) {
        return;
    }
    const float previous = realTime;
    realTime = RealtimeNow() - totalPauseTime;
    // The cap comes before the multiplier: a 0.5 s hitch at multiplier 2 advances 1/6 s.
    const float step = std::min(maxDeltaTime, realTime - previous) * timeMultiplier;
    totalTime += step;
    deltaTime = step;
}

}  // namespace XOL::Core
