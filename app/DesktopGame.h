#pragma once

// One run of the game on the Linux desktop: the settings file and the command line, the folders and the
// log, the window (or a headless run, only when asked for), the frame cap, the final save and the exit
// status. main() is its only caller.
namespace app {

class DesktopGame {
public:
    static constexpr int kExitOk = 0;
    // no window, the data folder in use by another game, an unwritable report, or a failed final save
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;  // the command line or the input script was refused

    DesktopGame() = delete;

    static int Main(int argc, char** argv);
};

}  // namespace app
