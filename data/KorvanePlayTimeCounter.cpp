/*
 * Measures play time by differences: the totals grow only when someone reads them or the
 * application quits, by the real time since the last mark. Awake sets the first mark, and Start
 * loads the stored total and opens the session. Reads and the quit then go through UpdateCounts,
 * which both totals share.
 */
#include "data/KorvanePlayTimeCounter.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kLog = "KorvanePlayTimeCounter";
constexpr const char* kTotalKey = "total_play_time";

}  // namespace

void KorvanePlayTimeCounter::Awake() {
    Manager<KorvanePlayTimeCounter>::Awake();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    sessionGuard = false;
    lastRecordedPlayTime = 0.0f;
    lastRecordedRealtimeSinceStartup = RealtimeNow();
    saveOnRead = false;
}

void KorvanePlayTimeCounter::Start() {
    currentSessionTime = 0.0f;
    // With the session already open, loading again would replace the running total and lose time
    // not yet stored.
    if (sessionGuard) {
        return;
    }
    sessionGuard = true;
    const float stored = engine::Preferences::Default().GetFloat(kTotalKey, 0.0f);
    // A damaged total would poison every later sum: start again from 0.
    if (!std::isfinite(stored) || stored < 0.0f) {
        engine::Log::Warning(kLog, "stored play time " + std::to_string(stored) + " is not a duration; counting from 0");
        lastRecordedPlayTime = 0.0f;
    } else {
        lastRecordedPlayTime = stored;
    }
    currentSessionTime = 0.0f;
    // Leaves the time between Awake and here out of both totals.
    lastRecordedRealtimeSinceStartup = RealtimeNow();
}

void KorvanePlayTimeCounter::OnApplicationQuit() {
    if (!sessionGuard) {
        return;
    }
    // Must precede Store, or the stretch since the last read would be missing from the saved
    // total.
    UpdateCounts();
    Store();
    sessionGuard = false;
}

float KorvanePlayTimeCounter::GetPlayTime() {
    UpdateCounts();
    if (saveOnRead) {
        Store();
    }
    return lastRecordedPlayTime;
}

float KorvanePlayTimeCounter::GetSessionTime() {
    UpdateCounts();
    return currentSessionTime;
}

void KorvanePlayTimeCounter::OverridePlayTime(float seconds) {
    lastRecordedPlayTime = seconds;
    // Keeps time from before the call from being added to the new total.
    lastRecordedRealtimeSinceStartup = RealtimeNow();
}

// With the mark at 10 and now at 14.5, both totals gain 4.5 and the mark becomes 14.5, so no
// stretch counts twice.
void KorvanePlayTimeCounter::UpdateCounts() {
    const float now = RealtimeNow();
    const float d = now - lastRecordedRealtimeSinceStartup;
    currentSessionTime += d;
    lastRecordedPlayTime += d;
    lastRecordedRealtimeSinceStartup = now;
}

void KorvanePlayTimeCounter::Store() const {
    engine::Preferences& store = engine::Preferences::Default();
    store.SetFloat(kTotalKey, lastRecordedPlayTime);
    store.Save();
}

float KorvanePlayTimeCounter::RealtimeNow() const {
    return static_cast<float>(GetObject().GetWorld().GetTime().RealtimeSinceStartup());
}
