/*
 * Checks which addresses the desktop opener hands to the system's launcher and which it turns
 * down. The fixture swaps in a launcher that records its argument list and reports success, and
 * the last test swaps in one that fails. A refused address leaves a warning and no launch, so the
 * tests compare the recorded launches, the result of Open and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/platform/DesktopOpener.h"

#include "engine/platform/Log.h"

namespace {

// Every test here replaces the launcher: nothing is ever opened, only what the opener was asked is kept.
class DesktopOpenerTest : public ::testing::Test {
protected:
    DesktopOpenerTest() {
        DesktopOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }
    // The launcher captures this fixture, so it has to be taken out before the fixture is gone.
    ~DesktopOpenerTest() override { DesktopOpener::SetLauncher({}); }

    std::vector<std::vector<std::string>> launched;
};

TEST_F(DesktopOpenerTest, AnHttpsAddressGoesToTheOpenerAsItsOneArgument) {
    // Characters a shell would act on stay inside the one argument: no shell reads it.
    for (const std::string address : {"https://store.example.org/app?id=com.Brevinor.Skellat&x=1",
                                      "https://store.example.org/$(id);`id`|cat"}) {
        launched.clear();
        EXPECT_TRUE(DesktopOpener::Open("test", address));
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", address}));
    }
}

TEST_F(DesktopOpenerTest, AnythingElseNeverReachesTheOpener) {
    // The address with the embedded null is put together with std::string, since a plain literal
    // would be cut at the null when converted.
    const std::vector<std::string> refused = {
        "",
        "http://store.example.org/app",
        "HTTPS://store.example.org/app",
        "file:///etc/passwd",
        "bazaar://details?id=com.Brevinor.Skellat",
        "-https://store.example.org",
        "https://",
        "https:///path",
        "https://store.example.org/a b",
        "https://store.example.org/a\tb",
        "https://store.example.org/a\nxdg-open https://other.example.org",
        std::string("https://store.example.org/a") + '\0' + "b",
        "https://store.example.org/caf\xc3\xa9",
    };
    engine::LogCapture log;
    for (const std::string& address : refused) {
        EXPECT_FALSE(DesktopOpener::Refusal(address).empty()) << address;
        EXPECT_FALSE(DesktopOpener::Open("test", address)) << address;
    }
    EXPECT_TRUE(launched.empty());
    // Refusal and Open are both called for each address, yet 13 addresses must give 13 warnings,
    // not 26.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), refused.size());
}

TEST_F(DesktopOpenerTest, AnOpenerThatDoesNotStartIsReported) {
    DesktopOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(DesktopOpener::Open("test", "https://store.example.org/app"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not start"));
}

}  // namespace
