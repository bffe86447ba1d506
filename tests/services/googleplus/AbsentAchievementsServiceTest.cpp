#include <gtest/gtest.h>

#include "services/googleplus/KorvaneSocial.h"

#include "engine/platform/Log.h"

namespace {

TEST(AbsentAchievementsServiceTest, EveryAchievementHasThePlaceholderIdAndNothingIsReported) {
    engine::LogCapture log;
    for (const std::int32_t type : {0, 7, 40}) {
        EXPECT_TRUE(KorvaneSocial::GetAchievementID(type).empty()) << type;
    }
    KorvaneSocial::ReportAchievementDone("MISSION_HARD_9", 100.0f);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
