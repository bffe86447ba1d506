/*
 * Covers the social component while no implementation has been given to it: lookups answer the
 * placeholder "xxx", a report passes without a log entry, and the static instance and the
 * registered face last as long as the component does.
 */
#include <gtest/gtest.h>

#include "faces/IKorvaneSocial.h"
#include "services/googleplus/KorvaneSocial.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

TEST(AbsentAchievementsServiceTest, EveryAchievementHasThePlaceholderIdAndNothingIsReported) {
    engine::World world;
    world.GetTime().UseManualSource();
    EXPECT_EQ(KorvaneSocial::Instance(), nullptr);
    auto& social = world.CreateObject("KorvaneSocial").AddComponent<KorvaneSocial>();
    EXPECT_EQ(KorvaneSocial::Instance(), &social);
    engine::LogCapture log;
    for (const std::int32_t type : {0, 7, 22, 40}) {
        EXPECT_EQ(social.GetAchievementID(type), "xxx") << type;
    }
    social.ReportAchievementDone("MISSION_HARD_9", 100.0f);
    EXPECT_TRUE(log.Entries().empty());
    // Immediate destruction takes effect without a step, so the instance can be checked on the
    // next line.
    world.DestroyImmediate(social.GetObject());
    EXPECT_EQ(KorvaneSocial::Instance(), nullptr);
}

TEST(AbsentAchievementsServiceTest, TheFacadeHoldsTheAchievementsFaceWhileAwake) {
    engine::World world;
    ExpectRegistersFaceWhileAwake<faces::IKorvaneSocial, KorvaneSocial>(world);
}

}  // namespace
