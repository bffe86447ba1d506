/*
 * Keeps the run's remaining seconds. InitGameplayTime sets the opening time, UpdateGameplayTime
 * adds time at a checkpoint, Continue restarts the clock with extra seconds, and Step counts down
 * and reports events. The first three re-arm the two ending sounds, which Step otherwise reports
 * once.
 */
#include "race/detail/GameplayCountdown.h"

#include "core/Truncation.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace race::detail {

using XOL::Core::Truncation;

float GameplayCountdown::FirstEntry() const {
    if (!checkpointTimeList.empty()) {
        return checkpointTimeList.front();
    }
    if (!warnedEmptyList) {
        warnedEmptyList = true;
        engine::Log::Error("KorvaneGameplay", "the checkpoint time list is empty; the initial time is used");
    }
    return checkpointInitTime;
}

// Past the list the grant shrinks from checkpointInitTime, down to the minimum: with 3 entries,
// initial time 30 and decrease 2, n = 3 gives 30 and n = 5 gives 26.
std::int32_t GameplayCountdown::Granted(std::int32_t n) const {
    const auto length = static_cast<std::int32_t>(checkpointTimeList.size());
    if (n >= 0 && n < length) {
        return Truncation::ToInt32(checkpointTimeList[static_cast<std::size_t>(n)]);
    }
    const float shrunk = checkpointInitTime - checkpointDecreaseTime * static_cast<float>(n - length);
    return std::max(Truncation::ToInt32(checkpointMinTime), Truncation::ToInt32(shrunk));
}

// checkpointCounter is not reset here.
void GameplayCountdown::InitGameplayTime() {
    boosterMoreCheckpointTimeSeconds = 1;
    freezeGameplayTimeTimer = kFreezeSeconds;
    gameplayTime = FirstEntry();
    checkpointShowTime = gameplayTime;
    endingTimePlayed = false;
    endingTimeSpeechPlayed = false;
}

float GameplayCountdown::UpdateGameplayTime(bool justStarted) {
    if (!justStarted) {
        const std::int32_t left = Truncation::ToInt32(gameplayTime);
        // Fractions are dropped: 4.8 s left, a booster of 1 and a grant of 20 make 25. The counter
        // is read before it is incremented below.
        gameplayTime = static_cast<float>(boosterMoreCheckpointTimeSeconds + left + Granted(checkpointCounter));
    }
    initGameplayTime = gameplayTime;
    checkpointShowTime = gameplayTime;
    endingTimePlayed = false;
    endingTimeSpeechPlayed = false;
    freezeGameplayTimeTimer = kFreezeSeconds;
    ++checkpointCounter;
    gameplaystarted = true;
    wasgameplaystarted = true;
    return gameplayTime;
}

void GameplayCountdown::Continue(std::int32_t extraSeconds) {
    // -1 ends any freeze, so the next unfrozen step already counts down.
    freezeGameplayTimeTimer = -1.0f;
    gameplayTime = static_cast<float>(extraSeconds) + 1.0f;
    endingTimePlayed = false;
    endingTimeSpeechPlayed = false;
    gameplaystarted = true;
}

GameplayCountdown::StepEvents GameplayCountdown::Step(float dt, bool frozen, bool checkpointFar, bool inTurbo) {
    StepEvents events;
    if (!frozen && freezeGameplayTimeTimer < 0.0f) {
        gameplayTime = std::max(0.0f, gameplayTime - dt);
    }
    // While the checkpoint is not far the flag stays unset, so the speech can still come later.
    if (gameplayTime < 3.0f && !endingTimeSpeechPlayed && checkpointFar) {
        endingTimeSpeechPlayed = true;
        events.playHurry = true;
    }
    if (gameplayTime < 5.0f && !endingTimePlayed) {
        endingTimePlayed = true;
        events.playEndingSound = true;
    }
    // A turbo holds the end off. Step leaves wasgameplaystarted set, so timeEnded repeats on each
    // step spent at 0 outside a turbo.
    if (gameplayTime <= 0.0f && wasgameplaystarted && !inTurbo) {
        gameplaystarted = false;
        events.timeEnded = true;
    }
    // Lowered after the countdown's test, so time starts running on the step after the freeze
    // drops below 0.
    if (freezeGameplayTimeTimer >= 0.0f) {
        freezeGameplayTimeTimer -= dt;
    }
    return events;
}

}  // namespace race::detail
