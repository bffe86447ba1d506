/*
 * Follows analytics events into a file with one JSON object per line. An event sent before the
 * service has started, or after its world has gone, is dropped, so only the two sent in between
 * may be found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestFolder.h"

#include "services/platform/GA.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

TEST(GATest, DesignEventsGoToTheAnalyticsLogOnceTheServiceHasStarted) {
    const std::filesystem::path dir = TestFolder("korvane-ga-");
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "a.jsonl";
    {
        // The inner scope ends the world, and the service with it, before the file is read.
        engine::World world;
        world.GetTime().UseManualSource();
        world.CreateObject("GA").AddComponent<GA>(file);
        GA::NewDesignEvent("before_start");
        world.Step();
        EXPECT_TRUE(GA::Started());
        GA::NewDesignEvent("gift_code:used", 2.5f);
        GA::NewDesignEvent("video:no_fill");
    }
    EXPECT_FALSE(GA::Started());
    GA::NewDesignEvent("after_the_service_went");
    std::ifstream in(file);
    std::string first;
    std::string second;
    std::string third;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    EXPECT_FALSE(std::getline(in, third));
    const nlohmann::json a = nlohmann::json::parse(first);
    EXPECT_EQ(a["source"], "design");
    EXPECT_EQ(a["event"], "gift_code:used");
    // The number is written as text, 2.5f as "2.5"; an event without a value gets an empty object.
    EXPECT_EQ(a["params"], nlohmann::json({{"value", "2.5"}}));
    EXPECT_EQ(nlohmann::json::parse(second)["params"], nlohmann::json::object());
    std::filesystem::remove_all(dir);
}

}  // namespace
