/*
 * Sends link requests through a launcher that records argument lists instead of starting a
 * program, and drives the delayed press by stepping a manually clocked world. The fixture installs
 * the launcher before a test creates its link object and takes it away in the destructor. Named
 * messages and direct calls are both judged by what reaches `opened` and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/platform/DesktopOpener.h"
#include "services/platform/intent.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

class HomeListener final : public engine::Component {
public:
    int releases = 0;
    void MySignal_OnHomeRelease() { ++releases; }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"MySignal_OnHomeRelease", &HomeListener::MySignal_OnHomeRelease>>{};
};

class intentTest : public ::testing::Test {
protected:
    intentTest() {
        world.GetTime().UseManualSource();
        // The launcher is static and the lambda holds `this`, so the destructor must replace it;
        // otherwise a later launch would write into a destroyed fixture.
        DesktopOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments);
            return true;
        });
    }
    ~intentTest() override { DesktopOpener::SetLauncher({}); }

    intent& Links(std::string rate, std::string more) {
        return world.CreateObject("intent").AddComponent<intent>(std::move(rate), std::move(more));
    }

    engine::World world;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(intentTest, TheMessagesOpenTheConfiguredLinks) {
    intent& links = Links("https://store.example.org/rate", "https://store.example.org/more");
    engine::LogCapture log;
    links.GetObject().SendMessage("Rate");
    links.GetObject().SendMessage("More");
    links.GetObject().SendMessage("OpenInsta");
    EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"xdg-open", "https://store.example.org/rate"},
                                                             {"xdg-open", "https://store.example.org/more"}}));
    EXPECT_TRUE(log.Has(">>>>>>>>>>MORE"));
}

TEST_F(intentTest, WithoutALinkNothingOpensAndTheLogSaysSo) {
    intent& links = Links("", "");
    engine::LogCapture log;
    links.Rate();
    links.More();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "nothing opened"));
}

TEST_F(intentTest, TheWayHomePressesTheHomeButtonTwiceASecondApart) {
    intent& links = Links("", "");
    links.IapReturn();  // no home button: nothing to press, nothing waits
    auto& home = world.CreateObject("btHome").AddComponent<HomeListener>();
    links.IapReturn();
    EXPECT_EQ(home.releases, 1);
    // 30 steps of 1/60 s make 0.5 s, too early for the second press. The 40 further steps reach
    // about 1.17 s, past the one-second mark.
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(home.releases, 1);
    for (int i = 0; i < 40; ++i) {
        world.Step(1.0 / 60.0);
    }
    // Exactly two also shows that the call made before the button existed left no press behind.
    EXPECT_EQ(home.releases, 2);
}

}  // namespace
