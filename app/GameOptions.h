#pragma once

#include "content/PlatformSettings.h"
#include "content/ServerAddresses.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a run of the game is asked to do, from the settings file and the command line. The option table is
// the one list of what the game takes: the parser, the help and the settings file all read it, so a new
// option is one row here.
namespace app {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct GameOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = 0;  // 0: until quit
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    bool mute = false;
    std::optional<bool> fullscreen;   // unset: as the window was last
    std::optional<WindowSize> size;   // unset: as the window was last
    std::string screenshot;           // a PNG of frame screenshotFrame, when set
    std::optional<long> screenshotFrame;
    content::ServerAddresses servers;
    content::PlatformSettings platform;  // the store links and the analytics log
    bool autopilot = false;      // a scripted driver steers the car and presses Play on the screens
    float autopilotFor = -1.0f;  // seconds of racing it steers for; negative: the whole run
    std::string report;          // a JSON summary of the run is written here at exit, when set
    std::string input;           // a timed input script played into the game, when set
    long runs = 0;               // runs to play, each left through the results' Play, before quitting; 0: unset

    static constexpr long kDefaultScreenshotFrame = 60;
};

class GameOptionTable {
public:
    GameOptionTable() = delete;

    /// The rows, each writing into options.
    static std::vector<engine::CommandLineOption> For(GameOptions& options);
    /// Checks that the options given together make sense; returns why not, or an empty text.
    static std::string Check(const GameOptions& options);
};

}  // namespace app
