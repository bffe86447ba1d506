/*
 * Checks how ServerSettings::Parse turns command-line arguments, and a settings file named among
 * them, into one settings object or an error text. The tests cover the values left when nothing is
 * given, the order in which two sources override each other, and the wording of faults. Parse
 * reports failure through a result that tests false plus the error string, so each test checks the
 * result before reading its fields. The tests that need a file write it into their own TestFolder
 * and remove it once Parse has returned.
 */
#include "DefaultKeys.h"
#include "ServerSettings.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using socialserver::ServerSettings;

TEST(ServerSettingsTest, DefaultsPairWithTheGameAndStayOnLoopback) {
    std::string error;
    const auto settings = ServerSettings::Parse({}, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->bind, "127.0.0.1");
    // Zero asks the system for a free port when it is bound, so a run without arguments claims no
    // fixed number.
    EXPECT_EQ(settings->port, 0);
    EXPECT_EQ(settings->apiKey, socialserver::kDefaultApiKey);
    EXPECT_EQ(settings->hmacKey, socialserver::kDefaultHmacKey);
    EXPECT_TRUE(settings->adminToken.empty());
}

TEST(ServerSettingsTest, CommandLineAndSettingsFileApplyInOrder) {
    const auto folder = TestFolder("korvane-social-settings-");
    std::filesystem::create_directories(folder);
    const auto file = folder / "server.conf";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Parse opens the file. The content mixes a comment, a blank line, and spaces around both key
    // and value, none of which may end up in the parsed settings.
    std::ofstream(file) << "# keys stay out of the process list\n"
                        << "api-key = file-api-key\n"
                        << "  hmac-key=file-hmac-key  \n"
                        << "\n"
                        << "port = 9000\n";
    std::string error;
    // Arguments apply from left to right, and --config applies the file's lines at its own place
    // in that order. Port is therefore 8450 first and 9000 after the file. Both spellings are
    // covered too: "--db=value" as one argument and "--port value" as two.
    const auto settings = ServerSettings::Parse(
        {"--port", "8450", "--config", file.string(), "--db=/tmp/x.sqlite", "--admin-token", "t", "--token-days", "2"},
        error);
    // Removed before the assertions, because a failing ASSERT_TRUE returns at once and would leave
    // the folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->apiKey, "file-api-key");
    EXPECT_EQ(settings->hmacKey, "file-hmac-key");
    EXPECT_EQ(settings->port, 9000) << "the file came after --port";
    EXPECT_EQ(settings->db, "/tmp/x.sqlite");
    EXPECT_EQ(settings->adminToken, "t");
    EXPECT_EQ(settings->tokenDays, 2);
}

TEST(ServerSettingsTest, FaultsAreNamedWithoutEchoingValues) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Numbers are tried just outside their range (65536 is one above the highest port, 0 days is
    // no lifetime) and with trailing text ("80x"), which a lenient number parser would read as 80.
    // "--api-key" stands last with nothing after it, which is a different fault from the empty
    // value given to "--hmac-key".
    const Case cases[] = {
        {{"--port", "65536"}, "port"},
        {{"--port", "80x"}, "port"},
        {{"--admin-port", "-1"}, "admin-port"},
        {{"--token-days", "0"}, "token-days"},
        {{"--hmac-key", ""}, "hmac-key"},
        {{"--api-key"}, "--api-key needs a value"},
        {{"--colour", "red"}, "unknown setting colour"},
        {{"stray"}, "unexpected argument stray"},
        {{"--config", "/nonexistent/korvane.conf"}, "cannot read settings file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ServerSettings::Parse(c.args, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    // The key is accepted before the unknown option stops the parse, so this shows that an error
    // about a later argument does not carry an earlier value along.
    ASSERT_FALSE(ServerSettings::Parse({"--bind", "127.0.0.1", "--api-key", "sekrit", "--nope", "x"}, error));
    EXPECT_EQ(error.find("sekrit"), std::string::npos);
}

TEST(ServerSettingsTest, SettingsFileFaultsNameTheLineNotTheValue) {
    const auto folder = TestFolder("korvane-social-settings-");
    std::filesystem::create_directories(folder);
    const auto file = folder / "server.conf";
    std::ofstream(file) << "hmac-key = sekrit\nport = sekrit\n";
    std::string error;
    EXPECT_FALSE(ServerSettings::Parse({"--config", file.string()}, error));
    std::filesystem::remove_all(folder);
    EXPECT_NE(error.find("server.conf:2: port"), std::string::npos) << error;
    EXPECT_EQ(error.find("sekrit"), std::string::npos);
}

TEST(ServerSettingsTest, HelpListsEverySetting) {
    std::string error;
    const auto settings = ServerSettings::Parse({"--help"}, error);
    // Help is a successful parse with a flag set, not an error, so a caller has to look at the
    // flag before using the other settings.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->help);
    const std::string help = ServerSettings::HelpText();
    for (const char* option : {"--port", "--db", "--bind", "--admin-port", "--admin-token", "--api-key", "--hmac-key",
                               "--country", "--token-days", "--config", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The help text may describe the key options but must not print their built-in defaults.
    EXPECT_EQ(help.find(socialserver::kDefaultHmacKey), std::string::npos);
    EXPECT_EQ(help.find(socialserver::kDefaultApiKey), std::string::npos);
}

}  // namespace
