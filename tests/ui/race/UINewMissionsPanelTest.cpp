/*
 * Puts the missions panel through its announcement, its progress text and its reward sequence on a
 * page of the UI manager. A case first sets the mission's state, then hands the mission to the
 * panel and reads the result from the panel's widgets, the preference store, the diamond balance
 * or the counters on PanelPage. The announcement depends on state kept between panels: the panel
 * stores the id it has shown and reads it back in Awake. The reward sequence takes time, so those
 * cases run frames, about 60 to the second, before they check it.
 */
#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/ResultsScreens.h"
#include "ui/race/UINewMissionsPanel.h"

#include "ui/framework/UIPage.h"
#include "ui/framework/UIWidgets.h"

#include "data/DriverMission.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"

#include <string>

namespace {

using RewardType = DriverMission::RewardType;

// The page that the panel sits on: it records the hand-over to the rank strip's second step.
class PanelPage : public engine::Component {
public:
    // Counters rather than flags, so a check for exactly 1 also catches a hand-over that is sent
    // twice.
    int animationsEnded = 0;
    int diamondResets = 0;
    void AnimationsEnded() { ++animationsEnded; }
    void ResetRewardDiamond() { ++diamondResets; }
    // Messages reach this component by name through this table, so the strings have to match the
    // names the panel sends.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"AnimationsEnded", &PanelPage::AnimationsEnded>,
                                                      engine::Answer<"ResetRewardDiamond", &PanelPage::ResetRewardDiamond>>{};
};

// The missions panel on a page of the UI manager, with the race controller's missions (the current location
// is Europe) and a plain preference store of the test's own.
class UINewMissionsPanelTest : public racetest::RewardTestWorld {
protected:
    // The page is built under an inactive holder, which is switched on once the panel and the
    // fireworks spots are in place, so nothing on it is active while half built. The preference
    // store is opened first because the panel reads its remembered id from there.
    UINewMissionsPanelTest() {
        engine::Preferences::Default().Open(dir / "plain.json");
        engine::Object& race = world.CreateObject("GameplayManagers");
        race.SetTag("GameplayManagers");
        missions = &race.AddComponent<KorvaneSingleRunMissions>();
        engine::Object& holder = world.CreateObject("Pages", &manager->GetObject());
        holder.SetActive(false);
        pageObject = &UIWidgets::Page(world, holder, "RewardPage");
        page = &pageObject->AddComponent<PanelPage>();
        panelObject = &ResultsScreens::BuildMissionsPanel(world, *pageObject, 0.0f, 0);
        engine::Object& spots = world.CreateObject("fireworks_mission", pageObject);
        world.CreateObject("spot", &spots);
        holder.SetActive(true);
        manager->GoToPage("RewardPage");
        Frames(2);
    }
    // The default preference store outlives the fixture, so it is pointed at another file and
    // later writes do not land in this test's plain.json.
    ~UINewMissionsPanelTest() override { engine::Preferences::Default().Open(dir / "unused.json"); }

    UINewMissionsPanel& Panel() { return *panelObject->GetComponent<UINewMissionsPanel>(); }
    DriverMission& Mission() { return *missions->CurrentTierMission(); }
    // Gives the panel an animation with both clips, so a case can tell by name which one
    // UpdatePanel chose. Call it before UpdatePanel, and once in a case, since each call adds
    // another component.
    engine::Animation& AddAnimation() {
        auto& animation = panelObject->AddComponent<engine::Animation>();
        for (const char* name : {UINewMissionsPanel::kNormalClip, UINewMissionsPanel::kNewMissionClip}) {
            engine::AnimationClip clip(name, engine::AnimationClip::WrapMode::Once);
            // The scale stays at 1 for half a second: the clip has a length to play but changes
            // nothing visible. In Once mode it ends by itself, so IsPlaying is checked straight
            // after UpdatePanel with no frames between.
            clip.SetCurve("", "localScale.x", engine::AnimationCurve({{0.0f, 1.0f}, {0.5f, 1.0f}}));
            animation.AddClip(std::move(clip));
        }
        Panel().Anim = animation.HandleAs<engine::Animation>();
        return animation;
    }

    KorvaneSingleRunMissions* missions = nullptr;
    engine::Object* pageObject = nullptr;
    PanelPage* page = nullptr;
    engine::Object* panelObject = nullptr;
};

TEST_F(UINewMissionsPanelTest, AMissionNewToTheLocationPlaysItsAnimationOnceAndIsRemembered) {
    engine::Animation& animation = AddAnimation();
    ASSERT_NE(missions->CurrentTierMission(), nullptr);
    const std::string key = Panel().OldMissionKey(KorvaneSingleRunMissions::Environments::Europe);
    EXPECT_EQ(key, "koldm_id_Europe");
    Panel().UpdatePanel(&Mission());
    EXPECT_TRUE(animation.IsPlaying(UINewMissionsPanel::kNewMissionClip));
    EXPECT_EQ(engine::Preferences::Default().GetString(key, ""), Mission().Id());
    // Seen before, also after a restart (a new panel reads the id back): the normal animation.
    animation.Stop();
    // Calling Awake again stands in for a new panel, which has to find the id in the preferences
    // and not in its own memory.
    Panel().Awake();
    Panel().UpdatePanel(&Mission());
    EXPECT_TRUE(animation.IsPlaying(UINewMissionsPanel::kNormalClip));
    EXPECT_FALSE(animation.IsPlaying(UINewMissionsPanel::kNewMissionClip));
    // A mission already passed never announces itself, even where it was not seen.
    animation.Stop();
    // A foreign id makes the mission count as unseen again. It is written before Awake, which is
    // where the panel picks it up.
    engine::Preferences::Default().SetString(key, "another");
    Panel().Awake();
    // A counter equal to the goal makes the mission passed, so the normal clip below can only be
    // due to that, the stored id being a different one.
    Mission().SetCounter(static_cast<float>(Mission().CheckCounter()));
    Panel().UpdatePanel(&Mission());
    EXPECT_TRUE(animation.IsPlaying(UINewMissionsPanel::kNormalClip));
}

TEST_F(UINewMissionsPanelTest, TheResultsProgressRoundsHalvesToEvenAndANoneRewardShowsNoExperience) {
    // 2.5 lies halfway between 2 and 3 and goes down to the even 2, while 3.5 goes up to the even
    // 4. Plain rounding up of halves would give 3 for the first.
    EXPECT_EQ(UINewMissionsPanel::ProgressValue(2.5f), 2);
    EXPECT_EQ(UINewMissionsPanel::ProgressValue(3.5f), 4);
    EXPECT_EQ(UINewMissionsPanel::ProgressValue(2.4f), 2);
    // 1.5 becomes 2 in the text, yet the mission still counts as failed.
    Mission().SetCounter(1.5f);
    Panel().UpdateRewardPanel(&Mission(), true);
    EXPECT_EQ(Panel().progressTextPrefix.Get()->text, "[ 2 / ");
    EXPECT_EQ(Panel().progressTextGoal.Get()->text, std::to_string(Mission().CheckCounter()));
    EXPECT_EQ(Panel().progressTextPostfix.Get()->text, "]");
    EXPECT_EQ(Panel().descriptionText.Get()->text, "mission_failed");
    EXPECT_EQ(Panel().rewardValue.Get()->text, "");
}

TEST_F(UINewMissionsPanelTest, AFailedMissionGetsTheFailedStampNoDiamondsAndHandsOverAfterTwoSeconds) {
    // The mission is marked as one that gives diamonds, so the unchanged balance below comes from
    // the failure and not from a mission without a diamond reward.
    Mission().SetGiveDiamond(true);
    const int diamonds = PlayerPersistentData::Instance().Diamonds();
    Panel().UpdateRewardPanel(&Mission(), true);
    // Sent from the page down to the panel by name, whereas the next case calls the method
    // directly; both routes have to start the sequence.
    pageObject->BroadcastMessage("StartMissionRewardAnimation", &Mission());
    Frames(2);
    const auto* stamp = Panel().missionCompletedItem.Get()->GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(Panel().missionCompletedItem.Get()->ActiveSelf());
    EXPECT_EQ(stamp->GetSprite(), Panel().missionFailedSprite);
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), diamonds);
    Frames(100);  // 1.7 s
    EXPECT_EQ(page->animationsEnded, 0);
    // 2 + 100 frames are 1.7 s, short of the two seconds; 30 more make 132 frames or 2.2 s, just
    // past them.
    Frames(30);
    EXPECT_EQ(page->animationsEnded, 1);
}

TEST_F(UINewMissionsPanelTest, ADoneSpecialMissionSavesTheDiamondsThatFly) {
    ShowLevelBar();
    Mission().SetGiveDiamond(true);
    // Both the full counter and the done mark are set before UpdateRewardPanel, so the panel sees
    // a finished mission from its first look at it.
    Mission().SetCounter(static_cast<float>(Mission().CheckCounter()));
    Mission().SetDone(true);
    const int diamonds = PlayerPersistentData::Instance().Diamonds();
    ASSERT_EQ(UINewMissionsPanel::SpecialMissionDiamonds(), 3);  // the test game data's "diamonds"
    Panel().UpdateRewardPanel(&Mission(), true);
    EXPECT_TRUE(Panel().diamondIcon.Get()->ActiveSelf());
    Panel().StartMissionRewardAnimation(&Mission());
    Frames(3);
    // After three frames the balance already holds the three diamonds while the same three are
    // still waiting to be collected on screen. The flight is display only, and adding them again
    // on landing would count them twice.
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), diamonds + 3);
    EXPECT_EQ(FlyIns().ToCollect(UIExpAnimation::Kind::Diamonds), 3);
    EXPECT_EQ(page->diamondResets, 1);
    EXPECT_EQ(Panel().missionCompletedItem.Get()->GetComponent<engine::SpriteRenderer>()->GetSprite(),
              Panel().missionCompletedSprite);
}

}  // namespace
