/*
 * Runs the parser, the help text and the settings entry point against one small option table. The
 * table's handlers write into the fixture's fields and return an empty string for success or an
 * error text. The tests therefore check two things: the text that comes back, and what the
 * handlers stored on the way.
 */
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of one flag, one number, one text and one setting, writing into the fixture's fields.
class CommandLineTest : public ::testing::Test {
protected:
    // The handlers capture this, so the table must not outlive the fixture. GoogleTest builds a
    // new fixture for each test, so the fields start from their defaults.
    CommandLineTest() {
        table.push_back({"quiet", "", "", "say nothing", [this](std::string_view) {
                             quiet = true;
                             return std::string();
                         }});
        table.push_back({"count", "N", "3", "how many", [this](std::string_view v) {
                             // Checked before std::stoi, which throws on text without a number and
                             // would read "7x" as 7. A sign is refused too.
                             if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos) {
                                 return "'" + std::string(v) + "' is not a number";
                             }
                             // A long run of digits passes the check above but not std::stoi,
                             // which throws when the value does not fit an int.
                             count = std::stoi(std::string(v));
                             return std::string();
                         }});
        table.push_back({"name", "TEXT", "", "a name", [this](std::string_view v) {
                             name = std::string(v);
                             return std::string();
                         }});
        engine::CommandLineOption setting{"server", "URL", "none", "where", [this](std::string_view v) {
                                              server = std::string(v);
                                              return std::string();
                                          }};
        // Set by name because the braces above stop at the handler. The other rows leave it alone,
        // which makes "server" the one row ApplySetting accepts.
        setting.setting = true;
        table.push_back(setting);
    }

    std::string Parse(std::vector<const char*> args) { return engine::CommandLine::Parse(args, table); }

    std::vector<engine::CommandLineOption> table;
    bool quiet = false;
    int count = 3;
    std::string name;
    std::string server;
};

TEST_F(CommandLineTest, ValuesFollowTheOptionOrAnEqualsSignAndTheLastOneWins) {
    EXPECT_EQ(Parse({"--count", "7", "--name=a=b", "--quiet", "--server", "--x"}), "");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(name, "a=b");  // only the first '=' separates
    EXPECT_TRUE(quiet);
    EXPECT_EQ(server, "--x");  // a value may look like an option
    // Runs over the fields the first call left: count goes from 7 to 1 to 2, and the empty value
    // after "--name=" replaces "a=b".
    EXPECT_EQ(Parse({"--count=1", "--count", "2", "--name="}), "");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(name, "");
}

TEST_F(CommandLineTest, RefusalsNameTheArgument) {
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--count"}, "--count needs a value (N)"},
        {{"--count", "x1"}, "--count: 'x1' is not a number"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"-q"}, "unexpected argument '-q'"},
        {{"--"}, "unexpected argument '--'"},
        {{"--count", "4", "--name"}, "--name needs a value (TEXT)"},
    };
    // The cases share one fixture, and just the returned text is compared, so a value stored by an
    // earlier case does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Parse(c.args), c.error);
    }
}

TEST_F(CommandLineTest, HelpListsEveryOptionAlignedWithItsDefault) {
    const std::string help = engine::CommandLine::Help("usage: game [OPTION]...", table);
    // The longest left column, "--server URL", has 12 characters and two spaces after it, so
    // "--quiet" with 7 gets 7 spaces. An empty default, as for "name", prints no "(default: ...)".
    EXPECT_EQ(help,
              "usage: game [OPTION]...\n\nOptions:\n"
              "  --quiet       say nothing\n"
              "  --count N     how many (default: 3)\n"
              "  --name TEXT   a name\n"
              "  --server URL  where (default: none)\n");
}

TEST_F(CommandLineTest, OnlyOptionsMarkedAsSettingsAreSettings) {
    EXPECT_EQ(engine::CommandLine::ApplySetting("server", "http://127.0.0.1", table), "");
    EXPECT_EQ(server, "http://127.0.0.1");
    // "count" is in the table but not marked, so it gets the same answer as a name that does not
    // exist, and its handler does not run: count stays 3.
    EXPECT_EQ(engine::CommandLine::ApplySetting("count", "5", table), "unknown setting 'count'");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(engine::CommandLine::ApplySetting("nothing", "", table), "unknown setting 'nothing'");
}

}  // namespace
