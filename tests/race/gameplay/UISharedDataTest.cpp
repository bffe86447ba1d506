/*
 * Checks how the car's distance turns into the shown distance, the distance to the checkpoint and
 * the score. The constructor starts a run; tests then place the car and call the shared data's
 * step through DriveTo, so no world frame is needed. Each step scores the metre marks passed since
 * the one before, at the combo and lane of that moment.
 */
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
    /// The car at `metres`, and the shared data's frame step.
    void DriveTo(float metres) {
        fakeCar->distance = metres;
        shared->UpdateSharedData();
    }
};

TEST_F(UISharedDataTest, NothingIsScoredWithoutASlipstream) {
    DriveTo(500.0f);
    EXPECT_EQ(shared->InterfaceDistanceScore(), 0);
    // Two thirds of 500 is 333.3, and the fraction is dropped.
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
    // The third step reaches combo 3, and the fourth, held at the cap, announces 3 again.
    EXPECT_EQ(levelRecorder->Count("OnReachCombo:3"), 2);
}

TEST_F(UISharedDataTest, DisplayedDistanceIsTwoThirdsAndTheCheckpointDistanceNeverNegative) {
    shared->SetMaxCheckpointDistance(900);
    DriveTo(1000.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 666);
    EXPECT_EQ(shared->CheckpointDistance(), 0);
    shared->SetMaxCheckpointDistance(1200);
    DriveTo(1001.5f);
    // 1200 - 1001.5 leaves 198.5, which is reported as 199.
    EXPECT_EQ(shared->CheckpointDistance(), 199);
}

TEST_F(UISharedDataTest, NoUpdateWhileTheCountdownStopsUnlessTheCarCoasts) {
    gameplay->OnGameover();
    DriveTo(300.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 0);
    fakeCar->stopping = true;
    // The same 300 m now counts, because a coasting car keeps the update going: two thirds is 200.
    DriveTo(300.0f);
    EXPECT_EQ(shared->InterfaceDistance(), 200);
}

}  // namespace
