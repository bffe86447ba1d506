/*
 * Checks when the advertising managers would ask for an interstitial and how they count adverts
 * and videos over sessions and days. Launch() ends the previous run, reopens the same preference
 * file and builds the clock, the sessions, the store and the advertising managers anew. A test
 * then gives the settings, triggers points or reports shown adverts, and reads the counters. To
 * carry counts into a later launch, it runs the quit hooks, moves the device date and launches
 * again. No network fills a request here, so UnfilledRequests() is the sign that an advert was
 * asked for.
 */
#include <gtest/gtest.h>

#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/KorvaneDaysCounterForAdvertising.h"
#include "services/ads/KorvaneInterstitialsManager.h"
#include "services/store/KorvaneInAppManager.h"

#include "data/DateTimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneSessionsManager.h"
#include "tests/support/data/SimulatedProcessFixture.h"

#include "engine/math/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

using TriggerPoint = KorvaneInterstitialsManager::TriggerPoint;
using VideoType = KorvaneDaysCounterForAdvertising::VideoType;
// A day in clock ticks: 24 * 3600 = 86400 seconds times the ticks in one. The LL makes the product
// 64 bits wide from its first factor on.
constexpr std::int64_t kDay = 24LL * 3600 * UtcDate::kTicksPerSecond;

// One launch: the trusted clock and the sessions manager, then the advertising managers, as the main scene
// builds them.
struct AppRun {
    engine::World world;
    // These pointers are borrowed from world, which owns the components. They end with the run, so
    // nothing taken from one Launch() may be used after the next.
    KorvaneSessionsManager* sessions = nullptr;
    KorvaneDaysCounterForAdvertising* days = nullptr;
    KorvaneInterstitialsManager* interstitials = nullptr;
    KorvaneCoinsService* videos = nullptr;
    KorvaneInAppManager* store = nullptr;
};

// Launches in a row on one preference file, the device date in the test's hands.
class AdvertisingPolicyTest : public SimulatedProcessFixture {
protected:
    AdvertisingPolicyTest() : SimulatedProcessFixture("korvane-adpolicy-") {}
    ~AdvertisingPolicyTest() override { run.reset(); }

    AppRun& Launch() {
        // The old world goes first, while the state it was built on is still in place. Resetting
        // the application and reopening the file before that would let the old components'
        // teardown touch the new launch.
        run.reset();
        engine::Application::Reset();
        engine::Preferences::Default().Open(file);
        EncryptedPlayerPrefs::UseStore(nullptr);
        run = std::make_unique<AppRun>();
        run->world.GetTime().UseManualSource();
        engine::Object& managers = run->world.CreateObject("KorvaneSessionsManager");
        managers.AddComponent<DateTimeManager>();
        run->sessions = &managers.AddComponent<KorvaneSessionsManager>();
        run->store = &run->world.CreateObject("Store").AddComponent<KorvaneInAppManager>();
        engine::Object& ads = run->world.CreateObject("KorvaneAds");
        run->days = &ads.AddComponent<KorvaneDaysCounterForAdvertising>();
        run->interstitials = &ads.AddComponent<KorvaneInterstitialsManager>();
        run->videos = &ads.AddComponent<KorvaneCoinsService>();
        run->world.Step(0.0);  // the session begins: no network, the device date at once
        return *run;
    }

    // The game data's section: enabled, no sessions to skip, the given limits, the given points.
    static void Configure(KorvaneInterstitialsManager& manager, std::int32_t perSession, std::int32_t perDay,
                          std::initializer_list<const char*> points, std::int32_t sessionsToSkip = 0) {
        // The order is that of the game data: numbers, then points, then the call that closes the
        // section. Without that last call the manager asks for no advert, as the "settings not
        // parsed" case further down shows.
        manager.SetConfigParameters(true, sessionsToSkip, perSession, perDay);
        for (const char* id : points) {
            manager.SetTriggerPointEnabled(id, true);
        }
        manager.OnConfigParametersParsed();
    }

    std::unique_ptr<AppRun> run;
};

TEST_F(AdvertisingPolicyTest, TheTriggerPointIsChosenFromAUniformStartWalkingOnToAnEnabledOne) {
    struct Case {
        std::initializer_list<const char*> enabled;
        std::array<int, 3> expectedThirds;  // MissionCompleted, BackToMainScreen, LevelUp, in thirds
    };
    // The start is one of three points with equal chance, and a disabled one passes its share to
    // the next enabled one. With the first and last enabled, a start on BackToMainScreen walks on
    // to LevelUp, which gives 1, 0 and 2 thirds. The capitals in "LevelUp" show that the ids are
    // matched whatever their case.
    const Case cases[] = {
        {{"missioncompleted", "levelup"}, {1, 0, 2}},
        {{"LevelUp"}, {0, 0, 3}},
        {{"backtomainscreen", "levelup"}, {0, 2, 1}},
        {{"missioncompleted", "backtomainscreen", "levelup"}, {1, 1, 1}},
    };
    Launch();
    constexpr int kSeeds = 3000;
    for (const Case& c : cases) {
        std::array<int, 3> chosen{};
        for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
            // Seeded before the manager is built and configured, so its draw depends on the seed
            // alone and the counts are the same in each run.
            engine::Random::Seed(seed);
            engine::Object& object = run->world.CreateObject("Policy");
            auto& manager = object.AddComponent<KorvaneInterstitialsManager>();
            Configure(manager, 5, 5, c.enabled);
            const std::int32_t point = manager.ChosenTriggerPoint();
            ASSERT_TRUE(point == 1 || point == 2 || point == 4) << point;
            // The points have the values 1, 2 and 4, which are mapped here to the slots 0, 1 and 2
            // of the array.
            ++chosen[point == 1 ? 0 : point == 2 ? 1 : 2];
            // Destroyed at once, so that the 3000 managers of each case do not pile up in the
            // world.
            run->world.DestroyImmediate(object);
        }
        for (int i = 0; i < 3; ++i) {
            // One third of 3000 seeds is 1000, and the tolerance is 3000 / 20 = 150, so a share of
            // one third passes from 850 to 1150. Chance alone strays by about 26, so a miss points
            // to a changed rule and not to bad luck.
            EXPECT_NEAR(chosen[static_cast<std::size_t>(i)], c.expectedThirds[static_cast<std::size_t>(i)] * kSeeds / 3,
                        kSeeds / 20)
                << "point " << i;
        }
    }

    // An unknown id enables nothing. With no point enabled the choice is 0, so the walk has to end
    // instead of looking for an enabled point for ever.
    auto& none = run->world.CreateObject("None").AddComponent<KorvaneInterstitialsManager>();
    Configure(none, 5, 5, {"nosuchpoint"});
    EXPECT_EQ(none.EnabledTriggerPoints(), 0);
    EXPECT_EQ(none.ChosenTriggerPoint(), 0);
}

TEST_F(AdvertisingPolicyTest, OnlyTheChosenPointWithinTheLimitsAsksForAnAdvert) {
    struct Case {
        const char* name;
        std::int32_t perSession;
        std::int32_t perDay;
        std::int32_t sessionsToSkip;
        bool purchaser;
        bool parsed;
        bool asks;
    };
    // The first row is the one that asks. Each other row changes a single condition from it, so a
    // failure names the condition that no longer holds the advert back.
    const Case cases[] = {
        {"within the limits", 5, 5, 0, false, true, true},
        {"no advert per session", 0, 5, 0, false, true, false},
        {"no advert per day", 5, 0, 0, false, true, false},
        {"sessions still to skip", 5, 5, 2, false, true, false},
        {"a purchaser", 5, 5, 0, true, true, false},
        {"settings not parsed", 5, 5, 0, false, false, false},
    };
    AppRun& app = Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives the cases, so it is set on each pass. Otherwise the purchaser's row
        // would carry over into the one after it.
        app.store->userIsPurchaser = c.purchaser;
        engine::Object& object = app.world.CreateObject("Policy");
        auto& manager = object.AddComponent<KorvaneInterstitialsManager>();
        manager.SetConfigParameters(true, c.sessionsToSkip, c.perSession, c.perDay);
        manager.SetTriggerPointEnabled("levelup", true);
        if (c.parsed) {
            manager.OnConfigParametersParsed();
        }
        manager.TriggerInterstitial(TriggerPoint::MissionCompleted);  // never the chosen one
        EXPECT_EQ(manager.UnfilledRequests(), 0);
        manager.TriggerInterstitial(TriggerPoint::LevelUp);
        EXPECT_EQ(manager.UnfilledRequests(), c.asks ? 1 : 0);
        app.world.DestroyImmediate(object);
    }
}

TEST_F(AdvertisingPolicyTest, TheSessionAndDayLimitsHoldAcrossARestartAndResetOnANewDay) {
    AppRun& first = Launch();
    EXPECT_EQ(first.days->ElapsedDaysAtToday(), 0);  // the first run stores day 0 over the default
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("elapsed_days_at_today", -99), 0);
    Configure(*first.interstitials, 1, 2, {"missioncompleted"});
    // The dismissal counts the advert, even without a trigger before it. It uses up the session's
    // limit of one and is the first of the day's two.
    first.interstitials->OnInterstitialDismissed();
    EXPECT_EQ(first.interstitials->InterstitialsInSessionCounter(), 1);
    first.interstitials->TriggerInterstitial(TriggerPoint::MissionCompleted);
    EXPECT_EQ(first.interstitials->UnfilledRequests(), 0);  // one per session
    first.days->OnVideoAdShown(VideoType::Booster);
    first.days->OnVideoAdShown(VideoType::FreeCoins);
    // Launch() only drops the old world, so the end of the process is signalled here, before the
    // next run reads the file.
    engine::Application::RunQuitHooks(first.world);

    deviceNow += 3600LL * UtcDate::kTicksPerSecond;  // the same day
    AppRun& second = Launch();
    Configure(*second.interstitials, 1, 2, {"missioncompleted"});
    EXPECT_EQ(second.interstitials->InterstitialsInSessionCounter(), 0);  // a new session
    EXPECT_EQ(second.days->InterstitialsShownToday(), 1);
    // The booster video and the free coins video both count for the day, while the booster's own
    // counter takes only the first: 2 and 1.
    EXPECT_EQ(second.days->VideosShownToday(), 2);
    EXPECT_EQ(second.days->BoosterVideosShownToday(), 1);
    // The key is checked letter for letter, since another spelling would not find the counts
    // already saved. The default of -99 shows up a missing key.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("videos_shown_stoday", -99), 2);
    second.interstitials->TriggerInterstitial(TriggerPoint::MissionCompleted);
    EXPECT_EQ(second.interstitials->UnfilledRequests(), 1);
    second.interstitials->OnInterstitialDismissed();
    // One advert from the first session and one from this one make the day's limit of 2.
    EXPECT_TRUE(second.interstitials->ReachedMaxPerDay());
    engine::Application::RunQuitHooks(second.world);

    deviceNow += 2 * kDay;
    AppRun& third = Launch();
    Configure(*third.interstitials, 1, 2, {"missioncompleted"});
    // The days are counted from the first launch, not from the last one. The new number differs
    // from the stored one, and that sets the day's counters back to 0.
    EXPECT_EQ(third.days->ElapsedDaysAtToday(), 2);
    EXPECT_EQ(third.days->InterstitialsShownToday(), 0);
    EXPECT_EQ(third.days->VideosShownToday(), 0);
    EXPECT_EQ(third.days->BoosterVideosShownToday(), 0);
    EXPECT_FALSE(third.interstitials->ReachedMaxPerDay());
    third.interstitials->TriggerInterstitial(TriggerPoint::MissionCompleted);
    EXPECT_EQ(third.interstitials->UnfilledRequests(), 1);
}

TEST_F(AdvertisingPolicyTest, TheRacePageForbidsAdvertsWhateverItsCase) {
    AppRun& app = Launch();
    for (const char* page : {"IngamePage", "ingamepage", "INGAMEPAGE"}) {
        EXPECT_FALSE(app.interstitials->DoesPagePermitInterstitial(page)) << page;
    }
    EXPECT_TRUE(app.interstitials->DoesPagePermitInterstitial("StartPage"));
    EXPECT_FALSE(app.interstitials->DoesCurrentPagePermitInterstitials());  // no screens: no advert
}

TEST_F(AdvertisingPolicyTest, TheVideoServiceAnswersItsLimitsAndOffersNoVideoHere) {
    AppRun& app = Launch();
    KorvaneCoinsService& videos = *app.videos;
    // In order after the flag: 100 coins for a video, 2 videos a day, and 1 a day for each of the
    // single kinds.
    videos.SetConfigParameters(true, 100, 2, 1, 1, 1);
    // Both places in the text are replaced, not just the first, and the punctuation after the
    // symbol stays.
    EXPECT_EQ(videos.ReplaceCoinsSymbolWithValue("Get $coins$ coins, $coins$!"), "Get 100 coins, 100!");
    EXPECT_EQ(videos.ReplaceCoinsSymbolWithValue("no symbol"), "no symbol");
    EXPECT_FALSE(videos.IsVideoAdAvailable());
    EXPECT_FALSE(videos.IsFreeSaveMeVideoAvailable());
    for (int i = 0; i < 3; ++i) {
        app.days->OnVideoAdShown(VideoType::FreeFuel);
    }
    // The remainder is not held at zero: a limit of 2 with 3 videos shown gives -1.
    EXPECT_EQ(videos.TodaysRemainingVideos(), -1);
    EXPECT_TRUE(videos.Videos_ReachedMaxPerDay());
    EXPECT_TRUE(videos.FreeFuelVideos_ReachedMaxPerDay());
    // The three videos were all for fuel, so the booster's own limit is untouched although the
    // day's total is used up.
    EXPECT_FALSE(videos.BoosterVideos_ReachedMaxPerDay());

    int told = 0;
    videos.WatchVideoForCallback([&told](bool) { ++told; });
    // The first reward uses up the callback, and the second finds none, so the caller is told
    // once.
    videos.onCoinsServiceReward("");
    videos.onCoinsServiceReward("");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(videos.HasRewardCallback());

    // Free coins: no video exists here, so the request ends at once and pays nothing.
    const std::int32_t before = app.days->VideosShownToday();
    videos.OnFreeCoinsSelected();
    EXPECT_FALSE(videos.HasRewardCallback());
    EXPECT_EQ(app.days->VideosShownToday(), before);
}

}  // namespace
