/*
 * Keeps the master clock and a list of clocks, steps the listed ones on each Update, and tells the
 * level root's objects when replacing the master changes the paused state. Awake creates the
 * master and puts it in the list, so it must run before the clock is used. Focus changes pause or
 * resume the master while managefocus is set.
 */
#include "core/TimeManager.h"

#include "core/LevelRootBase.h"

#include "engine/platform/Log.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <optional>
#include <utility>

TimeManager* TimeManager::Instance() { return static_cast<TimeManager*>(instance.Get()); }

XOL::Core::TimeSource& TimeManager::Master() {
    if (const TimeManager* manager = Instance(); manager != nullptr && manager->masterSource != nullptr) {
        return *manager->masterSource;
    }
    static std::optional<XOL::Core::TimeSource> standIn;
    standIn.emplace();
    return *standIn;
}

void TimeManager::Awake() {
    instance = GetHandle();
    appIsFocused = true;
    masterSource = std::make_shared<XOL::Core::TimeSource>();
    sources = {masterSource};
}

void TimeManager::OnDestroy() { instance.Reset(); }

void TimeManager::SetMasterSource(std::shared_ptr<XOL::Core::TimeSource> source) {
    if (source == nullptr) {
        engine::Log::Warning("TimeManager", "no master clock given; the current one stays");
        return;
    }
    if (masterSource != nullptr) {
        const bool oldPaused = masterSource->IsPaused();
        const bool newPaused = source->IsPaused();
        // The message goes out before the swap, so handlers that ask for the master clock still
        // get the old one.
        if (oldPaused && !newPaused) {
            OnGameResumed();
        } else if (!oldPaused && newPaused) {
            OnGamePaused();
        }
    }
    // The sources list is left as it is: Update steps the new master only if it is listed there,
    // and goes on stepping the old one until RemoveSource.
    masterSource = std::move(source);
}

void TimeManager::AddSource(std::shared_ptr<XOL::Core::TimeSource> source) {
    if (source == nullptr) {
        engine::Log::Warning("TimeManager", "no clock given to add; ignored");
        return;
    }
    sources.push_back(std::move(source));
}

void TimeManager::RemoveSource(const XOL::Core::TimeSource* source) {
    // Finds the first match only, so a clock added twice is still stepped once after one removal.
    const auto it = std::find_if(sources.begin(), sources.end(), [source](const auto& s) { return s.get() == source; });
    if (it != sources.end()) {
        sources.erase(it);
    }
}

void TimeManager::OnGamePaused() { BroadcastFromLevelRoot("OnPause"); }

void TimeManager::OnGameResumed() { BroadcastFromLevelRoot("OnResume"); }

void TimeManager::BroadcastFromLevelRoot(const char* message) {
    if (engine::Object* levelRoot = LevelRootBase::Find(GetObject().GetWorld())) {
        levelRoot->BroadcastMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void TimeManager::Update() {
    for (const auto& source : sources) {
        source->Update();  // a clock's step calls nothing back, so the list cannot change meanwhile
    }
}

void TimeManager::OnApplicationFocus(bool focused) {
    // The desktop build never runs in background and is not Android, so only the setting can turn this off.
    if (!managefocus || focused == appIsFocused || masterSource == nullptr) {
        return;
    }
    // Repeats of the same state were turned away above, so one change gives one Pause or Resume.
    appIsFocused = focused;
    if (focused) {
        masterSource->Resume();
    } else {
        masterSource->Pause();
    }
}
