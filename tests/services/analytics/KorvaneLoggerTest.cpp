/*
 * Checks that the logger returns its parameters under fixed keys in a fixed order and writes
 * nothing to the engine log, neither when the maps are built nor when its object gets the
 * game-over message. The same test follows the registered instance from creation to destruction
 * and tries the two-decimal formatting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/analytics/KorvaneLogger.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

std::vector<std::string> Keys(const KorvaneLogger::Parameters& parameters) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key);
    }
    return keys;
}

TEST(KorvaneLoggerTest, TheMapsAreBuiltInOrderAndGoNowhere) {
    engine::World world;
    world.GetTime().UseManualSource();
    auto& logger = world.CreateObject("KorvaneLogger").AddComponent<KorvaneLogger>();
    EXPECT_EQ(KorvaneLogger::Instance(), &logger);
    engine::LogCapture log;
    const KorvaneLogger::Parameters play = logger.LogPlayData(812, 40, 12, 300, 3, 2000, 0, 41.456f, 0, 17);
    EXPECT_EQ(Keys(play), (std::vector<std::string>{"meters", "nuggets", "nuggetsEarnedPlay", "nuggetsEarned", "rank",
                                                    "velocity", "bestMeters", "numJumps", "numCrouches",
                                                    "numTrackChanged"}));
    // The velocity 41.456 is rounded to two decimals, not cut to 41.45.
    EXPECT_EQ(play[5].second, "41.46");
    EXPECT_EQ(Keys(logger.LogBuy("car", "car_1", 1, 30, 2)),
              (std::vector<std::string>{"category", "id", "owned", "nggts", "rank"}));
    EXPECT_EQ(Keys(logger.LogPlayDataObstacles(1, 2, 3, 4)), (std::vector<std::string>{"upper", "lower", "right", "left"}));
    logger.GetObject().SendMessage("OnGameover");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(KorvaneLogger::TwoDecimals(0.0f), "0.00");
    // The float nearest to -1.005 is about -1.00499999, just short of the tie, so it rounds to
    // -1.00 and not to -1.01.
    EXPECT_EQ(KorvaneLogger::TwoDecimals(-1.005f), "-1.00");
    world.DestroyImmediate(logger.GetObject());
    EXPECT_EQ(KorvaneLogger::Instance(), nullptr);
}

}  // namespace
