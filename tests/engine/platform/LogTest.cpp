/*
 * Writes log lines through the process-wide log and reads back the files, the captured entries or
 * standard error. The tests cover escaping, the minimum level, rotation and what happens when a
 * file cannot be written. File and level are shared by the whole process, so a test detaches its
 * file before reading it, and the fixture puts the level back.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Splits the file at newlines, so the size of the result shows how many lines really reached the
// disk. A missing file gives an empty list.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps test processes that run at the same time out of each other's folder.
        // Leftovers from an earlier process with the same pid are removed next.
        folder = fs::temp_directory_path() / ("korvane-log-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        previous = engine::Log::MinimumLevel();
    }
    void TearDown() override {
        // Detached before the folder is deleted, so later lines do not go to a file inside it.
        engine::Log::SetFile({});
        engine::Log::SetMinimumLevel(previous);
        fs::remove_all(folder);
    }
    fs::path folder;
    engine::LogLevel previous = engine::LogLevel::Info;
};

TEST_F(LogTest, EscapingKeepsEveryEntryOnOneLine) {
    const struct {
        // A std::string rather than a C string because one case holds a NUL in the middle, where a
        // C string would end.
        std::string text;
        const char* escaped;
    } cases[] = {
        {"plain words", "plain words"},
        {"two\nlines", "two\\nlines"},
        {"cr\r\ttab", "cr\\r\\ttab"},
        {"bell\x07 nul\0 del\x7F"s, "bell\\x07 nul\\x00 del\\x7F"},
        {"snow \xE2\x98\x83 car \xF0\x9F\x9A\x97", "snow \xE2\x98\x83 car \xF0\x9F\x9A\x97"},
        {"stray \xFF overlong \xC0\xAF cut \xE2\x98", "stray \\xFF overlong \\xC0\\xAF cut \\xE2\\x98"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Log::Escape(c.text), c.escaped);
    }
    EXPECT_EQ(engine::Log::Quote("a\nb"), "\"a\\nb\"");
    // The limit applies to the text and not to the quotes or the dots: 3 keeps "abc" of six
    // letters.
    EXPECT_EQ(engine::Log::Quote("abcdef", 3), "\"abc...\"");
    // The snowman takes bytes 3 to 5, so a limit of 4 falls inside it and the cut moves back to 2.
    EXPECT_EQ(engine::Log::Quote("ab\xE2\x98\x83", 4), "\"ab...\"");  // a character is never cut in two
}

// A server's reply carrying a newline once wrote a forged "[error] ..." line of its own.
TEST_F(LogTest, TextFromOutsideCannotWriteALineOfItsOwn) {
    ASSERT_TRUE(engine::Log::SetFile(folder / "game.log"));
    engine::Log::SetEcho(false);
    engine::Log::Warning("Server", "answered ok\n2026-01-01T00:00:00.000Z [error] Bank: forged\r\n");
    engine::Log::Info("Categ\nory", "x");
    engine::Log::SetFile({});
    const std::vector<std::string> lines = Lines(folder / "game.log");
    // Two calls must give two lines, although both passed in newlines, one in the message and one
    // in the category.
    ASSERT_EQ(lines.size(), 2u);
    // regex_match needs the whole line to fit, so a piece of text split off without its own time
    // and level would fail.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(debug|info|warning|error)\] .*)");
    for (const std::string& l : lines) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
    }
    EXPECT_NE(lines[0].find("[warning] Server: answered ok\\n2026-01-01T00:00:00.000Z [error] Bank: forged\\r\\n"),
              std::string::npos);
    EXPECT_NE(lines[1].find("[info] Categ\\nory: x"), std::string::npos);
}

TEST_F(LogTest, TheMinimumLevelLeavesLinesOutOfTheFileButNotOutOfCaptures) {
    ASSERT_TRUE(engine::Log::SetFile(folder / "game.log"));
    engine::Log::SetEcho(false);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    // Captures see entries before the level filter: all four calls arrive here, while the file
    // gets the last two.
    engine::LogCapture capture;
    engine::Log::Debug("A", "debug line");
    engine::Log::Info("A", "info line");
    engine::Log::Warning("A", "warning line");
    engine::Log::Error("A", "error line");
    engine::Log::SetFile({});
    const std::vector<std::string> lines = Lines(folder / "game.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[warning] A: warning line"), std::string::npos);
    EXPECT_NE(lines[1].find("[error] A: error line"), std::string::npos);
    EXPECT_EQ(capture.Entries().size(), 4u);
}

TEST_F(LogTest, RotationKeepsTheLastRunsAndBoundsEachFile) {
    engine::Log::SetEcho(false);
    // Each SetRotatingFile call stands for the start of a run and shifts the files by one. With
    // two old files kept, run 5 is in game.log, 4 in game.1.log and 3 in game.2.log, while runs 1
    // and 2 are gone.
    for (int run = 1; run <= 5; ++run) {
        ASSERT_TRUE(engine::Log::SetRotatingFile(folder, "game", 2, 1000));
        engine::Log::Info("Run", "run " + std::to_string(run));
    }
    EXPECT_NE(Lines(folder / "game.log").at(0).find("run 5"), std::string::npos);
    EXPECT_NE(Lines(folder / "game.1.log").at(0).find("run 4"), std::string::npos);
    EXPECT_NE(Lines(folder / "game.2.log").at(0).find("run 3"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "game.3.log"));

    // A run that logs more than a file may hold goes on in a new one; older files make way.
    for (int i = 0; i < 100; ++i) {
        // A line comes to about 86 bytes, so a hundred make some 8,600, and a file limited to 1000
        // fills up after about a dozen lines.
        engine::Log::Info("Run", "line " + std::to_string(i) + " " + std::string(40, 'x'));
    }
    engine::Log::SetFile({});
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_LE(entry.file_size(), 1000u + 100u) << entry.path();  // one line may pass the mark
        total += entry.file_size();
    }
    // Three files at most: the current one and two older ones, each with room for one line past
    // the limit.
    EXPECT_LE(total, 3u * 1100u);
    EXPECT_NE(Lines(folder / "game.log").back().find("line 99"), std::string::npos);
    // The full file ends with a note that the log goes on, so a reader knows where to look next.
    EXPECT_NE(Lines(folder / "game.1.log").back().find("continued in a new file"), std::string::npos);
}

}  // namespace

namespace {

// A log that cannot be written says so once on standard error, whatever the echo, and the run goes on: a
// state folder that cannot be created and a full device each once gave no word at all.
TEST_F(LogTest, ALogThatCannotBeWrittenSaysSoOnceOnStandardError) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the folder comes
        // in as an argument.
        bool (*open)(const fs::path& folder);
        const char* reason;
    } cases[] = {
        {"state folder is a file",
         [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream(f / "state") << "a file";
             return engine::Log::SetRotatingFile(f / "state", "game", 2, 1000);
         },
         "cannot write the log file "},
        {"full device", [](const fs::path&) { return engine::Log::SetFile("/dev/full"); },
         "cannot write the log file /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        ::testing::internal::CaptureStderr();
        // The result is not checked because the cases fail at different moments: the first cannot
        // make its folder, while /dev/full opens normally and refuses the writes.
        c.open(folder);
        // Several lines, so that a report repeated for each failed write would show up in the
        // count below.
        for (int i = 0; i < 5; ++i) {
            engine::Log::Warning("LogTest", "line " + std::to_string(i));
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        std::size_t warnings = 0;
        // Counts the occurrences by searching again from one character past the last hit.
        for (std::size_t at = err.find("cannot write the log file"); at != std::string::npos;
             at = err.find("cannot write the log file", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, 1u) << err;
        engine::Log::SetFile({});
    }
}

}  // namespace
