#pragma once

#include <cstdint>
#include <vector>

// The race's countdown, owned by the race controller: the seconds left, the time granted at the start and
// at each checkpoint, the 1.5 s stand-still after either, and the warnings of the last seconds. Plain data
// and arithmetic on the master clock's step; the controller turns the step's events into messages.
namespace race::detail {

class GameplayCountdown {
public:
    static constexpr float kFreezeSeconds = 1.5f;

    // Settings (the game data's checkpoint values, read by the controller when it wakes).
    std::vector<float> checkpointTimeList;  // seconds granted at the start and at each checkpoint
    float checkpointInitTime = 120.0f;      // after the list is used up...
    float checkpointDecreaseTime = 1.0f;    // ...shrinking by this per checkpoint...
    float checkpointMinTime = 10.0f;        // ...down to this

    // State.
    float gameplayTime = 0.0f;       // seconds left
    float initGameplayTime = 0.0f;   // granted at the last start or checkpoint
    float checkpointShowTime = 0.0f; // the same, for the display's time bar
    float freezeGameplayTimeTimer = -1.0f;
    bool gameplaystarted = false;    // the countdown runs
    bool wasgameplaystarted = true;  // started by a checkpoint or the start, not by a boost's extension
    std::int32_t checkpointCounter = 0;
    bool endingTimePlayed = false;
    bool endingTimeSpeechPlayed = false;
    std::int32_t boosterMoreCheckpointTimeSeconds = 1;

    /// What one step asks the controller to do.
    struct StepEvents {
        bool playHurry = false;         // the "hurry" speech
        bool playEndingSound = false;   // the warning of the last seconds
        bool timeEnded = false;         // broadcast "OnTimeEnded"
    };

    /// The first entry of the list; with an empty list (a broken game data) the initial time, logged once.
    [[nodiscard]] float FirstEntry() const;
    /// Whole seconds granted by the n-th list entry, or past the list by the shrinking time.
    [[nodiscard]] std::int32_t Granted(std::int32_t n) const;

    /// The in-race page was entered: a fresh run or a continue's return.
    void InitGameplayTime();
    /// Start of the race (justStarted) or a checkpoint passed; returns the time now left.
    float UpdateGameplayTime(bool justStarted);
    /// The continue offer bought extra seconds: they and one more, with no stand-still.
    void Continue(std::int32_t extraSeconds);

    /// One frame. `frozen`: the countdown stands still regardless (a special vehicle with the stopped
    /// clock, the tutorial). `checkpointFar`: the next checkpoint is more than 120 m ahead.
    StepEvents Step(float dt, bool frozen, bool checkpointFar, bool inTurbo);

private:
    mutable bool warnedEmptyList = false;
};

}  // namespace race::detail
