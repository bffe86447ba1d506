#include <gtest/gtest.h>

#include "data/KorvaneDataLoader.h"
#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/KorvaneInterstitialsManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace {

using TriggerPoint = KorvaneInterstitialsManager::TriggerPoint;

class AbsentAdvertisingTest : public ::testing::Test {
protected:
    AbsentAdvertisingTest() { world.GetTime().UseManualSource(); }
    engine::World world;
};

TEST_F(AbsentAdvertisingTest, TheManagersTakeTheGameDataSettingsOnlyWhileTheyExist) {
    const KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    EXPECT_FALSE(services.setInterstitialsConfigParameters);
    EXPECT_FALSE(services.setCoinsServiceConfigParameters);

    auto& object = world.CreateObject("Ads");
    object.AddComponent<KorvaneInterstitialsManager>();
    object.AddComponent<KorvaneCoinsService>();
    ASSERT_TRUE(services.setInterstitialsConfigParameters);
    ASSERT_TRUE(services.setInterstitialTriggerPointEnabled);
    ASSERT_TRUE(services.onInterstitialsConfigParametersParsed);
    ASSERT_TRUE(services.setCoinsServiceConfigParameters);
    ASSERT_TRUE(services.onTranslationsReady);

    engine::LogCapture log;
    services.setInterstitialsConfigParameters(true, 2, 5, 5);
    services.setInterstitialTriggerPointEnabled("missioncompleted", true);
    services.onInterstitialsConfigParametersParsed();
    services.setCoinsServiceConfigParameters(true, 100, 5, 3, 3, 3);
    services.onTranslationsReady();
    EXPECT_TRUE(log.Entries().empty());

    world.DestroyImmediate(object);
    EXPECT_FALSE(services.setInterstitialsConfigParameters);
    EXPECT_FALSE(services.setInterstitialTriggerPointEnabled);
    EXPECT_FALSE(services.onInterstitialsConfigParametersParsed);
    EXPECT_FALSE(services.setCoinsServiceConfigParameters);
    EXPECT_FALSE(services.onTranslationsReady);
}

TEST_F(AbsentAdvertisingTest, NoAdvertIsShownAndNoVideoOffered) {
    EXPECT_EQ(KorvaneInterstitialsManager::Instance(), nullptr);
    EXPECT_EQ(KorvaneCoinsService::Instance(), nullptr);
    auto& object = world.CreateObject("Ads");
    auto& interstitials = object.AddComponent<KorvaneInterstitialsManager>();
    auto& videos = object.AddComponent<KorvaneCoinsService>();
    EXPECT_EQ(KorvaneInterstitialsManager::Instance(), &interstitials);
    EXPECT_EQ(KorvaneCoinsService::Instance(), &videos);

    engine::LogCapture log;
    for (const TriggerPoint point : {TriggerPoint::MissionCompleted, TriggerPoint::BackToMainScreen, TriggerPoint::LevelUp}) {
        interstitials.TriggerInterstitial(point);
    }
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(videos.IsFreeSaveMeVideoAvailable());
}

}  // namespace
