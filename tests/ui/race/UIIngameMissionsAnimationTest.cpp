#include "tests/ui/race/RewardTestWorld.h"
#include "tests/support/race/ScopedTutorial.h"

#include "ui/race/UIIngameMissionsAnimation.h"

#include "ui/framework/UITextField.h"

#include "data/DriverMission.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneSingleRunMissions.h"

#include "engine/scene/Transform.h"

#include <string>

namespace {

// The pause popup's mission row on a small stand: the race controller's missions (the current location's
// mission exists), the daily bonus manager with a new day's badges raised, and the first row as a scene
// lays it out.
class UIIngameMissionsAnimationTest : public racetest::RewardTestWorld {
protected:
    UIIngameMissionsAnimationTest() {
        engine::Object& race = world.CreateObject("GameplayManagers");
        race.SetTag("GameplayManagers");
        race.AddComponent<KorvaneSingleRunMissions>();
        dailyBonus = &race.AddComponent<KorvaneDailyBonusManager>();
        engine::Object& rows = world.CreateObject("MissionRows");
        engine::Object& row = world.CreateObject("MissionRow", &rows);
        for (const char* field : {"tfDescription", "tfValue", "NewsBadge"}) {
            world.CreateObject(field, &row).AddComponent<UITextField>();
        }
        world.CreateObject("icon_mission_completed", &row);
        row.Find("NewsBadge")->SetActive(false);
        animation = &rows.AddComponent<UIIngameMissionsAnimation>();
        animation->missionRef = row.GetHandle();
        Frames(2);
        dailyBonus->SetNewsBadgdesActive(true);
        dailyBonus->SetForceActiveMissionsUpdate(true);
    }

    [[nodiscard]] float FirstRowX() const { return animation->Row(0)->GetTransform().Position().x; }

    KorvaneDailyBonusManager* dailyBonus = nullptr;
    UIIngameMissionsAnimation* animation = nullptr;
};

TEST_F(UIIngameMissionsAnimationTest, ANewDaysBadgeShowsOnTheRowAndEndsWhenTheRowHasSlidIn) {
    ASSERT_NE(KorvaneSingleRunMissions::Instance()->CurrentTierMission(), nullptr);
    animation->Initialize();
    engine::Object& row = *animation->Row(0);
    ASSERT_EQ(animation->RowsToShow(), 1);
    EXPECT_TRUE(row.Find("NewsBadge")->ActiveSelf());
    EXPECT_EQ(TextAt(row, "NewsBadge"), "mission_new");  // the key: the test has no translation of it

    animation->StartIngameMissionAnimation();
    Frames(60);
    EXPECT_FALSE(dailyBonus->NewsBadgdesActive());
    EXPECT_FALSE(dailyBonus->ForceActiveMissionsUpdate());
    EXPECT_NEAR(FirstRowX(), 0.0f, 0.01f) << "slid in";

    animation->Initialize();  // the popup's next opening: no badge any more
    EXPECT_FALSE(row.Find("NewsBadge")->ActiveSelf());
}

TEST_F(UIIngameMissionsAnimationTest, OnceTheTutorialHasShownTheRowNoLongerSlidesIn) {
    const ScopedTutorial tutorial(world, ScopedTutorial::State::Played);
    animation->Initialize();
    animation->StartIngameMissionAnimation();
    Frames(90);
    EXPECT_FLOAT_EQ(FirstRowX(), UIIngameMissionsAnimation::kOffScreenX);
    EXPECT_TRUE(dailyBonus->NewsBadgdesActive()) << "nothing of the sequence ran";
}

}  // namespace
