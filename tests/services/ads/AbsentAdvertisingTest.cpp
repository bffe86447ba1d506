/*
 * Checks that the two advertising managers stay quiet when there is no advert to show: they
 * register behind their faces, accept the game data's settings, and answer requests without
 * writing to the log. The managers are placed in a fresh world and called either through their
 * faces or directly. The log capture starts only after they are built, so it judges the calls and
 * not the construction.
 */
#include <gtest/gtest.h>

#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/KorvaneInterstitialsManager.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using TriggerPoint = KorvaneInterstitialsManager::TriggerPoint;

class AbsentAdvertisingTest : public ::testing::Test {
protected:
    AbsentAdvertisingTest() { world.GetTime().UseManualSource(); }
    engine::World world;
};

TEST_F(AbsentAdvertisingTest, TheManagersHoldTheirFacesWhileAwake) {
    ExpectRegistersFaceWhileAwake<faces::IKorvaneInterstitialsManager, KorvaneInterstitialsManager>(world);
    ExpectRegistersFaceWhileAwake<faces::IKorvaneCoinsService, KorvaneCoinsService>(world);
}

TEST_F(AbsentAdvertisingTest, TheGameDataSettingsReachTheManagersQuietly) {
    auto& object = world.CreateObject("Ads");
    object.AddComponent<KorvaneInterstitialsManager>();
    object.AddComponent<KorvaneCoinsService>();

    engine::LogCapture log;
    faces::IKorvaneInterstitialsManager& interstitials = faces::Face<faces::IKorvaneInterstitialsManager>::Get();
    interstitials.SetConfigParameters(true, 2, 5, 5);
    interstitials.SetTriggerPointEnabled("missioncompleted", true);
    interstitials.OnConfigParametersParsed();
    faces::Face<faces::IKorvaneCoinsService>::Get().SetConfigParameters(true, 100, 5, 3, 3, 3);
    faces::Face<faces::IKorvaneCoinsService>::Get().OnTranslationsReady();
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AbsentAdvertisingTest, NoAdvertIsShownAndNoVideoOffered) {
    // Both are null before a component exists, which also shows that an earlier test in the same
    // process left no instance behind.
    EXPECT_EQ(KorvaneInterstitialsManager::Instance(), nullptr);
    EXPECT_EQ(KorvaneCoinsService::Instance(), nullptr);
    auto& object = world.CreateObject("Ads");
    auto& interstitials = object.AddComponent<KorvaneInterstitialsManager>();
    auto& videos = object.AddComponent<KorvaneCoinsService>();
    EXPECT_EQ(KorvaneInterstitialsManager::Instance(), &interstitials);
    EXPECT_EQ(KorvaneCoinsService::Instance(), &videos);

    engine::LogCapture log;
    // This manager was given no settings, so the three points are tried in its unconfigured state.
    for (const TriggerPoint point : {TriggerPoint::MissionCompleted, TriggerPoint::BackToMainScreen, TriggerPoint::LevelUp}) {
        interstitials.TriggerInterstitial(point);
    }
    EXPECT_TRUE(log.Entries().empty());
    // The capture covers this call too, but the log was checked before it, so only the answer
    // itself counts here.
    EXPECT_FALSE(videos.IsFreeSaveMeVideoAvailable());
}

}  // namespace
