/*
 * Turns a frame rate into a series of due times and sleeps until the next one, carrying the last
 * due time from call to call.
 */
#include "engine/platform/FramePacer.h"

#include <thread>
#include <utility>

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }) {}

FramePacer::FramePacer(Now now, SleepUntil sleepUntil) : now(std::move(now)), sleepUntil(std::move(sleepUntil)) {}

void FramePacer::Wait(double framesPerSecond) {
    if (framesPerSecond <= 0.0) {
        // The next positive rate then starts a new grid from its own call.
        started = false;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    const Clock::time_point current = now();
    if (!started) {
        started = true;
        due = current + period;
        sleepUntil(due);
        return;
    }
    // At 50 frames per second with 20 ms last due, a call at 35 ms sleeps until 40, and one at 65
    // ms only restarts the grid.
    due += period;
    if (current > due + period) {
        due = current;  // more than a frame behind: no burst of frames to make up for it
        return;
    }
    if (due > current) {
        sleepUntil(due);
    }
}

}  // namespace engine
