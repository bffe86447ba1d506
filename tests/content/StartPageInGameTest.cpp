#include <gtest/gtest.h>

#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIStartPage.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <functional>
#include <string>

// The start page in the game's own scenes, headless: it waits for the player, and each way of pressing its
// Play starts exactly one run.
namespace {

using States = KorvaneGameplay::GameplayStates;

class StartPageInGameTest : public GameScenesFixture {
protected:
    StartPageInGameTest() : GameScenesFixture("korvane-start-page-", std::nullopt, Boot::Later) {
        tapPlay = false;  // the test presses Play itself
        StartGame();
    }

    [[nodiscard]] UIStartPage& StartPage() const {
        UIPage* start = UIManager::Get()->GetPage("StartPage");
        UIStartPage* page = start != nullptr ? start->GetObject().GetComponent<UIStartPage>() : nullptr;
        EXPECT_NE(page, nullptr);
        return *page;
    }
    /// Frames until Play can take a press; false when it never does.
    bool UntilPlayable() {
        for (int i = 0; i < 600 && PlayTapper::PlayToPress(*world) == nullptr; ++i) {
            Frames(1);
        }
        return PlayTapper::PlayToPress(*world) != nullptr;
    }
    void Key(engine::KeyCode key) {
        world->GetInput().SetKey(key, true);
        Frames(1);
        world->GetInput().SetKey(key, false);
        Frames(1);
    }
    void TapScreenPoint(engine::Vector2 point) {
        world->GetInput().TouchDown(0, point);
        Frames(1);
        world->GetInput().TouchUp(0, point);
        Frames(1);
    }
    [[nodiscard]] static long Starts() {
        const auto& history = KorvaneGameplay::Instance()->StateHistory();
        return std::count(history.begin(), history.end(), States::Start);
    }
};

TEST_F(StartPageInGameTest, NothingStartsWithoutThePlayer) {
    Frames(600);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "StartPage");
    ASSERT_NE(KorvaneGameplay::Instance(), nullptr);
    EXPECT_EQ(KorvaneGameplay::Instance()->StateHistory(), std::vector<States>{States::Offgame});
    EXPECT_EQ(StartPage().RunsStarted(), 0);
    const UIButton* play = StartPage().PlayButton();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->GetObject().ActiveInHierarchy());
    EXPECT_EQ(play->State(), UIButton::StateType::Normal);
    EXPECT_TRUE(DrawnUnder(play->GetObject())) << "the Play button is not drawn";
}

// Each way in starts one run, and a second press while it starts starts no other.
TEST_F(StartPageInGameTest, EachWayOfPressingPlayStartsOneRun) {
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"a tap on the button", [this] { TapAt(StartPage().PlayButton()->GetObject()); }},
        {"Space", [this] { Key(engine::KeyCode::Space); }},
        {"Return", [this] { Key(engine::KeyCode::Return); }},
        {"a tap beside the buttons", [this] { TapScreenPoint({20.0f, 20.0f}); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            StartGame();
        }
        first = false;
        ASSERT_TRUE(UntilPlayable());
        c.press();
        EXPECT_FALSE(StartPage().CanPlay());
        EXPECT_EQ(StartPage().PlayButton()->State(), UIButton::StateType::Disabled) << "Play still takes presses";
        c.press();
        ASSERT_TRUE(UntilRacing());
        EXPECT_EQ(StartPage().RunsStarted(), 1);
        EXPECT_EQ(Starts(), 1);
        EXPECT_EQ(UIManager::Get()->ActivePageName(), "IngamePage");
        // The page change that Play began has ended: the race's buttons take presses.
        EXPECT_FALSE(UIManager::Get()->disableInputs);
        EXPECT_FALSE(KorvaneUITransitionManager::Instance()->isInTransition);
    }
}


// The page's first appearance shows the chrome through the transitions' entry from "init", with the start
// location's backdrop behind it; Play waits for that entry, and the race is drawn without the backdrop.
TEST_F(StartPageInGameTest, TheFirstEntryShowsTheChromeOverTheBackdropAndTheRaceGoesWithoutIt) {
    ASSERT_TRUE(UntilPlayable());
    engine::Object& root = UIManager::Get()->GetObject();
    const auto shown = [&root](const char* path) {
        const engine::Object* object = root.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    };
    EXPECT_TRUE(shown("UIRoot/CurrencyBar"));
    EXPECT_TRUE(shown("UIRoot/TopLeftObjects/LevelBar"));
    EXPECT_FALSE(shown("UIRoot/TopLeftObjects/btHome")) << "no way home from the start page";
    EXPECT_TRUE(shown("UIRoot/OffgameBG/BgCentral/bg"));
    EXPECT_FALSE(UIManager::Get()->disableInputs);
    EXPECT_FALSE(KorvaneUITransitionManager::Instance()->isInTransition);

    StartPage().Play();
    ASSERT_TRUE(UntilRacing());
    for (const char* left : {"UIRoot/OffgameBG/BgCentral", "UIRoot/CurrencyBar", "UIRoot/TopLeftObjects/LevelBar",
                             "UIRoot/OffgameBG/BGup"}) {
        EXPECT_FALSE(shown(left)) << left << " stays over the race";
    }
}

}  // namespace
