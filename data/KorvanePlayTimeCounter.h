#pragma once

#include "core/Manager.h"

// Adds up the real time the application has run, over all runs, for analytics. Kept across scene loads;
// the total is a plain preference ("total_play_time"), written when the application quits.
class KorvanePlayTimeCounter final : public Manager<KorvanePlayTimeCounter> {
public:
    KorvanePlayTimeCounter() = default;
    /// A copy counts on its own from its wake.
    KorvanePlayTimeCounter(const KorvanePlayTimeCounter& other) : Manager<KorvanePlayTimeCounter>(other) {}

    [[nodiscard]] static KorvanePlayTimeCounter* Instance() { return Get(); }

    /// Total play time over all runs, in seconds, up to now; saved as well when saveOnRead is set.
    float GetPlayTime();
    /// Real time counted in this run, in seconds, up to now.
    float GetSessionTime();
    void SetSaveOnRead(bool value) { saveOnRead = value; }
    /// Replaces the total and measures on from now.
    void OverridePlayTime(float seconds);

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

private:
    void UpdateCounts();
    void Store() const;
    [[nodiscard]] float RealtimeNow() const;

    float currentSessionTime = 0.0f;
    bool sessionGuard = false;  // the counter's session has begun and not ended
    float lastRecordedPlayTime = 0.0f;
    float lastRecordedRealtimeSinceStartup = 0.0f;
    bool saveOnRead = false;
};
