/*
 * Follows a video request from the router through the glue to an ad network, and the network's
 * answer back to the caller's callback, with the reward paid on the way. The fixture puts the
 * coins service, the router and the glue on one object. Most tests then swap in a scripted network
 * and raise its events by hand through the listener it was given. The rule behind them is that a
 * waiting caller hears one answer and no more, whether the video is watched, closed early, fails,
 * is overtaken by a later request or loses its glue.
 */
#include <gtest/gtest.h>

#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/MyAdivery.h"
#include "services/ads/myAddManager.h"

#include "core/TimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "tests/support/TestFolder.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = MyAdivery::VideoKind;

// An ad network in the test's hands: it loads nothing by itself, and the test raises its events.
class ScriptedAdNetwork final : public AdNetwork {
public:
    // Kept outside the network because the glue takes ownership of that. The test can still set
    // loaded, read what was shown and reach the listener.
    struct Script {
        bool loaded = false;
        std::vector<std::string> shown;
        Listener* listener = nullptr;
    };
    explicit ScriptedAdNetwork(Script& script) : script(&script) {}
    void SetListener(Listener* listener) override { script->listener = listener; }
    void PrepareInterstitial(std::string_view /*placementId*/) override {}
    void PrepareRewarded(std::string_view /*placementId*/) override {}
    // One flag answers for all placements, so interstitials and rewarded videos are ready or not
    // ready together.
    [[nodiscard]] bool IsLoaded(std::string_view /*placementId*/) const override { return script->loaded; }
    // Only notes the request. The video stays open, as far as the glue knows, until the test
    // raises a close or an error.
    void Show(std::string_view placementId) override { script->shown.emplace_back(placementId); }

private:
    Script* script;
};

// One outcome callback's record: how often it was told and what.
struct Told {
    // A list and not a single flag, so that a second answer is seen even when it equals the first.
    std::vector<bool> answers;
    MyAdivery::Outcome Callback() {
        // The callback holds a pointer to this record, so the record must live until the request
        // has been answered.
        return [this](bool rewarded) { answers.push_back(rewarded); };
    }
};

class MyAdiveryTest : public ::testing::Test {
protected:
    MyAdiveryTest()
        : dir(TestFolder("korvane-ads-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        EncryptedPlayerPrefs::UseStore(store.get());
        // Dropped after the folder and the store are set, so the player's data is built anew from
        // this test's folder and not taken over from an earlier test.
        PlayerPersistentData::ResetInstance();
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        fuel = &world.CreateObject("KorvaneFuelManager").AddComponent<KorvaneFuelManager>();
        engine::Object& ads = world.CreateObject("KorvaneAds");
        coins = &ads.AddComponent<KorvaneCoinsService>();
        router = &ads.AddComponent<myAddManager>();
        glue = &ads.AddComponent<MyAdivery>();
        coins->SetConfigParameters(true, 150, 5, 3, 3, 3);
        world.Step();
    }
    ~MyAdiveryTest() override {
        PlayerPersistentData::ResetInstance();
        // The store is destroyed after this body, so the preferences must let go of it here.
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    void UseScriptedNetwork() { glue->SetNetwork(std::make_unique<ScriptedAdNetwork>(script)); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    engine::World world;
    KorvaneFuelManager* fuel = nullptr;
    KorvaneCoinsService* coins = nullptr;
    myAddManager* router = nullptr;
    MyAdivery* glue = nullptr;
    ScriptedAdNetwork::Script script;
};

TEST_F(MyAdiveryTest, TheContinueVideoOnThisDesktopGivesBackItsPauseAtOnceAndGrantsNothing) {
    XOL::Core::TimeSource& master = TimeManager::Master();
    master.Pause();  // someone else's pause, which must outlast the video's
    const float coinsBefore = PlayerPersistentData::Instance().Coins();
    engine::LogCapture log;

    Told told;
    // Pauses are counted: with two held, the Resume() in the callback gives back one and the clock
    // stays paused until the other is returned at the end of the test.
    master.Pause();
    faces::Face<faces::IKorvaneCoinsService>::Get().ShowVideoForSave([&told, &master](bool watched) {
        master.Resume();
        told.answers.push_back(watched);
    });

    // Checked straight after the call, with no step of the world between: on the network the glue
    // starts with, the answer comes before ShowVideoForSave returns.
    EXPECT_EQ(told.answers, std::vector<bool>{false});
    EXPECT_TRUE(master.IsPaused());  // the other pause still holds
    master.Resume();
    EXPECT_FALSE(master.IsPaused());
    EXPECT_FALSE(glue->HasPendingOutcome());
    EXPECT_FALSE(glue->MustShowVideo());
    EXPECT_EQ(glue->DesignEvents().back(), "Adivery:Rewarded:Error");
    EXPECT_TRUE(log.Has("placement:  error: no fill"));
    EXPECT_EQ(PlayerPersistentData::Instance().Coins(), coinsBefore);
}

TEST_F(MyAdiveryTest, EachKindPaysItsRewardOnceWhenTheVideoIsWatched) {
    UseScriptedNetwork();
    script.loaded = true;
    PlayerPersistentData& player = PlayerPersistentData::Instance();

    struct Case {
        const char* name;
        // A call through a member pointer takes no default arguments, so the callback is passed
        // for each kind, even for the one that can be called without it.
        void (myAddManager::*request)(MyAdivery::Outcome);
    };
    const float coinsBefore = player.Coins();
    const std::int32_t fuelBefore = fuel->Fuel();
    for (const Case& c : {Case{"coins", &myAddManager::ShowVideoForCoin}, Case{"continue", &myAddManager::ShowVideoForSave},
                          Case{"fuel", &myAddManager::ShowVideoForFuel}, Case{"2x", &myAddManager::ShowVideoFor2X}}) {
        SCOPED_TRACE(c.name);
        Told told;
        (router->*c.request)(told.Callback());
        // Stops the test here if the glue did not register itself, before the pointer is used.
        ASSERT_NE(script.listener, nullptr);
        script.listener->OnRewardedClosed("", true);
        script.listener->OnRewardedClosed("", true);  // a repeated close pays nothing more
        EXPECT_EQ(told.answers, std::vector<bool>{true});
    }
    EXPECT_EQ(player.Coins(), coinsBefore + 150.0f);  // the game data's coins per video, once
    // Four videos were watched and each was closed twice, yet the fuel rises by 2 once: only the
    // fuel video pays it.
    EXPECT_EQ(fuel->Fuel(), fuelBefore + 2);
    EXPECT_TRUE(router->seenVideoFor2X);
    EXPECT_EQ(script.shown.size(), 4u);
}

TEST_F(MyAdiveryTest, AClosedVideoAnswersOnceAndLeavesOtherPausesAlone) {
    UseScriptedNetwork();
    script.loaded = true;
    XOL::Core::TimeSource& master = TimeManager::Master();
    master.Pause();
    const std::int32_t fuelBefore = fuel->Fuel();

    Told told;
    router->ShowVideoForFuel(told.Callback());
    script.listener->OnRewardedClosed("", false);
    script.listener->OnRewardedClosed("", false);

    EXPECT_EQ(told.answers, std::vector<bool>{false});
    // The pause was taken before the request, so neither showing nor closing the video may give it
    // back.
    EXPECT_TRUE(master.IsPaused());
    EXPECT_EQ(fuel->Fuel(), fuelBefore);
    EXPECT_EQ(std::count(glue->DesignEvents().begin(), glue->DesignEvents().end(), "Adivery:Rewarded:IsRewarded"), 0);
    master.Resume();
}

TEST_F(MyAdiveryTest, ALaterRequestAnswersTheEarlierFirstAndRewardsTheKindAskedLast) {
    UseScriptedNetwork();
    Told first;
    Told second;
    // Nothing is loaded, so the request waits. The glue keeps one waiting caller: the next request
    // answers this one with false and takes its place.
    router->ShowVideoForSave(first.Callback());
    router->ShowVideoForFuel(second.Callback());
    EXPECT_EQ(first.answers, std::vector<bool>{false});
    EXPECT_TRUE(glue->MustShowVideo());

    const std::int32_t fuelBefore = fuel->Fuel();
    script.listener->OnRewardedLoaded("");
    // Two requests were made, but the load shows a single video, for the caller still waiting.
    EXPECT_EQ(script.shown.size(), 1u);
    script.listener->OnRewardedClosed("", true);
    EXPECT_EQ(second.answers, std::vector<bool>{true});
    EXPECT_EQ(first.answers.size(), 1u);
    EXPECT_EQ(fuel->Fuel(), fuelBefore + 2);
}

TEST_F(MyAdiveryTest, AnErrorClearsTheWaitingAdvertsSoThatALateLoadShowsNothing) {
    UseScriptedNetwork();
    Told told;
    router->ShowVideoForCoin(told.Callback());
    router->ShowInterestitial();
    ASSERT_TRUE(glue->MustShowVideo());
    ASSERT_TRUE(glue->MustShowInterestitial());

    // The two kinds of advert wait on separate flags, so each needs its own error to clear it.
    script.listener->OnErrorRewarded("", "timeout");
    script.listener->OnErrorInterstitial("", "timeout");
    EXPECT_EQ(told.answers, std::vector<bool>{false});
    // The caller has already been told no. If the flags were still set, these loads would bring up
    // adverts that nobody waits for.
    script.listener->OnRewardedLoaded("");
    script.listener->OnInterstitialAdLoaded("");
    EXPECT_TRUE(script.shown.empty());
    EXPECT_FALSE(glue->MustShowVideo());
    EXPECT_FALSE(glue->MustShowInterestitial());
}

TEST_F(MyAdiveryTest, AfterADoubleCoinsVideoTheNextInterstitialIsSkippedAndASecondIsRefused) {
    UseScriptedNetwork();
    script.loaded = true;
    router->ShowVideoFor2X();
    script.listener->OnRewardedClosed("", true);
    ASSERT_TRUE(router->seenVideoFor2X);

    Told refused;
    // The flag left by the first video refuses a second one at once, and nothing new reaches the
    // network.
    router->ShowVideoFor2X(refused.Callback());
    EXPECT_EQ(refused.answers, std::vector<bool>{false});
    router->ShowInterestitial();
    EXPECT_EQ(script.shown.size(), 1u);  // only the video
    // The skipped interstitial uses up the flag, so the next one is shown and the list grows from
    // 1 to 2.
    EXPECT_FALSE(router->seenVideoFor2X);
    router->ShowInterestitial();
    EXPECT_EQ(script.shown.size(), 2u);
}

TEST_F(MyAdiveryTest, AGlueThatGoesAnswersTheWaitingCaller) {
    UseScriptedNetwork();
    Told told;
    router->ShowVideoForSave(told.Callback());
    // The object also carries the router and the coins service, so they go with the glue, and the
    // fixture's pointers to them must not be used from here on. That is why the second half builds
    // a router of its own in another world.
    world.DestroyImmediate(glue->GetObject());
    EXPECT_EQ(told.answers, std::vector<bool>{false});

    // Without a glue the router refuses at once.
    engine::World other;
    other.GetTime().UseManualSource();
    auto& lone = other.CreateObject("Router").AddComponent<myAddManager>();
    Told alone;
    lone.ShowVideoForSave(alone.Callback());
    EXPECT_EQ(alone.answers, std::vector<bool>{false});
}

}  // namespace
