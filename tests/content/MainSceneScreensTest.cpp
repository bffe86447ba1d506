/*
 * Plays one level-up through the loaded game, from the player record to the popup and back.
 * Raising the experience in PlayerPersistentData makes the popup appear on UIManager's stack, and
 * pressing its collect button changes the same record's coins and diamonds. The test therefore
 * reads level and balances before each action and compares afterwards, while also checking that
 * the game's time source never ends up paused.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"

#include "core/TimeManager.h"
#include "data/PlayerPersistentData.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <string>

namespace {

class MainSceneScreensTest : public GameScenesFixture {
protected:
    MainSceneScreensTest() : GameScenesFixture("korvane-screens-") {
        for (int frame = 0; frame < 10; ++frame) {
            world->Step();
        }
    }
};

TEST_F(MainSceneScreensTest, TheLevelUpThatTheRecordAsksForShowsItsPopupWithTheGameRunning) {
    UIManager* manager = UIManager::Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(KorvaneUITransitionManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(manager->pixelsPerUnit, 100.0f);
    ASSERT_EQ(manager->PopupsInStack(), 0);

    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const std::int32_t level = record.Level();
    // The amount comes from the record's own threshold, so the test gains exactly one level
    // without knowing the experience curve.
    record.UpdateExperiencePoints(record.NextExperienceLevelThreshold(), true);
    ASSERT_EQ(record.Level(), level + 1);

    // No frame is stepped since the experience update, so the popup has to be open by the time
    // that call returns.
    UIPopup* front = manager->FrontPopup();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetObject().Name(), "RankFeedbackPopup");
    EXPECT_TRUE(front->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(TimeManager::Instance()->MasterSource()->IsPaused());
    const engine::Object* title = front->GetObject().Find("content/greatText");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->GetComponent<UITextField>()->text.find(std::to_string(level + 1)), std::string::npos);

    // Level 2 carries the game data's coins pack: the bonus layout shows, and collect grants the pack and the
    // bonus layout's single diamond, then closes the popup through the transitions after a short pop.
    EXPECT_TRUE(front->GetObject().Find("content/bonusItem")->ActiveSelf());
    EXPECT_FALSE(front->GetObject().Find("content/normalItem")->ActiveSelf());
    // Balances are read after the popup opens and before the press, so the differences below
    // measure the collect alone.
    const std::int32_t diamonds = record.Diamonds();
    const float coins = record.Coins();
    engine::Object* collect = front->GetObject().Find("content/CollectButton");
    ASSERT_NE(collect, nullptr);
    UIButton& button = *collect->GetComponent<UIButton>();
    // The order matters: Pressed followed by MouseOver acts as a press and a release over the
    // button.
    button.SetState(UIButton::StateType::Pressed);
    button.SetState(UIButton::StateType::MouseOver);
    // The press does not close the popup at once; it leaves the stack only as frames pass.
    EXPECT_EQ(manager->PopupsInStack(), 1);
    for (int frame = 0; frame < 60; ++frame) {  // a second: the bonus layout closes after 0.75 s
        world->Step();
    }
    EXPECT_EQ(record.Diamonds(), diamonds + 1);
    EXPECT_FLOAT_EQ(record.Coins(), coins + 1000.0f);
    EXPECT_EQ(manager->PopupsInStack(), 0);
    // The pointer is still used after closing, so this relies on the popup being switched off
    // rather than destroyed.
    EXPECT_FALSE(front->GetObject().ActiveSelf());
    EXPECT_FALSE(TimeManager::Instance()->MasterSource()->IsPaused());
}

}  // namespace
