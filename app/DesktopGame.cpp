#include "app/DesktopGame.h"

#include "app/GameOptions.h"
#include "app/InputScript.h"
#include "app/InputScriptPlayer.h"
#include "app/MenuAutopilot.h"
#include "app/WindowStateFile.h"

#include "content/GameIcon.h"
#include "content/GameScenes.h"
#include "content/RunReporter.h"
#include "vehicles/PlayerAutopilot.h"
#include "engine/platform/Application.h"
#include "engine/audio/Audio.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/platform/SettingsFile.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "0"
#endif

namespace app {
namespace {

constexpr const char* kLog = "DesktopGame";
constexpr const char* kSettingsFileName = "settings.conf";
constexpr const char* kDataLockFileName = "korvane.lock";
constexpr const char* kReminderFileName = "reminder.json";
// The rate the game asks for; the desktop keeps to it when the display does not pace the frames.
constexpr int kDefaultFrameRate = 60;
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
// The last few runs' logs, each at most this large: enough to show a problem, never a full disk.
constexpr int kKeptLogs = 4;
constexpr std::uintmax_t kMaxLogBytes = 4u * 1024u * 1024u;

std::filesystem::path SettingsPath() { return engine::Paths::ConfigFolder() / kSettingsFileName; }

// Applies the settings file; returns what was wrong with it, each text naming the line.
std::vector<std::string> ApplySettingsFile(const std::vector<engine::CommandLineOption>& table) {
    const engine::SettingsFile file = engine::SettingsFile::Read(SettingsPath());
    std::vector<std::string> problems = file.Problems();
    for (const engine::SettingsFile::Entry& entry : file.Entries()) {
        if (std::string problem = engine::CommandLine::ApplySetting(entry.key, entry.value, table); !problem.empty()) {
            problems.push_back("line " + std::to_string(entry.line) + ": " + problem);
        }
    }
    return problems;
}

std::string Help(const std::vector<engine::CommandLineOption>& table) {
    std::string text = engine::CommandLine::Help("usage: korvane [OPTION]...\nThe endless car chase.", table);
    text += "\nAn option's value may follow it or an '=' (--size 1280x720, --size=1280x720).\n";
    text += "\nFiles:\n";
    text += "  settings  " + SettingsPath().string() + " (the servers' addresses; see the README)\n";
    text += "  data      " + engine::Paths::DataFolder(false).string() +
            " (saved state, downloaded configuration; --data-dir moves it)\n";
    text += "  state     " + engine::Paths::StateFolder(false).string() + " (logs, the window's last size, the pending reminder)\n";
    text += "\nExit status: 0 when the run ended normally, 1 when no window could be opened, the data folder\n"
            "was in use by another game, the report could not be written or the final save failed, 2 when the\n"
            "command line or the input script was refused.\n";
    return text;
}

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// At the target rate; when the display paces the frames itself, never below its refresh rate, so the cap
// does not fight vsync on a faster display.
double FrameRateCap(const engine::Window& window) {
    const int target = engine::Application::TargetFrameRate() > 0 ? engine::Application::TargetFrameRate()
                                                                  : kDefaultFrameRate;
    return window.VsyncActive() ? std::max(target, window.DisplayRefreshRate()) : target;
}

engine::WindowSettings WindowSettingsFor(const GameOptions& options) {
    engine::WindowSettings settings;
    settings.icon = content::GameIcon::Draw(content::GameIcon::kWindowSize);
    if (const std::optional<engine::WindowState> last = WindowStateFile::Load()) {
        settings.width = last->width;
        settings.height = last->height;
        settings.fullscreen = last->fullscreen;
    }
    if (options.size) {
        settings.width = options.size->width;
        settings.height = options.size->height;
    }
    settings.fullscreen = options.fullscreen.value_or(settings.fullscreen);
    return settings;
}

struct Run {
    GameOptions options;
    std::optional<InputScript> input;  // read before the game starts
    std::uint32_t seed = 0;
    bool finalSaveFailed = false;
    engine::Handle<RunReporter> reporter;  // empty without a report or a scripted driver
};

// The run's one summary: on standard output for whoever started it, and in the log.
int Finish(const Run& run, const std::string& summary) {
    if (const int signal = engine::Application::QuitSignal(); signal != 0) {
        engine::Log::Info(kLog, "quit on " + SignalName(signal));
    }
    engine::Log::Info(kLog, summary);
    std::printf("korvane: %s\n", summary.c_str());
    std::fflush(stdout);
    if (run.finalSaveFailed) {
        engine::Log::Error(kLog, "the saved state could not be written at quit; this run's progress is lost");
        return DesktopGame::kExitFailure;
    }
    // Whoever asked for the report reads its absence from the status; the reporter has logged why.
    if (const RunReporter* reporter = run.reporter.Get(); reporter != nullptr && reporter->ReportFailed()) {
        return DesktopGame::kExitFailure;
    }
    return DesktopGame::kExitOk;
}

// The scripted driver, the input script and the run's report, when asked for; they outlive every scene load.
void AddAutoplayedRun(engine::World& world, Run& run, engine::Window* window) {
    const GameOptions& options = run.options;
    if (!options.autopilot && options.report.empty() && !run.input && options.runs == 0) {
        return;
    }
    engine::Object& object = world.CreateObject("AutoplayedRun");
    world.KeepAcrossLoads(object);
    auto& reporter = object.AddComponent<RunReporter>();
    run.reporter = reporter.HandleAs<RunReporter>();
    reporter.reportFile = options.report;
    reporter.seed = run.seed;
    reporter.frameLimit = options.frames;
    reporter.quitWhenRunEnds = options.autopilot && options.runs == 0;  // an autoplayed race is one run
    reporter.runsToPlay = static_cast<int>(options.runs);
    if (options.autopilot) {
        object.AddComponent<PlayerAutopilot>().steerSeconds = options.autopilotFor;
        // One autoplayed run ends on its results, where the game quits once its answers are in.
        object.AddComponent<MenuAutopilot>().leaveResults = options.runs > 0;
    }
    if (run.input) {
        auto& player = object.AddComponent<InputScriptPlayer>();
        player.Play(std::move(*run.input));
        run.input.reset();
        if (window != nullptr) {
            player.windowKey = [window](std::string_view) { window->SetFullscreen(!window->IsFullscreen()); };
        }
    }
}

int RunHeadless(engine::World& world, Run& run) {
    const long frames = engine::Application::RunHeadless(world, run.options.frames, kHeadlessFrameTime);
    char summary[160];
    std::snprintf(summary, sizeof summary, "headless run of %ld frames, %.2f s of game time, seed %u", frames,
                  world.GetTime().ScaledTime(), run.seed);
    return Finish(run, summary);
}

int RunWindowed(engine::World& world, engine::Window& window, Run& run) {
    const GameOptions& options = run.options;
    window.Attach(world);
    if (!options.mute) {
        world.Service<engine::Audio>().UseDeviceOutput();
    }
    const long shotFrame = options.screenshotFrame.value_or(GameOptions::kDefaultScreenshotFrame);
    bool shotDone = options.screenshot.empty();
    engine::FramePacer pacer;
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    while (!engine::Application::QuitRequested() && (options.frames == 0 || frames < options.frames)) {
        window.PumpEvents(world);
        if (!shotDone && frames + 1 == shotFrame) {
            shotDone = true;
            const std::filesystem::path file = options.screenshot;
            world.Service<engine::RenderDevice>().RequestScreenshot([file, shotFrame](const engine::Image& image) {
                if (!image.IsEmpty() && image.SavePng(file)) {
                    engine::Log::Info(kLog, "screenshot of frame " + std::to_string(shotFrame) + " written to " +
                                                file.string());
                }
            });
        }
        world.Frame();
        window.Present();
        ++frames;
        pacer.Wait(FrameRateCap(window));
    }
    engine::Application::RunQuitHooks(world);
    WindowStateFile::Save(window.State());
    if (!shotDone) {
        engine::Log::Warning(kLog, "no screenshot: the run ended at frame " + std::to_string(frames) +
                                       ", before frame " + std::to_string(shotFrame));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char summary[160];
    std::snprintf(summary, sizeof summary, "windowed run of %ld frames in %.2f s (%.1f fps), seed %u", frames, seconds,
                  seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0, run.seed);
    return Finish(run, summary);
}

}  // namespace

int DesktopGame::Main(int argc, char** argv) {
    engine::Application::SetInfo({"Korvane", "korvane", "korvane", KORVANE_VERSION});

    Run run;
    const std::vector<engine::CommandLineOption> table = GameOptionTable::For(run.options);
    // The settings file first, so the command line overrides it.
    const std::vector<std::string> settingsProblems = ApplySettingsFile(table);
    const std::span<const char* const> arguments(const_cast<const char* const*>(argv) + 1,
                                                 argc > 1 ? static_cast<std::size_t>(argc - 1) : 0u);
    std::string refused = engine::CommandLine::Parse(arguments, table);
    if (refused.empty()) {
        refused = GameOptionTable::Check(run.options);
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "korvane: %s\nTry 'korvane --help' for the options.\n", refused.c_str());
        return kExitUsage;
    }
    if (run.options.help) {
        std::fputs(Help(table).c_str(), stdout);
        return kExitOk;
    }
    if (run.options.version) {
        std::printf("korvane %s\n", KORVANE_VERSION);
        return kExitOk;
    }
    if (!run.options.input.empty()) {
        InputScript::Result script = InputScript::Load(run.options.input);
        if (!script.script) {
            std::fprintf(stderr, "korvane: input script %s\n", script.error.c_str());
            return kExitUsage;
        }
        run.input = std::move(script.script);
    }

    const GameOptions& options = run.options;
    if (!options.dataDir.empty()) {
        engine::Paths::SetDataFolder(options.dataDir);
    }
    // Two games on one data folder would save over each other's progress: the second ends before it reads,
    // writes or rotates anything (its log included). A folder that cannot hold the lock file cannot hold a
    // save either; that run goes on and its saves report their own failure.
    const engine::FolderLock::Result dataLock =
        engine::FolderLock::Acquire(engine::Paths::DataFolder(false), kDataLockFileName);
    if (dataLock.lock == nullptr && dataLock.heldByAnother) {
        std::fprintf(stderr, "korvane: the data folder %s is in use by another game (%s); quit that game or give "
                             "another --data-dir\n", engine::Paths::DataFolder(false).string().c_str(),
                     dataLock.holderPid > 0 ? ("pid " + std::to_string(dataLock.holderPid)).c_str() : "pid unknown");
        return kExitFailure;
    }
    engine::Log::SetMinimumLevel(options.logLevel);
    engine::Log::SetRotatingFile(engine::Paths::StateFolder(), "korvane", kKeptLogs, kMaxLogBytes);
    run.seed = options.seed.value_or(static_cast<std::uint32_t>(std::random_device{}()));
    const auto orNone = [](const std::string& address) { return address.empty() ? std::string("none") : address; };
    engine::Log::Info(kLog, std::string("Korvane ") + KORVANE_VERSION + (options.headless ? ", headless" : "") +
                                ", seed " + std::to_string(run.seed) + ", data folder " +
                                engine::Paths::DataFolder().string() + ", configuration server " +
                                orNone(options.servers.configuration) + ", time server " +
                                orNone(options.servers.time) + ", social back end " + orNone(options.servers.social) +
                                (options.servers.socialGuestLogin ? " (guest log-in)" : ""));
    if (dataLock.lock == nullptr) {
        engine::Log::Warning(kLog, "the data folder is not locked against a second game: " + dataLock.problem);
    }
    for (const std::string& problem : settingsProblems) {
        engine::Log::Warning(kLog, SettingsPath().string() + ", " + problem + "; left out");
    }

    // The window first: a run that cannot show one ends before it touches the saved state.
    std::unique_ptr<engine::Window> window;
    if (!options.headless) {
        window = engine::Window::Open(WindowSettingsFor(options));  // which logs why it cannot
        if (window == nullptr) {
            std::fputs("korvane: no window; --headless runs without one\n", stderr);
            return kExitFailure;
        }
    }

    engine::Random::Seed(run.seed);
    engine::Application::InstallSignalHandlers();
    // The preference store is written at every normal exit, as a phone engine does when the app closes.
    engine::Application::AddQuitHook([&run] { run.finalSaveFailed = !engine::Preferences::Default().Save(); });

    engine::World world;
    content::PlatformSettings platform = options.platform;
    platform.reminderFile = (engine::Paths::StateFolder() / kReminderFileName).string();
    content::GameScenes::Register(world, options.servers, platform);
    world.LoadScene(content::GameScenes::kFirstScene);
    AddAutoplayedRun(world, run, window.get());
    return window == nullptr ? RunHeadless(world, run) : RunWindowed(world, *window, run);
}

}  // namespace app
