/*
 * Exercises the log that turns an analytics event into one line of JSON and appends it to a file.
 * The fixture gives each test an empty folder and removes it afterwards. The tests that write pass
 * a fixed clock as a lambda and read the result back through Lines, parsing it where the content
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestFolder.h"

#include "services/analytics/AnalyticsLog.h"

namespace {

// Reads in binary so that a stray carriage return in the file would show up in the line. The
// newline after the last event adds no empty entry, so the size of the result is the number of
// events; a file that can't be opened gives none.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class AnalyticsLogTest : public ::testing::Test {
protected:
    AnalyticsLogTest() : dir(TestFolder("korvane-analyticslog-")) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AnalyticsLogTest() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

TEST_F(AnalyticsLogTest, ALineIsOneObjectWithTheParametersInTheirOrder) {
    const std::string line = AnalyticsLog::Line(1766952000.25, "analytics", "vl_run",
                                                {{"coins", "1500"}, {"distance", "812"}, {"a", ""}});
    EXPECT_EQ(line, R"({"time":1766952000.250,"source":"analytics","event":"vl_run",)"
                    R"("params":{"coins":"1500","distance":"812","a":""}})");
}

// Typed names reach the events: whatever they hold, each event stays one line of valid JSON whose values read
// back as what was sent, and no value can add a field.
TEST_F(AnalyticsLogTest, EveryValueIsEscapedSoEachEventStaysOneValidLine) {
    const std::vector<std::string> values = {
        "quote \" and backslash \\",
        "new\nline and\r return",
        "tab\t, bell \x07 and nul " + std::string(1, '\0'),
        R"(","params":{"forged":"1"})",
        "caf\xc3\xa9 and \xe2\x82\xac",
    };
    AnalyticsLog log(dir / "a.jsonl", [] { return 10.0; });
    for (const std::string& value : values) {
        // Each value serves as event name, as parameter value and as parameter key, so the
        // escaping is tried in all three places.
        ASSERT_TRUE(log.Append("analytics", value, {{"name", value}, {value, "x"}}));
    }
    const std::vector<std::string> lines = Lines(dir / "a.jsonl");
    ASSERT_EQ(lines.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const nlohmann::json event = nlohmann::json::parse(lines[i]);
        // The four are time, source, event and params.
        EXPECT_EQ(event.size(), 4u);
        EXPECT_EQ(event["event"], values[i]);
        ASSERT_EQ(event["params"].size(), 2u) << lines[i];
        EXPECT_EQ(event["params"]["name"], values[i]);
        EXPECT_EQ(event["params"][values[i]], "x");
    }
}

TEST_F(AnalyticsLogTest, BytesThatAreNoUtf8StillGiveValidJson) {
    AnalyticsLog log(dir / "a.jsonl", [] { return 0.0; });
    ASSERT_TRUE(log.Append("design", "bad \xff\xfe name", {}));
    const std::vector<std::string> lines = Lines(dir / "a.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    // Each of the two invalid bytes turns into one U+FFFD, which is ef bf bd in UTF-8.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "bad \xef\xbf\xbd\xef\xbf\xbd name");
}

TEST_F(AnalyticsLogTest, AFullFileMovesAsideAndANewOneStarts) {
    const std::filesystem::path file = dir / "a.jsonl";
    AnalyticsLog log(file, [] { return 1.0; });
    const std::string big(1000, 'x');
    std::size_t written = 0;
    // A line takes about 1066 bytes here: 1000 of value and the rest framing. The loop ends with
    // less than 1100 bytes left, so none of its own appends needs the move. Existence is tested
    // first because file_size throws for a missing file.
    while (std::filesystem::exists(file) == false || std::filesystem::file_size(file) + 1100 <= AnalyticsLog::kMaxBytes) {
        ASSERT_TRUE(log.Append("analytics", "e", {{"v", big}}));
        ++written;
    }
    const std::uintmax_t before = std::filesystem::file_size(file);
    ASSERT_TRUE(log.Append("analytics", "e", {{"v", big}}));
    // Two appends are needed: with up to 1099 bytes left the first may still fit, but then the
    // second can't.
    ASSERT_TRUE(log.Append("analytics", "e", {{"v", big}}));
    const std::filesystem::path rotated = AnalyticsLog::RotatedFile(file);
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(rotated), AnalyticsLog::kMaxBytes);
    EXPECT_LE(std::filesystem::file_size(file), AnalyticsLog::kMaxBytes);
    EXPECT_LT(std::filesystem::file_size(file), before);
    // No event is lost across the move.
    EXPECT_EQ(Lines(rotated).size() + Lines(file).size(), written + 2);
}

TEST_F(AnalyticsLogTest, WithoutAFileNothingIsWritten) {
    AnalyticsLog log({});
    EXPECT_FALSE(log.Enabled());
    EXPECT_FALSE(log.Append("analytics", "vl_run", {}));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
