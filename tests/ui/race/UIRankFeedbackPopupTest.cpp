/*
 * Follows the level-up popup from the level step that opens it to the collect press that pays out
 * and closes it. Experience added to the player's record brings the popup up and pauses the level
 * bar; collecting starts a short pop, after which the popup closes and the bar is released. The
 * cases check when each reward reaches the record, that a repeated press pays once, and that two
 * levels gained together get their popups one after the other.
 */
#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/LevelUpScreens.h"
#include "ui/race/UIRankFeedbackPopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"

#include "data/PlayerPersistentData.h"

#include "engine/scene/Object.h"

namespace {

using Kind = UIExpAnimation::Kind;

class UIRankFeedbackPopupTest : public racetest::RewardTestWorld {
protected:
    // The popup is built while its holder is inactive and goes live complete. The level bar is
    // shown before any case gains experience, because its level step is what brings the popup up.
    UIRankFeedbackPopupTest() {
        engine::Object& holder = world.CreateObject("Popups", rootObject);
        holder.SetActive(false);
        popupObject = &LevelUpScreens::BuildLevelUpPopup(world, holder);
        holder.SetActive(true);
        ShowLevelBar();
        Frames(1);
    }

    PlayerPersistentData& Record() { return PlayerPersistentData::Instance(); }
    UIRankFeedbackPopup& Popup() { return *popupObject->GetComponent<UIRankFeedbackPopup>(); }
    // True only while this popup is the front one; one that is covered by another counts as not
    // shown.
    bool Shown() { return manager->FrontPopup() != nullptr && &manager->FrontPopup()->GetObject() == popupObject; }
    // Adds exactly the experience still missing, so the level rises by one with nothing left over.
    void LevelUp() { Record().UpdateExperiencePoints(Record().NextExperienceLevelThreshold() - Record().Experience(), true); }
    // Invokes the release event directly instead of touching the screen. It therefore still fires
    // when the button is hidden, which lets a case try a second press.
    void Collect() {
        UIButton& button = *popupObject->Find("content/CollectButton")->GetComponent<UIButton>();
        button.onReleaseEvent.Invoke(&button);
    }

    engine::Object* popupObject = nullptr;
};

TEST_F(UIRankFeedbackPopupTest, CollectGrantsTheDiamondsItShowsAndClosesAfterItsPop) {
    const int diamonds = Record().Diamonds();
    LevelUp();  // level 2: no bonus, so the diamond layout with 5 level-up diamonds
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextAt(*popupObject, "content/greatText"), "Level 2");
    EXPECT_EQ(TextAt(*popupObject, "content/normalItem/numText"), "5");
    EXPECT_TRUE(popupObject->Find("content/normalItem")->ActiveSelf());
    EXPECT_FALSE(popupObject->Find("content/bonusItem")->ActiveSelf());
    ASSERT_FALSE(root->pauses.empty());
    EXPECT_TRUE(root->pauses.back());  // the level step holds the bar while the popup shows

    Collect();
    EXPECT_TRUE(Popup().Pressed());
    EXPECT_FALSE(popupObject->Find("content/CollectButton")->ActiveSelf());
    EXPECT_EQ(FlyIns().ToCollect(Kind::Diamonds), 5);  // the five shown fly to the counter
    Collect();                                           // a second press does nothing
    // 18 frames are 0.3 s, and the 12 after them bring the total to 30, or 0.5 s, by which time
    // the pop has ended. The balance is checked on both sides because the diamonds are credited at
    // the close, not at the press.
    Frames(18);                                          // 0.3 s: still popping
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Record().Diamonds(), diamonds);
    Frames(12);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Record().Diamonds(), diamonds + 5);  // what it showed, not one
    EXPECT_FALSE(root->pauses.back());
    EXPECT_EQ(transitions->closed, 1);
}

TEST_F(UIRankFeedbackPopupTest, ALevelWithABonusShowsItAndGrantsItWithOneDiamond) {
    // Starting from level 2 makes the next level 3, the one with a bonus in the game data.
    Record().SetLevel(2);
    LevelUp();  // level 3 carries the coins pack
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Popup().IsBonusAvailable());
    EXPECT_TRUE(popupObject->Find("content/bonusItem")->ActiveSelf());
    EXPECT_FALSE(popupObject->Find("content/normalItem")->ActiveSelf());
    EXPECT_EQ(TextAt(*popupObject, "content/bonusItem/bonusRewardText"), "coins_pack");
    const int diamonds = Record().Diamonds();
    const float coins = Record().Coins();
    Collect();
    // No frame has run since the press, so the coins are granted by the press itself, ahead of the
    // pop.
    EXPECT_FLOAT_EQ(Record().Coins(), coins + 1000.0f);
    EXPECT_EQ(FlyIns().ToCollect(Kind::Diamonds), 0);  // no diamond fly-in with a bonus
    Frames(30);
    EXPECT_TRUE(Shown());  // the bonus layout pops for 0.75 s
    // 30 frames are 0.5 s, still inside the longer pop; 20 more make 50 frames, about 0.83 s,
    // which is past its 0.75 s.
    Frames(20);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Record().Diamonds(), diamonds + 1);
}

TEST_F(UIRankFeedbackPopupTest, TheBackKeyCollectsOnce) {
    const int diamonds = Record().Diamonds();
    LevelUp();
    popupObject->SendMessage("OnBackButtonAction");
    EXPECT_TRUE(Popup().Pressed());
    // The first message has already marked the popup as pressed, so this one must neither pay
    // again nor close a second time.
    popupObject->SendMessage("OnBackButtonAction");
    Frames(40);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Record().Diamonds(), diamonds + 5);
    EXPECT_EQ(transitions->closed, 1);
}

TEST_F(UIRankFeedbackPopupTest, AGainWorthTwoLevelsShowsTwoPopupsInTurnAndAddsWhatEachShows) {
    Record().SetExperience(4000);
    const int diamonds = Record().Diamonds();
    const float coins = Record().Coins();
    // 4000 + 12000 gives 16000 experience. Levels 1 and 2 use up 15000 of it, which leaves the
    // 1000 expected at level 3.
    Record().GrantEarnings(0, 12000);  // as the race grants a run: both levels at once, the popups later
    LevelBar().UpdateExperienceBarAnimated(0.0f, 12000, 2.0f * LevelBar().TotalBarWidth());
    std::vector<std::string> shown;
    // The limit of 4000 frames, a little over a minute, turns a bar that never finishes into
    // failed checks instead of an endless loop.
    for (int i = 0; i < 4000 && (LevelBar().StartedAnimation() || Shown()); ++i) {
        Frames(1);
        // A collected popup stays in front while it pops. Without the Pressed check it would be
        // recorded and collected again on each of those frames.
        if (Shown() && !Popup().Pressed()) {
            EXPECT_TRUE(LevelBar().AnimationPaused());  // the fill waits behind each popup
            shown.push_back(TextAt(*popupObject, "content/greatText"));
            // The record is at level 3 since the grant, while the shown level follows the bar; it
            // must stand still for these 20 frames while the popup waits.
            const int levelNow = Record().ShownLevel();
            Frames(20);
            EXPECT_EQ(Record().ShownLevel(), levelNow);
            Collect();
        }
    }
    const std::vector<std::string> expected = {"Level 2", "Level 3"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Record().Level(), 3);
    EXPECT_EQ(Record().Experience(), 1000);
    EXPECT_EQ(Record().Diamonds(), diamonds + 5 + 1);  // level 2's five diamonds, level 3's bonus diamond
    EXPECT_FLOAT_EQ(Record().Coins(), coins + 1000.0f);
}

}  // namespace
