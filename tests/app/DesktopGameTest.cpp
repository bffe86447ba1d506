#include "app/DesktopGame.h"
#include "app/GameOptions.h"

#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

// The real binary, run as players and testers run it: the command line, a display that is not there,
// signals and the exit status.
namespace {

using gametest::GameHome;
using gametest::GameProcess;
using gametest::Outcome;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string LogOf(const GameHome& home) { return gametest::ReadFile(home.State() / "korvane.log"); }

TEST(DesktopGameTest, HelpPrintsEveryOptionWithItsDefaultAndTheFolders) {
    GameHome home;
    const Outcome help = gametest::Run(home, {"--help"});
    ASSERT_TRUE(help.exited);
    EXPECT_EQ(help.status, app::DesktopGame::kExitOk);
    EXPECT_EQ(help.err, "");
    app::GameOptions options;
    for (const engine::CommandLineOption& option : app::GameOptionTable::For(options)) {
        EXPECT_NE(help.out.find("--" + option.name), std::string::npos) << option.name;
        if (!option.defaultText.empty()) {
            EXPECT_NE(help.out.find("(default: " + option.defaultText + ")"), std::string::npos) << option.name;
        }
    }
    EXPECT_NE(help.out.find((home.Config() / "settings.conf").string()), std::string::npos);
    EXPECT_NE(help.out.find(home.Data().string()), std::string::npos);
    EXPECT_NE(help.out.find(home.State().string()), std::string::npos);
    EXPECT_FALSE(fs::exists(home.Data())) << "--help made a folder";
}

TEST(DesktopGameTest, VersionPrintsTheProjectVersion) {
    GameHome home;
    const Outcome version = gametest::Run(home, {"--version"});
    ASSERT_TRUE(version.exited);
    EXPECT_EQ(version.status, app::DesktopGame::kExitOk);
    EXPECT_EQ(version.out, std::string("korvane ") + KORVANE_VERSION + "\n");
}

TEST(DesktopGameTest, RefusedCommandLineNamesTheArgumentAndExitsWithTwo) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a whole number"},
        {{"--headless", "extra"}, "unexpected argument 'extra'"},
        {{"--config-server=file:///etc/passwd"}, "--config-server: only http and https"},
    };
    GameHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const Outcome refused = gametest::Run(home, c.args);
        ASSERT_TRUE(refused.exited);
        EXPECT_EQ(refused.status, app::DesktopGame::kExitUsage);
        EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--help"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(home.Data()));
}

// Without --headless a window is required: a display that does not exist is an error at once, never an
// unthrottled run that nobody sees and that never stops.
TEST(DesktopGameTest, AWindowThatCannotOpenIsAnErrorAndTouchesNoSave) {
    const struct {
        const char* name;
        std::optional<std::string> display;
    } cases[] = {{"display that does not exist", ":93"}, {"no display at all", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHome home;
        const Outcome outcome = gametest::Run(home, {}, {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}}, 30s);
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal << "\n" << outcome.err;
        EXPECT_EQ(outcome.status, app::DesktopGame::kExitFailure);
        EXPECT_NE(outcome.err.find("cannot open a window"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("--headless"), std::string::npos);
        EXPECT_FALSE(fs::exists(home.Data() / "prefs.json"));
    }
}

// A closed terminal (SIGHUP), Ctrl+\ (SIGQUIT) and the rest end the game like SIGTERM: through the quit
// hooks, so the session's end is saved, and with a normal exit.
TEST(DesktopGameTest, EveryTerminatingSignalEndsTheRunThroughTheQuitPath) {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGALRM}) {
        const std::string name = std::string("SIG") + sigabbrev_np(signal);
        SCOPED_TRACE(name);
        GameHome home;
        GameProcess game(home, {"--headless"});
        ASSERT_TRUE(game.WaitUntil([&] { return LogOf(home).find("*** SESSION BEGIN ***") != std::string::npos; }))
            << game.Err();
        game.Signal(SIGPIPE);  // ignored: a closed output must not end the game
        game.Signal(signal);
        const Outcome outcome = game.Finish();
        ASSERT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
        EXPECT_EQ(outcome.status, app::DesktopGame::kExitOk);
        EXPECT_NE(outcome.out.find("headless run of"), std::string::npos);
        const std::string log = LogOf(home);
        EXPECT_NE(log.find("quit on " + name), std::string::npos);
        EXPECT_NE(log.find("*** SESSION END ***"), std::string::npos) << log;
    }
}

TEST(DesktopGameTest, AFinalSaveThatFailsEndsWithANonZeroStatus) {
    GameHome home;
    gametest::WriteFile(home.root / "plain-file", "not a folder");
    const Outcome outcome =
        gametest::Run(home, {"--headless", "--frames", "30", "--data-dir", (home.root / "plain-file" / "data").string()});
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, app::DesktopGame::kExitFailure);
    EXPECT_NE(outcome.err.find("could not be written at quit"), std::string::npos) << outcome.err;
}

}  // namespace
