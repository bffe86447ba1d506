#include "tests/race/RaceTestWorld.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

class UISharedDataTest : public RaceTestWorld {
protected:
    UISharedDataTest() {
        shared->scoreForMeter = 10;
        shared->maxSlipstreamMultiplier = 3;
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
    }
    /// The car at `metres`, and the display's frame step.
    void DriveTo(float metres) {
        fakeCar->distance = metres;
        shared->UpdateSharedData();
    }
};

TEST_F(UISharedDataTest, NothingIsScoredWithoutASlipstream) {
    DriveTo(500.0f);
    EXPECT_EQ(shared->InterfaceDistanceScore(), 0);
    EXPECT_EQ(shared->InterfaceDistance(), 333);
}

TEST_F(UISharedDataTest, EachMetreScoresOnceAtTheComboAndLaneOfItsFrame) {
    shared->IncreaseScoreMultiplier();
    shared->IncreaseScoreMultiplier();
    shared->IncreaseScoreMultiplier();
    shared->IncreaseScoreMultiplier();  // the cap is 3
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 3);
    EXPECT_EQ(gameplay->MaxRunCombo(), 3);
    shared->IncreaseWrongDirectionMultiplier();
    DriveTo(4.3f);  // metre marks 1 to 4 crossed in one frame
    EXPECT_EQ(shared->InterfaceDistanceScore(), 4 * 3 * 10 * 2);
    DriveTo(4.9f);  // no new mark
    EXPECT_EQ(shared->InterfaceDistanceScore(), 4 * 3 * 10 * 2);
    shared->ResetWrongDirectionMultiplier();
    DriveTo(6.0f);  // marks 5 and 6
    EXPECT_EQ(shared->InterfaceDistanceScore(), 240 + 2 * 3 * 10);
    EXPECT_EQ(levelRecorder->Count("OnReachCombo:3"), 2);
}

TEST_F(UISharedDataTest, DisplayedDistanceIsTwoThirdsAndTheCheckpointDistanceNeverNegative) {
    shared->SetMaxCheckpointDistance(900);
    DriveTo(1000.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 666);
    EXPECT_EQ(shared->CheckpointDistance(), 0);
    shared->SetMaxCheckpointDistance(1200);
    DriveTo(1001.5f);
    EXPECT_EQ(shared->CheckpointDistance(), 199);
}

TEST_F(UISharedDataTest, NoUpdateWhileTheCountdownStopsUnlessTheCarCoasts) {
    gameplay->OnGameover();
    DriveTo(300.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 0);
    fakeCar->stopping = true;
    DriveTo(300.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 200);
}

TEST(UISharedDataCombo, ComboCoinsFollowThePowerAndNeverFeedANaN) {
    const std::vector<std::tuple<float, float, float, int, int>> cases = {
        {1.0f, 1.0f, 2.0f, 1, 1},  {1.0f, 1.0f, 2.0f, 2, 4}, {1.0f, 1.0f, 2.0f, 4, 16},
        {4.0f, 2.0f, 1.1f, 1, 5},  // 4^1.1 = 4.59
        {1.5f, 1.0f, 1.0f, 2, 2},  // 2.5 rounds half to even
        {-3.0f, 1.0f, 1.5f, 1, 0}, // a negative base has no real power: nothing is paid
    };
    for (const auto& [base, step, exponent, combo, coins] : cases) {
        EXPECT_EQ(UISharedData::ComboCoins(base, step, exponent, combo), coins) << base << " " << exponent;
    }
}

}  // namespace
