#include "app/DesktopGame.h"

#include "tests/support/app/GameProcess.h"
#include "tests/support/app/StoredState.h"
#include "tests/data/LoaderTestSupport.h"

#include "data/DeviceClock.h"
#include "data/EmbeddedDocuments.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/UtcDate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include "tests/support/LocalHttpServer.h"

#include <signal.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The real binary and the servers it is pointed at through its settings file and command line: all on this
// machine (127.0.0.1). And what a run leaves in the saved state: dates of the wall clock only.
namespace {

using gametest::GameHome;
using gametest::GameProcess;
using gametest::Outcome;
using gametest::StoredState;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string LogOf(const GameHome& home) { return gametest::ReadFile(home.State() / "korvane.log"); }

// A headless run simulates a minute of frames in a few seconds of the wall clock; its dates once followed the
// simulated time and lay in the future (a session end 22 hours ahead after 5 s). A date that followed the
// simulated minute would lie past the run's end as long as the run takes less than a minute of wall time:
// a Release build needs about two seconds, a sanitizer build on a busy machine well under half a minute.
TEST(DesktopGameDatesTest, AHeadlessRunLeavesNoDateLaterThanTheWallClock) {
    GameHome home;
    // The bound only guards against a hang.
    const Outcome run = gametest::Run(home, {"--headless", "--frames", "3600", "--seed", "3"}, {}, 280s);
    const std::int64_t exit = DeviceClock::UtcNow();
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out.find("60.00 s of game time"), std::string::npos) << run.out;

    StoredState state(home.Data() / "prefs.json");
    for (const char* date : {"fld", "lsbd", "lsed"}) {
        const std::int64_t stored = EncryptedPlayerPrefs::GetUtcDate(date);
        EXPECT_GT(stored, UtcDate::kUnixEpochTicks) << date << " was not saved";
        EXPECT_LE(stored, exit) << date << " is " << UtcDate::Format(stored) << ", after the run's end at "
                                << UtcDate::Format(exit);
    }
}

// The configuration and time servers on 127.0.0.1: the configuration server's version file and archive
// under /cfg/, the time under /time/v1/timestamp and /other/v1/timestamp. What they serve can change
// between runs; every request is noted.
class LocalServers {
public:
    LocalServers() {
        server.Get(R"(/cfg/(versions\.txt|config_v4\.zip))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            requests.push_back(req.path + (req.has_param("nocache") ? "?nocache" : ""));
            res.set_content(req.matches[1] == "versions.txt" ? version : archive, "application/octet-stream");
        });
        server.Get(R"(/(time|other)/v1/timestamp)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            requests.push_back(req.path);
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch());
            res.set_content(timeReply.empty() ? R"({"error":"ok","data":)" + std::to_string(now.count()) + "}"
                                              : timeReply,
                            "application/json");
        });
        server.set_keep_alive_max_count(1);
        server.Start();
    }
    // Its routes read the members below, so it stops before they go.
    ~LocalServers() { server.Stop(); }
    LocalServers(const LocalServers&) = delete;
    LocalServers& operator=(const LocalServers&) = delete;

    [[nodiscard]] std::string Address() const { return server.Address(); }
    void Serve(std::string versionText, std::string archiveBytes, std::string timeText) {
        std::lock_guard lock(mutex);
        version = std::move(versionText);
        archive = std::move(archiveBytes);
        timeReply = std::move(timeText);
        requests.clear();
    }
    [[nodiscard]] std::vector<std::string> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }
    [[nodiscard]] bool Running() const { return server.Running(); }

private:
    LocalHttpServer server;
    std::mutex mutex;
    std::string version;
    std::string archive;
    std::string timeReply;
    std::vector<std::string> requests;
};

// The embedded document with a higher version, so a downloaded copy is worth keeping.
std::string Newer(std::string_view document, const char* root) {
    std::string text(document);
    const std::string from = std::string("<") + root + " version=\"1\">";
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << root;
    if (at != std::string::npos) text.replace(at, from.size(), std::string("<") + root + " version=\"2\">");
    return text;
}

std::string Archive(const fs::path& file, const std::string& config, const std::string& translations) {
    loadertest::WriteArchive(file, {{"config.xml", config}, {"translations.xml", translations}});
    return gametest::ReadFile(file);
}

// Runs the game until its log holds every text (a bound of 60 s), then stops it as a player would.
Outcome PlayUntil(const GameHome& home, std::vector<std::string> args, const std::vector<std::string>& texts) {
    GameProcess game(home, std::move(args));
    EXPECT_TRUE(game.WaitUntil(
        [&] {
            const std::string log = LogOf(home);
            for (const std::string& t : texts) {
                if (log.find(t) == std::string::npos) return false;
            }
            return true;
        },
        60s))
        << LogOf(home);
    game.Signal(SIGTERM);
    return game.Finish();
}

TEST(DesktopGameServersTest, TheSettingsFilePointsTheGameAtItsServersAndBadRepliesChangeNothing) {
    LocalServers servers;
    ASSERT_TRUE(servers.Running());
    GameHome home;
    gametest::WriteFile(home.Config() / "settings.conf",
                        "# the servers of a test, on this machine\n"
                        "config-server = http://" + servers.Address() + "/cfg\n"
                        "time-server = " + servers.Address() + "/time\n");
    const std::string good = Archive(home.root / "good.zip", Newer(EmbeddedDocuments::ConfigXml(), "config"),
                                     Newer(EmbeddedDocuments::TranslationsXml(), "translations"));

    // A first run downloads the version file and the archive, and the server's time backs its dates.
    servers.Serve("21", good, "");
    const Outcome first = PlayUntil(home, {"--headless"},
                                    {"VERSION NUMBER: 21", "Download configuration OK", "*** SESSION BEGIN ***"});
    ASSERT_TRUE(first.exited);
    EXPECT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> asked = servers.Requests();
    for (const char* path : {"/cfg/versions.txt?nocache", "/cfg/config_v4.zip?nocache", "/time/v1/timestamp"}) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
    }
    EXPECT_EQ(gametest::ReadFile(home.Data() / "config_v4.zip"), good);
    {
        StoredState state(home.Data() / "prefs.json");
        EXPECT_EQ(EncryptedPlayerPrefs::GetInt("lsbdv", -1), 1);  // the session's begin rests on the server
    }

    // A second run, its time server moved on the command line: an archive that opens with the password but
    // whose game data stops at an error must not replace the good cache, and a reply carrying a line of its
    // own stays inside one line of the log.
    const std::string bad = Archive(home.root / "bad.zip",
                                    "<config version=\"3\">\n<cars>\n<car id=\"NoSuchCar\"/>\n</cars>\n</config>\n",
                                    Newer(EmbeddedDocuments::TranslationsXml(), "translations"));
    servers.Serve("22", bad, "{\"error\":\"solar\\n2026-01-01T00:00:00.000Z [error] Bank: forged\",\"data\":1}");
    const Outcome second =
        PlayUntil(home, {"--headless", "--time-server", "http://" + servers.Address() + "/other"},
                  {"VERSION NUMBER: 22", "Downloaded configuration rejected", "*** SESSION BEGIN ***"});
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> askedAgain = servers.Requests();
    EXPECT_NE(std::find(askedAgain.begin(), askedAgain.end(), "/other/v1/timestamp"), askedAgain.end());
    EXPECT_EQ(std::find(askedAgain.begin(), askedAgain.end(), "/time/v1/timestamp"), askedAgain.end());
    EXPECT_EQ(gametest::ReadFile(home.Data() / "config_v4.zip"), good);
    {
        StoredState state(home.Data() / "prefs.json");
        EXPECT_EQ(EncryptedPlayerPrefs::GetInt("lsbdv", -1), 0);
    }
    const std::string log = LogOf(home);
    EXPECT_NE(log.find("Downloaded configuration rejected (config.xml stops at an error"), std::string::npos);
    const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(debug|info|warning|error)\] .*)");
    std::istringstream lines(log);
    int forged = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
        if (line.find("Bank: forged") != std::string::npos) {
            ++forged;
            EXPECT_NE(line.find("Undefined error code for string solar\\n"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(forged, 1);
}

// A setting the game cannot use is named with its line and left out; the other settings still count.
TEST(DesktopGameServersTest, ABadSettingIsNamedAndTheOthersStillCount) {
    LocalServers servers;
    GameHome home;
    gametest::WriteFile(home.Config() / "settings.conf",
                        "config-server = ftp://" + servers.Address() + "/cfg\n"
                        "volume = 11\n"
                        "time-server = http://" + servers.Address() + "/time\n");
    servers.Serve("", "", "");
    const Outcome run = PlayUntil(home, {"--headless"}, {"*** SESSION BEGIN ***"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    const std::string log = LogOf(home);
    EXPECT_NE(log.find("settings.conf, line 1: config-server: only http and https"), std::string::npos) << log;
    EXPECT_NE(log.find("settings.conf, line 2: unknown setting 'volume'"), std::string::npos);
    const std::vector<std::string> asked = servers.Requests();
    EXPECT_EQ(asked, std::vector<std::string>{"/time/v1/timestamp"});
}

}  // namespace

namespace {

// The report of an autoplayed run, without its timing (the one member that differs between two runs).
std::string ReportWithoutTiming(const fs::path& file) {
    std::string text = gametest::ReadFile(file);
    const auto at = text.find("\"timing\"");
    return at == std::string::npos ? text : text.substr(0, at);
}

// An archive cut off in transit opens and its documents read as far as they go; it must not become the cache,
// and runs after it play exactly as runs that never heard of the server.
TEST(DesktopGameServersTest, ATruncatedArchiveIsRefusedAndTheNextRunPlaysAsWithoutTheServer) {
    LocalServers servers;
    ASSERT_TRUE(servers.Running());
    const std::string config = Newer(EmbeddedDocuments::ConfigXml(), "config");
    const std::string cut = config.substr(0, config.find('<', config.size() / 2) + 4);  // inside a tag
    GameHome served;
    servers.Serve("21", Archive(served.root / "cut.zip", cut, Newer(EmbeddedDocuments::TranslationsXml(), "translations")), "");
    GameHome plain;
    const auto run = [](const GameHome& home, const std::string& report, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--autopilot", "--autopilot-for", "5", "--seed", "7",
                                         "--frames", "900", "--report", (home.root / report).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return gametest::Run(home, args);
    };

    const Outcome first = run(served, "first.json", {"--config-server", "http://" + servers.Address() + "/cfg/"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(LogOf(served).find("Downloaded configuration rejected (config.xml does not read to its end"),
              std::string::npos) << LogOf(served);
    EXPECT_FALSE(fs::exists(served.Data() / "config_v4.zip"));
    EXPECT_FALSE(fs::exists(served.Data() / "config_v4.zip.download"));
    const Outcome firstPlain = run(plain, "first.json", {});
    EXPECT_EQ(firstPlain.status, 0) << firstPlain.err;
    EXPECT_EQ(ReportWithoutTiming(served.root / "first.json"), ReportWithoutTiming(plain.root / "first.json"));

    const Outcome next = run(served, "next.json", {});
    const Outcome nextPlain = run(plain, "next.json", {});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(nextPlain.status, 0) << nextPlain.err;
    EXPECT_EQ(ReportWithoutTiming(served.root / "next.json"), ReportWithoutTiming(plain.root / "next.json"));
    EXPECT_EQ(LogOf(served).find("no value"), std::string::npos);
}

}  // namespace
