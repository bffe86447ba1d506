/*
 * Runs the game as a separate process with an input script and judges it by exit status, error
 * output, report and log. RunScript writes the script into a new GameHome, runs the game and reads
 * its files back as text. One test compares two runs of the same script and seed; the other feeds
 * in unreadable scripts and expects status 2 with an exact message.
 */
#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The game binary playing an input script headless: the script drives the real screens, a run replays
// exactly, and a script it cannot read is refused before the game starts.
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Starts the run through the start page's Play, pauses the race through its pause button and resumes it
// through the popup's; a path that names nothing is logged and skipped.
constexpr const char* kScript = "# pause and resume through the buttons\n"
                                "10 click Nothing/Here\n"
                                "10 click StartPage/AnchorBottomRight/PlayButton\n"
                                "600 click IngamePage/ButtonsBar/PauseButton\n"
                                "700 click PausePopup/content/ResumeButton\n"
                                "800 key Escape   # the in-race page's back key pauses again\n";

struct ScriptRun {
    gametest::Outcome outcome;
    std::string report;
    std::string log;
};

// Each call has its own GameHome, and the seed is fixed at 7, so two calls with equal arguments
// differ only in their paths. The report and log are copied into strings while home still exists,
// so the result does not depend on it.
ScriptRun RunScript(const std::string& script, int frames) {
    gametest::GameHome home;
    const gametest::fs::path file = home.root / "moves.txt";
    gametest::WriteFile(file, script);
    const gametest::fs::path report = home.root / "report.json";
    ScriptRun run;
    run.outcome = gametest::Run(home,
                                {"--headless", "--seed", "7", "--frames", std::to_string(frames), "--input",
                                 file.string(), "--report", report.string()},
                                {}, 120s);
    run.report = gametest::ReadFile(report);
    run.log = gametest::ReadFile(home.State() / "korvane.log");
    return run;
}

// Keeps the text before the first "timing" key, so that key and anything after it go uncompared.
// Without the key, find gives npos and the whole text is kept.
std::string WithoutTiming(const std::string& text) { return text.substr(0, text.find("\"timing\"")); }

TEST(InputScriptRun, TheScriptDrivesTheScreensAndReplaysExactly) {
    // 900 frames leave 100 after the script's last event at frame 800, enough for the second pause
    // to show in the report.
    const ScriptRun first = RunScript(kScript, 900);
    ASSERT_TRUE(first.outcome.exited && first.outcome.status == 0) << first.outcome.err;
    // The false turns exceptions off: malformed text gives a discarded value, which the next line
    // reports together with the text.
    const Json report = Json::parse(first.report, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << first.report;
    const Json& ui = report["ui"];
    EXPECT_EQ(ui["pages"], Json::parse(R"([["StartPage", "init"], ["IngamePage", "StartPage"]])"));
    // Two pushes are expected, from the pause button at 600 and Escape at 800. The resume at 700
    // removed the first, so the stack below holds just one.
    EXPECT_EQ(ui["popups"], Json::parse(R"(["PausePopup", "PausePopup"])"));
    EXPECT_EQ(ui["active_page"], "IngamePage");
    EXPECT_EQ(ui["popup_stack"], Json::parse(R"(["PausePopup"])"));
    EXPECT_NE(first.log.find("line 2: no button at \"Nothing/Here\""), std::string::npos) << first.log;

    const ScriptRun second = RunScript(kScript, 900);
    // Both runs must have ended normally first; otherwise two equally broken reports could compare
    // as equal.
    ASSERT_TRUE(second.outcome.exited && second.outcome.status == 0) << second.outcome.err;
    EXPECT_EQ(WithoutTiming(first.report), WithoutTiming(second.report));
}

TEST(InputScriptRun, AScriptItCannotReadIsRefusedBeforeTheGameStarts) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"10 key Escape\n# fine so far\n20 jump\n", ", line 3: unknown verb \"jump\""},
        {"20 key Escape\n10 key Return\n", ", line 2: frame 10 comes before the previous line's 20"},
    };
    for (const Case& c : cases) {
        // A new home for each case, so a data folder left by one could not be mistaken for
        // another's.
        gametest::GameHome home;
        const gametest::fs::path file = home.root / "moves.txt";
        gametest::WriteFile(file, c.script);
        const gametest::Outcome outcome =
            gametest::Run(home, {"--headless", "--frames", "5", "--input", file.string()}, {}, 60s);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "korvane: input script " + file.string() + c.error + "\n");
        // The data folder stands for a started game: its absence shows that the script was refused
        // before that point.
        EXPECT_FALSE(gametest::fs::exists(home.Data())) << "the game started";
    }
    gametest::GameHome home;
    // none.txt is never written, so the message has no line number, only the path and the reason.
    const gametest::Outcome missing =
        gametest::Run(home, {"--headless", "--frames", "5", "--input", (home.root / "none.txt").string()}, {}, 60s);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "korvane: input script " + (home.root / "none.txt").string() + ": cannot be read\n");
}

}  // namespace
