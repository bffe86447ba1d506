#pragma once

#include <cstdint>

// A pausable, scalable game clock on the engine's real time since start-up. Pauses nest; the time spent
// paused never enters TotalTime, and one step never exceeds 1/12 s (times the multiplier), so a frame hitch
// does not jump the game. Plain object, usually shared with the time manager, which steps it once per frame.
// The time manager's master clock also stops the engine's time scale while paused and tells the level
// "OnPause" and "OnResume".
namespace XOL::Core {

class TimeSource {
public:
    TimeSource() = default;
    virtual ~TimeSource() = default;
    TimeSource(const TimeSource&) = delete;
    TimeSource& operator=(const TimeSource&) = delete;

    [[nodiscard]] float TotalTime() const { return totalTime; }
    /// 0 while paused.
    [[nodiscard]] float DeltaTime() const { return IsPaused() ? 0.0f : deltaTime; }
    [[nodiscard]] bool IsPaused() const { return pauseCounter > 0; }
    /// 0 while paused.
    [[nodiscard]] float TimeMultiplier() const { return IsPaused() ? 0.0f : timeMultiplier; }
    /// Negative (and NaN) values are stored as 0. On the master clock it also sets the engine time scale,
    /// paused or not.
    void SetTimeMultiplier(float value);
    [[nodiscard]] bool IsMaster() const;

    /// Each call needs a matching Resume. The count has no floor: a Resume without a Pause makes the next
    /// Pause only cancel it.
    void Pause();
    void Resume();
    /// Starts the totals afresh from now; the pause count and the maximum step are kept.
    void Reset();
    /// One step of real time (the time manager calls it once per frame); nothing while paused.
    void Update();

protected:
    virtual void OnPause() {}
    virtual void OnResume() {}

private:
    float lastPauseTime = 0.0f;   // real time when the current pause began
    float totalPauseTime = 0.0f;  // real time spent paused since the last reset
    float realTime = 0.0f;        // real time minus totalPauseTime, as of the last step
    float totalTime = 0.0f;
    float deltaTime = 0.0f;
    float timeMultiplier = 1.0f;
    std::int32_t pauseCounter = 0;
    float maxDeltaTime = 1.0f / 12.0f;
    bool lockPause = false;  // a first pause is being carried out (its broadcast may pause again)
};

}  // namespace XOL::Core
