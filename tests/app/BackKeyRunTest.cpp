#include "tests/support/app/GameProcess.h"
#include "tests/support/app/StoredState.h"

#include "data/EncryptedPlayerPrefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

// The back key of the real binary, played from an input script: in a run it pauses and resumes, one popup
// per press; on the start page it asks, and only the question's "yes" quits, with status 0 and the session
// saved.
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

struct BackKeyRun {
    gametest::Outcome outcome;
    Json report;
    std::string log;
};

BackKeyRun Play(const gametest::GameHome& home, const std::string& script, int frames) {
    const gametest::fs::path file = home.root / "moves.txt";
    gametest::WriteFile(file, script);
    const gametest::fs::path report = home.root / "report.json";
    BackKeyRun run;
    run.outcome = gametest::Run(home,
                                {"--headless", "--seed", "7", "--frames", std::to_string(frames), "--input",
                                 file.string(), "--report", report.string()},
                                {}, 120s);
    run.report = Json::parse(gametest::ReadFile(report), nullptr, false);
    run.log = gametest::ReadFile(home.State() / "korvane.log");
    return run;
}

// Started through the start page's Play and left through the pause popup's quit button, the run gives way
// to the start page, which stays up.
constexpr const char* kToTheStartPage = "10 click StartPage/AnchorBottomRight/PlayButton\n"
                                        "600 key Escape    # the in-race page pauses\n"
                                        "700 key Escape    # the pause popup resumes\n"
                                        "800 key Escape\n"
                                        "900 click PausePopup/content/CloseButton\n";

TEST(BackKeyRun, EachPressClosesOnePopupAndTheStartPageAsksBeforeQuitting) {
    gametest::GameHome home;
    const std::string script = std::string(kToTheStartPage) +
                               "1000 key Escape    # the quit question\n"
                               "1100 click UIManager/NativeAlert/Button0    # no\n"
                               "1200 key Escape    # asked again\n"
                               "1300 key Return    # yes\n";
    const BackKeyRun run = Play(home, script, 3000);
    ASSERT_TRUE(run.outcome.exited) << run.outcome.err;
    EXPECT_EQ(run.outcome.status, 0) << run.outcome.err;
    ASSERT_FALSE(run.report.is_discarded());
    EXPECT_EQ(run.report["frames"], 1302);  // the answer arrives the frame after the press, and that frame ends
    const Json& ui = run.report["ui"];
    EXPECT_EQ(ui["popups"], Json::parse(R"(["PausePopup", "PausePopup"])"));
    EXPECT_EQ(ui["pages"].back(), Json::parse(R"(["StartPage", "IngamePage"])"));  // Return started no run
    EXPECT_EQ(ui["active_page"], "StartPage");
    EXPECT_EQ(ui["popup_stack"], Json::array());
    std::size_t questions = 0;
    for (std::size_t at = run.log.find("AlertDialogBindings.open"); at != std::string::npos;
         at = run.log.find("AlertDialogBindings.open", at + 1)) {
        ++questions;
    }
    EXPECT_EQ(questions, 2u) << run.log;
    EXPECT_NE(run.log.find("*** SESSION END ***"), std::string::npos) << run.log;

    gametest::StoredState state(home.Data() / "prefs.json");
    EXPECT_GT(EncryptedPlayerPrefs::GetUtcDate("lsed"), 0) << "the session's end was not saved";
    EXPECT_GE(EncryptedPlayerPrefs::GetFloat("coins", -1.0f), 0.0f) << "the record was not saved";
}

TEST(BackKeyRun, WithoutTheQuestionsYesTheGameRunsOn) {
    gametest::GameHome home;
    const std::string script = std::string(kToTheStartPage) +
                               "1000 key Escape\n"
                               "1100 key Escape    # answers no\n"
                               "1200 keydown Escape\n"
                               "1300 keyup Escape    # a release quits nothing\n";
    const BackKeyRun run = Play(home, script, 1500);
    ASSERT_TRUE(run.outcome.exited && run.outcome.status == 0) << run.outcome.err;
    ASSERT_FALSE(run.report.is_discarded());
    EXPECT_EQ(run.report["frames"], 1500);
    EXPECT_EQ(run.report["ui"]["active_page"], "StartPage");
}

}  // namespace
