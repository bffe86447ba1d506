/*
 * Grants experience to the player record and then runs the level bar's fill, checking what the bar
 * shows against what the record already holds. The grant changes the record at once, while the
 * shown level and experience catch up as frames pass, so the tests grant first and start the fill
 * afterwards. A level-up pauses the fill until it is resumed through the root. A second,
 * parameterized fixture builds its own game data to check the highest level.
 */
#include "tests/support/TestNames.h"
#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/UILevelBar.h"

#include "ui/framework/UINineSlice.h"

#include "data/PlayerPersistentData.h"

#include "engine/scene/Object.h"

namespace {

class UILevelBarTest : public racetest::RewardTestWorld {
protected:
    UILevelBarTest() {
        ShowLevelBar();
        Frames(1);
    }
    PlayerPersistentData& Record() { return PlayerPersistentData::Instance(); }
    bool GreenShown() { return Chrome("TopLeftObjects/LevelBar/Bar/bar_green_bg").ActiveSelf(); }
};

// The gain splits into 1000 to complete level 1, 10000 for the whole of level 2 and 1000 left over
// in level 3, so two level-ups must show on the way.
TEST_F(UILevelBarTest, AGainAcrossTwoLevelsShowsEachLevelUpByWhatItMissesAndLeavesTheRecordAlone) {
    // Level 1 needs 5000, level 2 10000: 4000 + 12000 ends at level 3 with 1000 of 12000.
    Record().SetExperience(4000);
    Record().GrantEarnings(0, 12000);
    ASSERT_EQ(Record().Level(), 3);
    ASSERT_EQ(Record().Experience(), 1000);
    std::vector<std::pair<int, int>> steps;  // shown level and experience at each level step
    int lastLevel = Record().ShownLevel();
    // The record is already at level 3 here; the shown level has to lag behind, or the fill would
    // have nothing to count through.
    EXPECT_EQ(lastLevel, 1);
    LevelBar().UpdateExperienceBarAnimated(0.0f, 12000, 2.0f * LevelBar().TotalBarWidth());
    int held = 0;
    // The frame limit keeps a bar that never finishes from hanging the test; the check after the
    // loop that the animation has ended then fails.
    for (int i = 0; i < 3000 && LevelBar().StartedAnimation(); ++i) {
        Frames(1);
        if (Record().ShownLevel() != lastLevel) {
            lastLevel = Record().ShownLevel();
            steps.emplace_back(Record().ShownLevel(), Record().ShownExperience());
        }
        if (LevelBar().AnimationPaused()) {  // the level-up popup holds the fill until it is collected
            ++held;
            // Ten frames pass under the pause to prove that the level holds still. Without the
            // resume that follows, the fill would stay held until the loop's limit.
            Frames(10);
            EXPECT_EQ(Record().ShownLevel(), lastLevel);
            root->PauseExperienceBarAnimation(false);
        }
        EXPECT_EQ(Record().Level(), 3) << "the bar only shows what was granted";
        EXPECT_EQ(Record().Experience(), 1000);
    }
    EXPECT_EQ(held, 2);
    EXPECT_FALSE(LevelBar().StartedAnimation());
    const std::vector<std::pair<int, int>> expected = {{2, 0}, {3, 0}};
    EXPECT_EQ(steps, expected);  // each step shows exactly what completes the level
    EXPECT_EQ(Record().ShownLevel(), 3);
    EXPECT_EQ(Record().ShownExperience(), 1000);
    // 1000 of 12000 is a twelfth of the full width.
    EXPECT_NEAR(LevelBar().FillWidth(), LevelBar().TotalBarWidth() * 1000.0f / 12000.0f, 1e-4f);
    EXPECT_EQ(TextAt(Chrome("TopLeftObjects/LevelBar"), "tfLevelValue"), "3");
    EXPECT_EQ(TextAt(Chrome("TopLeftObjects/LevelBar"), "tfCompleteLevel"), "1,000/12,000");
}

// 1000 + 4000 is exactly the 5000 that level 1 needs, so nothing is left over to show in level 2.
TEST_F(UILevelBarTest, AGainEndingExactlyAtTheEndShowsTheLevelUpOnlyWhenTheFillEnds) {
    Record().SetExperience(1000);
    Record().GrantEarnings(0, 4000);
    LevelBar().UpdateExperienceBarAnimated(0.0f, 4000, 2.0f * LevelBar().TotalBarWidth());
    int frames = 0;
    while (LevelBar().StartedAnimation() && frames < 3000) {
        // Checked before each frame, so the frame that ends the fill and raises the level is not
        // held to level 1.
        EXPECT_EQ(Record().ShownLevel(), 1) << "the strict test lets no level-up show inside the fill";
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Record().ShownLevel(), 2);
    EXPECT_EQ(Record().ShownExperience(), 0);
    EXPECT_TRUE(LevelBar().AnimationPaused()) << "the level-up popup holds the bar";
}

// A fill asked for more than was granted (a second fill of the same experience) shows no more than the record.
TEST_F(UILevelBarTest, AFillNeverShowsMoreThanTheRecordHolds) {
    Record().GrantEarnings(0, 800);
    LevelBar().UpdateExperienceBarAnimated(0.0f, 800, LevelBar().TotalBarWidth());
    ASSERT_TRUE(FramesUntil([&] { return !LevelBar().StartedAnimation(); }));
    LevelBar().UpdateExperienceBarAnimated(0.0f, 800, LevelBar().TotalBarWidth());
    ASSERT_TRUE(FramesUntil([&] { return !LevelBar().StartedAnimation(); }));
    // The second fill asks for 800 again without a grant; adding it blindly would show 1600.
    EXPECT_EQ(Record().Experience(), 800);
    EXPECT_EQ(Record().ShownExperience(), 800);
    EXPECT_EQ(TextAt(Chrome("TopLeftObjects/LevelBar"), "tfCompleteLevel"), "800/5,000");
}

TEST_F(UILevelBarTest, TheGreenFillShowsOnlyWithExperienceAndAtOnceForTheFirstGain) {
    ASSERT_EQ(Record().Experience(), 0);
    EXPECT_FALSE(GreenShown());
    Record().GrantEarnings(0, 500);
    LevelBar().UpdateExperienceBarAnimated(0.0f, 500, LevelBar().TotalBarWidth());
    // No frame has run since the call, so the green part must be switched on by the call itself.
    EXPECT_TRUE(GreenShown());
    ASSERT_TRUE(FramesUntil([&] { return !LevelBar().StartedAnimation(); }));
    EXPECT_EQ(Record().ShownExperience(), 500);
    EXPECT_TRUE(GreenShown());
}

// With a delay the experience used to be stored and then dropped when the delay ran out.
TEST_F(UILevelBarTest, ADelayedGainStartsFillingWhenItsDelayHasRunOut) {
    Record().GrantEarnings(0, 2000);
    LevelBar().UpdateExperienceBarAnimated(0.5f, 2000, 2.0f * LevelBar().TotalBarWidth());
    Frames(20);  // a third of a second
    EXPECT_FALSE(LevelBar().StartedAnimation());
    EXPECT_EQ(Record().ShownExperience(), 0);
    ASSERT_TRUE(FramesUntil([&] { return LevelBar().StartedAnimation(); }, 60));
    ASSERT_TRUE(FramesUntil([&] { return !LevelBar().StartedAnimation(); }));
    EXPECT_EQ(Record().ShownExperience(), 2000);
}

TEST_F(UILevelBarTest, StoppingShowsTheRestOnceAndAPauseHoldsTheFill) {
    Record().GrantEarnings(0, 3000);
    // The third argument is far smaller than in the other tests, so that the fill is still under
    // way when it is paused five frames later.
    LevelBar().UpdateExperienceBarAnimated(0.0f, 3000, 0.05f * LevelBar().TotalBarWidth());
    Frames(5);
    LevelBar().PauseExperienceLevelAnimation();
    const float held = LevelBar().FillWidth();
    Frames(30);
    EXPECT_FLOAT_EQ(LevelBar().FillWidth(), held);
    LevelBar().ResumeExperienceLevelAnimation();
    LevelBar().StopExperienceLevelAnimation();
    // Stopping jumps to the full 3000 rather than leaving the part filled so far.
    EXPECT_EQ(Record().ShownExperience(), 3000);
    LevelBar().StopExperienceLevelAnimation();  // nothing runs now
    // Neither a second stop nor a gain of zero may change the total already shown.
    LevelBar().UpdateExperienceBarImmediatly(0);
    EXPECT_EQ(Record().ShownExperience(), 3000);
    EXPECT_EQ(Record().Experience(), 3000);
}

// The highest level stops the bar; a game data without one (-1) used to stop it at every level.
struct HighestLevelCase {
    const char* maxLevel;  // "" for no value in the game data
    int level;
    // Whether the grant is expected to count, for the record and for the bar alike.
    bool adds;
};

// Separate from the fixture above because the highest level is part of the game data, which the
// base class takes in its constructor.
class UILevelBarHighestLevel : public racetest::RewardTestWorld, public ::testing::WithParamInterface<HighestLevelCase> {
protected:
    UILevelBarHighestLevel() : racetest::RewardTestWorld(GameDataWith(GetParam().maxLevel)) {}
    // Static because it runs while the base class's argument is being built, before this object
    // exists.
    static std::string GameDataWith(const char* maxLevel) {
        std::string xml = RewardGameData();
        // Must match the text in RewardGameData() character for character: if it is not found,
        // replace throws std::out_of_range.
        const std::string tag = "<max_player_level value=\"35\"/>";
        // An empty string removes the whole element, while "-1" stays in the data as a value.
        xml.replace(xml.find(tag), tag.size(),
                    *maxLevel != '\0' ? std::string("<max_player_level value=\"") + maxLevel + "\"/>" : std::string());
        return xml;
    }
};

TEST_P(UILevelBarHighestLevel, AddsExperienceBelowTheHighestLevelOnly) {
    ShowLevelBar();
    Frames(1);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // The level is set before the grant because it decides whether the grant counts.
    record.SetLevel(GetParam().level);
    record.GrantEarnings(0, 700);
    EXPECT_EQ(record.Experience(), GetParam().adds ? 700 : 0);
    LevelBar().UpdateExperienceBarImmediatly(700);
    EXPECT_EQ(record.ShownExperience(), GetParam().adds ? 700 : 0);
}

// Levels 9 and 10 sit on either side of a limit of 10. Level 60 without a limit lies above the 35
// of the unchanged data, so that value must not linger as a default.
INSTANTIATE_TEST_SUITE_P(Levels, UILevelBarHighestLevel,
                         ::testing::Values(HighestLevelCase{"10", 9, true}, HighestLevelCase{"10", 10, false},
                                           HighestLevelCase{"", 1, true}, HighestLevelCase{"", 60, true},
                                           HighestLevelCase{"-1", 40, true}),
                         [](const ::testing::TestParamInfo<HighestLevelCase>& info) {
                             // Test names must be unique and made of plain name characters, so the
                             // limit goes through TestNamePart, which matters for "-1". The first
                             // case ends in Highest10AtLevel9, the fourth in NoHighestAtLevel60.
                             const std::string max = *info.param.maxLevel != '\0'
                                                         ? "Highest" + TestNamePart(info.param.maxLevel)
                                                         : std::string("NoHighest");
                             return max + "AtLevel" + std::to_string(info.param.level);
                         });

}  // namespace
