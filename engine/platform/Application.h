#pragma once

#include <functional>
#include <string>

// The application's life: who it is (registered once by the executable), quit requests (from the game, the
// window or a terminating signal), quit hooks that run once on every normal exit, and the frame rate the
// game asks for.
namespace engine {

class World;

/// What the engine says and names on the application's behalf; the executable registers it before anything
/// opens a folder or a window.
struct ApplicationInfo {
    std::string name = "Application";      // shown to people: the window title, messages
    std::string folderName = "application"; // the folder under each XDG base directory
    std::string windowClass = "application"; // the window system's class (desktop files match it)
    std::string version = "0";
};

class Application {
public:
    static void SetInfo(ApplicationInfo info);
    [[nodiscard]] static const ApplicationInfo& Info();

    /// The loop ends after the current frame; the quit hooks then run.
    static void RequestQuit();
    [[nodiscard]] static bool QuitRequested();
    static int AddQuitHook(std::function<void()> hook);
    static void RemoveQuitHook(int id);
    /// Components' quit hook, then the registered hooks; only the first call does anything.
    static void RunQuitHooks(World& world);
    /// Every terminating signal a program can catch (a closed terminal's SIGHUP, SIGQUIT, SIGINT, SIGTERM,
    /// ...) becomes a quit request, so a stopped run ends through the quit hooks and still saves. SIGPIPE is
    /// ignored: a closed output is an error of the write, not the end of the game.
    static void InstallSignalHandlers();
    /// The signal that asked to quit, or 0.
    [[nodiscard]] static int QuitSignal();

    /// Frames per second the game asks for; -1 (the default) leaves the choice to the platform.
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
