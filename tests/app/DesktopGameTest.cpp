#include "app/DesktopGame.h"
#include "app/GameOptions.h"

#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <string>
#include <system_error>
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

// A display number this machine has no server for now: neither its socket nor its lock file exists.
std::string MissingDisplay() {
    for (int n = 93; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        std::error_code error;
        if (!fs::exists("/tmp/.X11-unix/X" + number, error) && !fs::exists("/tmp/.X" + number + "-lock", error)) {
            return ":" + number;
        }
    }
    return ":999";
}

// Without --headless a window is required: a display that does not exist is an error at once, never an
// unthrottled run that nobody sees and that never stops.
TEST(DesktopGameTest, AWindowThatCannotOpenIsAnErrorAndTouchesNoSave) {
    const struct {
        const char* name;
        std::optional<std::string> display;
    } cases[] = {{"display that does not exist", MissingDisplay()}, {"no display at all", std::nullopt}};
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

namespace {

std::string LockHolder(const GameHome& home) {
    std::string text = gametest::ReadFile(home.Data() / "korvane.lock");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A second game on a folder in use ends at once, names the folder and the game in it, and leaves the save, the
// log and the first game alone; a game on another folder runs as usual.
TEST(DesktopGameTest, ASecondGameOnADataFolderInUseExitsWithOneAndTouchesNothing) {
    GameHome home;
    GameProcess first(home, {"--headless", "--frames", "0", "--seed", "3"});
    ASSERT_TRUE(first.WaitUntil([&] { return LogOf(home).find("Korvane ") != std::string::npos && !LockHolder(home).empty(); }));
    const std::string holder = LockHolder(home);
    const std::string logBefore = LogOf(home);

    const Outcome second = gametest::Run(home, {"--headless", "--frames", "30"});
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, app::DesktopGame::kExitFailure);
    EXPECT_NE(second.err.find("the data folder " + home.Data().string() + " is in use by another game (pid " + holder + ")"),
              std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(home.State() / "korvane.1.log"));  // the first game's log was not rotated away
    EXPECT_EQ(LogOf(home).substr(0, logBefore.size()), logBefore);

    const Outcome elsewhere = gametest::Run(home, {"--headless", "--frames", "30", "--data-dir", (home.root / "other").string()});
    EXPECT_TRUE(elsewhere.exited);
    EXPECT_EQ(elsewhere.status, app::DesktopGame::kExitOk) << elsewhere.err;

    first.Signal(SIGTERM);
    const Outcome firstOutcome = first.Finish();
    EXPECT_TRUE(firstOutcome.exited);
    EXPECT_EQ(firstOutcome.status, app::DesktopGame::kExitOk) << firstOutcome.err;
    EXPECT_TRUE(fs::exists(home.Data() / "prefs.json"));

    // The lock file stays behind; it blocks nobody once its game has gone.
    const Outcome after = gametest::Run(home, {"--headless", "--frames", "30"});
    EXPECT_EQ(after.status, app::DesktopGame::kExitOk) << after.err;
}

// Two games started together on one folder: whichever takes the folder first plays, the other is refused before
// it reads or writes anything, and the save the player keeps is whole.
TEST(DesktopGameTest, OfTwoGamesStartedTogetherOnePlaysAndTheOtherIsRefused) {
    constexpr int kTries = 20;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        GameHome home;
        const std::vector<std::string> arguments = {"--headless", "--autopilot", "--seed", "7", "--frames", "0"};
        GameProcess a(home, arguments);
        GameProcess b(home, arguments);
        ASSERT_TRUE(a.WaitUntil([&] { return a.Ended() || b.Ended(); }));
        GameProcess& player = a.Ended() ? b : a;
        GameProcess& refused = a.Ended() ? a : b;
        const Outcome refusal = refused.Finish();
        EXPECT_EQ(refusal.status, app::DesktopGame::kExitFailure);
        EXPECT_NE(refusal.err.find("is in use by another game"), std::string::npos) << refusal.err;
        std::this_thread::sleep_for(200ms);  // the player goes on past its start-up saves
        ASSERT_FALSE(player.Ended());
        player.Signal(SIGTERM);
        const Outcome played = player.Finish();
        EXPECT_EQ(played.status, app::DesktopGame::kExitOk) << played.err;
        EXPECT_FALSE(gametest::ReadFile(home.Data() / "prefs.json").empty());
        for (const auto& entry : fs::directory_iterator(home.Data())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
}

}  // namespace

namespace {

// A report that cannot be written is an error line and a failed run, never a silent success: a full device
// takes the bytes and fails only at the flush.
TEST(DesktopGameTest, AReportThatCannotBeWrittenEndsWithOneAndSaysWhy) {
    GameHome home;
    const struct {
        const char* name;
        fs::path target;
        const char* reason;
    } cases[] = {
        {"full device", "/dev/full", "No space left on device"},
        {"folder", home.root, "Is a directory"},
        {"missing folder", home.root / "no" / "such" / "report.json", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = gametest::Run(home, {"--headless", "--frames", "30", "--report", c.target.string()});
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, app::DesktopGame::kExitFailure);
        EXPECT_NE(outcome.err.find("could not write the run report to " + c.target.string() + ": " + c.reason),
                  std::string::npos) << outcome.err;
    }
    const Outcome written = gametest::Run(home, {"--headless", "--frames", "30", "--report", (home.root / "r.json").string()});
    EXPECT_EQ(written.status, app::DesktopGame::kExitOk) << written.err;
    EXPECT_NE(gametest::ReadFile(home.root / "r.json").find("\"seed\""), std::string::npos);
}

}  // namespace
