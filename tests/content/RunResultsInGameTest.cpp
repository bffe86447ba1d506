#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/objects/KorvaneFireworks.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/UISharedData.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/race/UIDailyBonusPopup.h"
#include "ui/race/UILevelBar.h"
#include "ui/race/UINewMissionsPanel.h"
#include "ui/race/UIRankFeedbackPopup.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/UIWheelPopup.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "faces/IPlayerKinematics.h"

#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <functional>
#include <memory>
#include <string>

// A run in the game's own scenes, headless, that runs out of time: it ends on the results page with the
// run's own numbers, and the results go on to the reward bar by themselves.
namespace {

using States = KorvaneGameplay::GameplayStates;

class RunResultsInGameTest : public GameScenesFixture {
protected:
    RunResultsInGameTest() : GameScenesFixture("korvane-run-results-", std::nullopt, Boot::Later) {
        engine::Preferences::Default().Open(file);  // the game's saved state, in this test's folder
        UIRewardPage::runResults = nullptr;
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
        StartGame();
    }
    ~RunResultsInGameTest() override {
        world.reset();
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds && !done(); t += 1.0f / 60.0f) {
            world->Step(1.0 / 60.0);
        }
        return done();
    }
    [[nodiscard]] std::string Text(const char* path) const {
        const engine::Object* page = world->Find("RewardPage");
        const engine::Object* field = page != nullptr ? page->Find(path) : nullptr;
        const UITextField* text = field != nullptr ? field->GetComponent<UITextField>() : nullptr;
        return text != nullptr ? text->text : std::string("<none>");
    }
    [[nodiscard]] static std::string ActivePage() { return UIManager::Get()->ActivePageName(); }
};

TEST_F(RunResultsInGameTest, ARunOutOfTimeEndsOnTheResultsWithItsNumbersAndGoesOnToTheRewardBar) {
    ASSERT_TRUE(StepUntil([] { return KorvaneGameplay::Instance() != nullptr &&
                                      KorvaneGameplay::Instance()->GameState() == States::Racing &&
                                      KorvaneGameplay::Instance()->PlayerKinematics().Distance() > 60.0f; },
                          20.0f));
    KorvaneGameplay& gameplay = *KorvaneGameplay::Instance();
    gameplay.SetCoinsCollected(gameplay.CoinsCollected() + 40);  // a run that earned coins
    gameplay.SetGameplayTime(0.05f);
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const float coinsBefore = record.Coins();

    ASSERT_TRUE(StepUntil([] { return ActivePage() == "RewardPage"; }, 40.0f)) << ActivePage();
    const UISharedData* shared = UIRoot::Get()->GetObject().GetComponent<UISharedData>();
    ASSERT_NE(shared, nullptr);
    const int distance = shared->InterfaceDistance();
    const int coins = gameplay.CoinsCollected();
    EXPECT_GT(distance, 40);
    EXPECT_GE(coins, 40);
    EXPECT_EQ(Text("CenterScreenAnchor/AnimAnchor/Meters/ValueTextField"), "0");
    EXPECT_EQ(Text("CenterScreenAnchor/AnimAnchor/Coins/ValueTextField"), "0");
    EXPECT_TRUE(UIRewardPage::alreadyEntered);  // entered once for this run
    // The first run ever sets the location's best: the page reads it as a new record.
    const UIRewardPage* page = world->Find("RewardPage")->GetComponent<UIRewardPage>();
    EXPECT_EQ(record.GetBestMeters(), distance);
    EXPECT_TRUE(page->HasBeenBestScore());
    const float fillBefore = UIRoot::Get()->LevelBar()->GetLevelBarProgress();

    // The coins count up to the run's coins and were saved when their fly-in started; the experience of the
    // distance fills the level bar.
    EXPECT_TRUE(StepUntil([&] { return Text("CenterScreenAnchor/AnimAnchor/Coins/ValueTextField") ==
                                       std::to_string(coins); },
                          15.0f));
    EXPECT_FLOAT_EQ(record.Coins(), coinsBefore + static_cast<float>(coins));
    EXPECT_NE(Text("CenterScreenAnchor/AnimAnchor/Meters/ValueTextField"), "0");
    EXPECT_GT(UIRoot::Get()->LevelBar()->GetLevelBarProgress(), fillBefore);

    // Then the second step: the reward bar with its play button comes up.
    const engine::Object* bar = UIRoot::Get()->GetObject().Find("RewarBottomBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(StepUntil([&] { return bar->ActiveInHierarchy(); }, 12.0f));
    EXPECT_FALSE(UIRewardPage::firstStep);

    // What a restart reads: the run's coins are in the saved state.
    world.reset();
    PlayerPersistentData::ResetInstance();
    engine::Preferences reread(file);
    EncryptedPlayerPrefs::UseStore(&reread);
    PlayerPersistentData::Instance().Load();
    EXPECT_FLOAT_EQ(PlayerPersistentData::Instance().Coins(), coinsBefore + static_cast<float>(coins));
    PlayerPersistentData::ResetInstance();
    EncryptedPlayerPrefs::UseStore(nullptr);
}

}  // namespace

namespace {

// Each screen that celebrates holds a placeholder of its own for every burst it asks for, and the bursts
// the race's fireworks copy are drawn on the screens' layer in front of them.
TEST_F(RunResultsInGameTest, EveryCelebratingScreenHasASpotPerBurstAndTheBurstsDrawOverTheScreens) {
    ASSERT_TRUE(StepUntil([] { return UIManager::Get() != nullptr && UIManager::Get()->GetPage("RewardPage") != nullptr &&
                                      KorvaneFireworks::Instance() != nullptr; },
                          10.0f));
    const auto screen = [](const char* name) -> const engine::Object* {
        const UIManager& ui = *UIManager::Get();
        if (const UIPage* page = ui.GetPage(name)) {
            return &page->GetObject();
        }
        for (const UIPopup* popup : ui.GetObject().GetComponentsInChildren<UIPopup>(true)) {
            if (popup->GetObject().Name() == name) {
                return &popup->GetObject();
            }
        }
        return nullptr;
    };
    struct Case {
        const char* name;
        const char* popup;
        const char* spots;
        int bursts;
    };
    const Case cases[] = {
        {"level_up", "RankFeedbackPopup", "fireworks", UIRankFeedbackPopup::kFireworks},
        {"wheel_prize", "WheelFeedbackPopup", "content/fireworks", UIWheelPopup::kPrizeFireworks},
        {"daily_bonus", "DailyBonusPopup", "content/fireworks", UIDailyBonusPopup::kFireworks},
        {"new_record", "RewardPage", "fireworks", UIRewardPage::kRecordFireworks},
        {"mission", "RewardPage", "fireworks_mission", UINewMissionsPanel::kMissionFireworks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Object* object = screen(c.popup);
        ASSERT_NE(object, nullptr);
        const engine::Object* spots = object->Find(c.spots);
        ASSERT_NE(spots, nullptr);
        EXPECT_GE(static_cast<int>(spots->ChildCount()), c.bursts);
    }
    const engine::Object* burst = KorvaneFireworks::Instance()->fireworksTemplate.Get();
    ASSERT_NE(burst, nullptr);
    const auto systems = burst->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_GT(systems.size(), 1u);
    for (const engine::ParticleSystem* system : systems) {
        EXPECT_EQ(system->GetObject().Layer(), engine::PhysicsLayers::kUI);
        EXPECT_EQ(system->SortingLayerID(), UITheme::kEffectLayer);
    }
}

}  // namespace
