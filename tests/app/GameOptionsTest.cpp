/*
 * Checks how command-line arguments fill a GameOptions and which message a bad one gets. Parse
 * runs two stages in order: the engine's parser writes values through a table built over one
 * GameOptions, then GameOptionTable::Check judges the filled object. The tests read the fields or
 * the error text, and an empty error means success. The table is also read without parsing
 * anything, for the help text and for the rows marked as settings.
 */
#include "app/GameOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Parsed {
    app::GameOptions options;
    std::string error;
};

// The table is built over p.options, so p has to exist first and outlive it. Check runs only after
// a parse without error, so a message from the first stage is never overwritten. The options come
// back on failure too, so only an empty error tells the caller that both stages passed.
Parsed Parse(std::vector<const char*> args) {
    Parsed p;
    const auto table = app::GameOptionTable::For(p.options);
    p.error = engine::CommandLine::Parse(args, table);
    if (p.error.empty()) {
        p.error = app::GameOptionTable::Check(p.options);
    }
    return p;
}

TEST(GameOptionsTest, ValuesLandInTheirFields) {
    // Mixes the --name=value and --name value spellings with flags that take no value. The seed is
    // 2^32 - 1, the largest one accepted: 4294967296 is refused in RefusedValuesAreNamed.
    const Parsed p = Parse({"--headless", "--frames=120", "--seed", "4294967295", "--data-dir", "/tmp/x",
                            "--log-level", "debug", "--mute", "--fullscreen", "--windowed", "--size", "1280x720"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 120);
    EXPECT_EQ(p.options.seed, 4294967295u);
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.logLevel, engine::LogLevel::Debug);
    EXPECT_TRUE(p.options.mute);
    EXPECT_EQ(p.options.fullscreen, false);  // the later of --fullscreen and --windowed
    // Has to be an ASSERT: the next two lines dereference the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(p.options.size.has_value());
    EXPECT_EQ(p.options.size->width, 1280);
    EXPECT_EQ(p.options.size->height, 720);

    EXPECT_EQ(p.options.runs, 0);  // unset: the report has no list of runs
    EXPECT_EQ(Parse({"--runs", "3"}).options.runs, 3);

    const Parsed shot = Parse({"--screenshot", "frame.png", "--at-frame", "5"});
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.options.screenshot, "frame.png");
    EXPECT_EQ(shot.options.screenshotFrame, 5);
}

// Base addresses get the form their users append to: the configuration server's a trailing '/', the
// others none.
TEST(GameOptionsTest, ServerAddressesAreNormalised) {
    const Parsed p = Parse({"--config-server", "127.0.0.1:8080/cfg", "--time-server=https://time.example.org/",
                            "--social-server", "social.example.org"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.servers.configuration, "http://127.0.0.1:8080/cfg/");
    EXPECT_EQ(p.options.servers.time, "https://time.example.org");
    EXPECT_EQ(p.options.servers.social, "https://social.example.org");
    // An empty address stays empty; it gains neither a scheme nor the trailing '/'.
    EXPECT_EQ(Parse({"--config-server="}).options.servers.configuration, "");
}

TEST(GameOptionsTest, TheSocialLogInIsNoneUnlessAGuestIsAskedForAndTheKeysStayOutOfTheHelp) {
    EXPECT_FALSE(Parse({}).options.servers.socialGuestLogin);
    EXPECT_TRUE(Parse({"--social-login", "guest"}).options.servers.socialGuestLogin);
    // The later of two values wins, in either spelling, so none takes back an earlier guest.
    EXPECT_FALSE(Parse({"--social-login", "guest", "--social-login=none"}).options.servers.socialGuestLogin);
    const Parsed keys = Parse({"--social-api-key", "k-1", "--social-hmac-key", "h-2"});
    EXPECT_EQ(keys.options.servers.socialApiKey, "k-1");
    EXPECT_EQ(keys.options.servers.socialHmacKey, "h-2");
    // Help is made from a table, and a table needs an object to be built over, so a default
    // GameOptions serves without any parsing.
    app::GameOptions options;
    const std::string help = engine::CommandLine::Help("", app::GameOptionTable::For(options));
    EXPECT_NE(help.find("social-login"), std::string::npos);
    EXPECT_EQ(help.find("korvane-desktop"), std::string::npos);
    EXPECT_EQ(help.find("korvane-bacon"), std::string::npos);
}

// The store links and the analytics log are settings too, empty (nothing opened, nothing written) by default.
TEST(GameOptionsTest, StoreLinksAndTheAnalyticsLogAreTaken) {
    EXPECT_EQ(Parse({}).options.platform.storeRateUrl, "");
    EXPECT_EQ(Parse({}).options.platform.analyticsLog, "");
    // An empty --store-more-url= is accepted, while an empty --data-dir= is an error.
    const Parsed p = Parse({"--store-rate-url", "https://store.example.org/app?id=korvane", "--store-more-url=",
                            "--analytics-log", "a.jsonl"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.platform.storeRateUrl, "https://store.example.org/app?id=korvane");
    EXPECT_EQ(p.options.platform.storeMoreUrl, "");
    EXPECT_EQ(p.options.platform.analyticsLog, "a.jsonl");
    // Gathers the names of the rows flagged as settings, so the three options are checked by their
    // flag and not just by being parsed.
    std::vector<std::string> settings;
    app::GameOptions options;
    for (const engine::CommandLineOption& row : app::GameOptionTable::For(options)) {
        if (row.setting) {
            settings.push_back(row.name);
        }
    }
    for (const char* name : {"store-rate-url", "store-more-url", "analytics-log"}) {
        // The list holds std::string, so find compares the text with name, not the pointers.
        EXPECT_NE(std::find(settings.begin(), settings.end(), name), settings.end()) << name;
    }
}

TEST(GameOptionsTest, RefusedValuesAreNamed) {
    // Each error is only the start of the expected message, so a limit such as the upper bound of
    // --frames can follow without being fixed here. The rows for --at-frame 0 and --at-frame 3
    // differ in that the first also names a screenshot, which leaves the zero as its only mistake.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--frames", "-1"}, "--frames: -1 is not from 0 to"},
        {{"--frames", "12x"}, "--frames: '12x' is not a whole number"},
        {{"--seed", "4294967296"}, "--seed: 4294967296 is not from 0 to 4294967295"},
        {{"--size", "640"}, "--size: '640' is not WIDTHxHEIGHT"},
        {{"--size", "320x200"}, "--size: 320x200 is smaller than the smallest window, 480x320"},
        {{"--log-level", "loud"}, "--log-level: 'loud' is not debug, info, warning or error"},
        {{"--time-server", "ftp://time.example.org"}, "--time-server: only http and https"},
        {{"--config-server", "https://me:pw@example.org"}, "--config-server: an address with a user name"},
        {{"--at-frame", "0", "--screenshot", "a.png"}, "--at-frame: 0 is not from 1"},
        {{"--at-frame", "3"}, "--at-frame needs --screenshot"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        {{"--data-dir="}, "--data-dir: the folder is empty"},
        {{"--runs", "0"}, "--runs: 0 is not from 1 to"},
        {{"--runs", "two"}, "--runs: 'two' is not a whole number"},
        {{"--social-login", "Guest"}, "--social-login: 'Guest' is neither none nor guest"},
        {{"--store-rate-url", "http://store.example.org/app"}, "--store-rate-url: 'http://store.example.org/app' is not an https address"},
        {{"--store-more-url", "https://store.example.org/a b"}, "--store-more-url: 'https://store.example.org/a b' is refused: a space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // rfind with position 0 can match only at the very start, so 0 means the message begins
        // with c.error. The second Parse just supplies the full text when the check fails.
        EXPECT_EQ(Parse(c.args).error.rfind(c.error, 0), 0u) << Parse(c.args).error;
    }
}

}  // namespace
