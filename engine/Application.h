#pragma once

#include <functional>

// The application's life: quit requests (from the game, the window, SIGINT or SIGTERM), quit hooks that
// run once on every normal exit, and the frame rate the game asks for.
namespace engine {

class World;

class Application {
public:
    /// The loop ends after the current frame; the quit hooks then run.
    static void RequestQuit();
    [[nodiscard]] static bool QuitRequested();
    static int AddQuitHook(std::function<void()> hook);
    static void RemoveQuitHook(int id);
    /// Components' quit hook, then the registered hooks; only the first call does anything.
    static void RunQuitHooks(World& world);
    /// SIGINT and SIGTERM become quit requests, so a stopped run still saves.
    static void InstallSignalHandlers();

    static void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond; }
    [[nodiscard]] static int TargetFrameRate() { return targetFrameRate; }

    /// Runs frames until a quit request or the frame limit (0: no limit), each advancing a manual clock
    /// by dt; then runs the quit hooks. Returns the number of frames run.
    static long RunHeadless(World& world, long frameLimit, double dt);

    /// Forget quit state and hooks (tests).
    static void Reset();

private:
    static inline int targetFrameRate = -1;
};

}  // namespace engine
