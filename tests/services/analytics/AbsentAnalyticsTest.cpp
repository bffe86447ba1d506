/*
 * Checks that an analytics manager added to a world with no log file and no replaced service takes
 * its events without a word in the engine log. The first test follows one manager from creation,
 * when it becomes the registered instance, through ten event calls to its destruction, when the
 * instance is null again. The second leaves the check of the face registration to a shared helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "faces/IKorvaneOmniataManager.h"
#include "services/analytics/KorvaneOmniataManager.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

TEST(AbsentAnalyticsTest, EveryEventIsDroppedSilently) {
    engine::World world;
    world.GetTime().UseManualSource();
    EXPECT_EQ(KorvaneOmniataManager::Instance(), nullptr);
    auto& analytics = world.CreateObject("Analytics").AddComponent<KorvaneOmniataManager>();
    EXPECT_EQ(KorvaneOmniataManager::Instance(), &analytics);

    // The lambdas hold the manager by reference, so they have to run before it is destroyed at the
    // end of the test.
    const std::vector<std::function<void()>> events = {
        [&] { analytics.TrackVirtualPurchase("booster_Turbo", gamedata::CurrencyType::FirstCurrency, "300", "standard"); },
        [&] { analytics.TrackLevelUp(); },
        [&] { analytics.OnRunFinished(120, 1500, "car_1_europe", 3, 4, 2, 1); },
        [&] { analytics.TrackMissionCompleted("dm_destraff", 30, 31, true, 2, "none"); },
        [&] { analytics.TrackSaveMe(true, "Time", 1, 30.0f, 5.0f); },
        [&] { analytics.TrackSkipMissionPopup("dm_destraff", 30, "skip"); },
        [&] { analytics.TrackSpinGame("NULL", 0); },
        [&] { analytics.TrackDailyBonus(3, "streak", 3); },
        [&] { analytics.TrackFacebookShare("level_up"); },
        [&] { analytics.TrackTutorialStepFinished(1); },
    };
    engine::LogCapture log;
    for (const auto& event : events) {
        event();
    }
    EXPECT_TRUE(log.Entries().empty());

    world.DestroyImmediate(analytics.GetObject());
    EXPECT_EQ(KorvaneOmniataManager::Instance(), nullptr);
}

TEST(AbsentAnalyticsTest, TheManagerHoldsItsFaceWhileAwake) {
    engine::World world;
    ExpectRegistersFaceWhileAwake<faces::IKorvaneOmniataManager, KorvaneOmniataManager>(world);
}

}  // namespace
