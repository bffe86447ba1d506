#pragma once

#include <chrono>
#include <functional>

// Keeps a windowed loop at a frame rate by sleeping (never spinning) until each frame is due. Frames are due
// on a fixed grid from the first one, so short sleeps that wake late do not drift the rate; a loop that fell
// behind by more than a frame starts a new grid instead of racing to catch up. The clock and the sleep are
// injectable for tests.
namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    FramePacer();
    FramePacer(Now now, SleepUntil sleepUntil);

    /// Waits until the next frame is due at this rate; a rate of 0 or less waits for nothing.
    void Wait(double framesPerSecond);

private:
    Now now;
    SleepUntil sleepUntil;
    Clock::time_point due{};
    bool started = false;
};

}  // namespace engine
