#include "tests/race/RaceTestWorld.h"

#include "race/detail/GameplayScoring.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using race::detail::GameplayScoring;

// The race as it runs with no in-race page: nothing shows the run, and the race must still score and pay.
class ScoringWithoutThePageTest : public RaceTestWorld {
protected:
    ScoringWithoutThePageTest() {
        shared->scoreForMeter = 10;
        shared->maxSlipstreamMultiplier = 10;
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
    }
};

TEST_F(ScoringWithoutThePageTest, TheRaceStepsDistanceAndScoreEachFrame) {
    struct Frame {
        float metres;
        int combosBefore;  // completed slipstreams before the frame
        bool oncoming;     // the car is on a lane of oncoming traffic
        std::int32_t shown;
        std::int32_t score;
    };
    // Metres 1..30 at combo 0, then 31..40 at combo 2, then 41..45 at combo 3 on an oncoming lane.
    const std::vector<Frame> frames = {
        {30.5f, 0, false, 20, 0},
        {40.2f, 2, false, 26, 10 * 2 * 10},
        {45.0f, 1, true, 30, 200 + 5 * 3 * 10 * 2},
    };
    for (const Frame& frame : frames) {
        for (int i = 0; i < frame.combosBefore; ++i) {
            shared->IncreaseScoreMultiplier();
        }
        if (frame.oncoming) {
            shared->IncreaseWrongDirectionMultiplier();
        }
        fakeCar->distance = frame.metres;
        world.Step(1.0f / 60.0f);  // the race's own frame: nobody calls the shared data's step
        EXPECT_EQ(shared->InterfaceDistance(), frame.shown) << frame.metres;
        EXPECT_EQ(shared->InterfaceDistanceScore(), frame.score) << frame.metres;
    }
}

TEST_F(ScoringWithoutThePageTest, CoinsAreCreditedByTheRace) {
    struct Case {
        std::string what;
        bool doubleCoins;
        std::function<void(KorvaneGameplay&, UISharedData&)> act;
        std::int32_t coins;
        std::int32_t policeCoins;
    };
    const std::vector<Case> cases = {
        {"one combo step pays base 1", false, [](KorvaneGameplay&, UISharedData& s) { s.IncreaseScoreMultiplier(); }, 1, 0},
        {"combo steps 1 to 3 pay 1 + 4 + 9, doubled", true,
         [](KorvaneGameplay&, UISharedData& s) {
             for (int i = 0; i < 3; ++i) {
                 s.IncreaseScoreMultiplier();
             }
         },
         28, 0},
        {"a collision's coins by the money multiplier", true,
         [](KorvaneGameplay& g, UISharedData&) { EXPECT_EQ(g.CreditCoinsForCollision({}, 7, false), 14); }, 14, 0},
        {"the police bounty is not multiplied", true, [](KorvaneGameplay& g, UISharedData&) { g.CreditPoliceBounty(); }, 100, 100},
    };
    for (const Case& c : cases) {
        gameplay->OnInitGameplayTime();  // a fresh run: money multiplier 1, coins 0
        gameplay->SetCoinsCollected(0);
        shared->ResetScoreMultiplier();
        const std::int32_t policeBefore = spawner->RunCounters().policeCoins;
        if (c.doubleCoins) {
            gameplay->OnEquipBooster(KorvaneGameplay::BoosterType::DoubleCoins);
        }
        c.act(*gameplay, *shared);
        EXPECT_EQ(gameplay->CoinsCollected(), c.coins) << c.what;
        EXPECT_EQ(spawner->RunCounters().policeCoins - policeBefore, c.policeCoins) << c.what;
    }
}

TEST(GameplayScoring, ComboCoinsFollowThePowerAndNeverFeedANaN) {
    const std::vector<std::tuple<float, float, float, int, int>> cases = {
        {1.0f, 1.0f, 2.0f, 1, 1},  {1.0f, 1.0f, 2.0f, 2, 4}, {1.0f, 1.0f, 2.0f, 4, 16},
        {4.0f, 2.0f, 1.1f, 1, 5},  // 4^1.1 = 4.59
        {1.5f, 1.0f, 1.0f, 2, 2},  // 2.5 rounds half to even
        {-3.0f, 1.0f, 1.5f, 1, 0}, // a negative base has no real power: nothing is paid
    };
    for (const auto& [base, step, exponent, combo, coins] : cases) {
        EXPECT_EQ(GameplayScoring::ComboCoins(base, step, exponent, combo), coins) << base << " " << exponent;
    }
}

}  // namespace
