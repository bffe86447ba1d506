#include <gtest/gtest.h>

#include "ui/menus/root/UIPreloader.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "core/TimeManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <string>
#include <vector>

// The loader on a first scene of its own: a main scene with a UI manager, its start page and a stand-in race
// controller tagged "GameplayManagers", and an environment scene, each noting in one list what happened when.
namespace {

using Events = std::vector<std::string>;

// The race controller's answer to "LoadNewLevel", noting the page shown at that moment.
class RaceStandIn final : public engine::Component {
public:
    Events* events = nullptr;
    void LoadNewLevel(bool preload) {
        const UIManager* manager = UIManager::Get();
        events->push_back(std::string("LoadNewLevel(") + (preload ? "true" : "false") + ") page=" +
                          (manager != nullptr ? manager->ActivePageName() : "?"));
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"LoadNewLevel", &RaceStandIn::LoadNewLevel>>{};
};

class UIPreloaderTest : public ::testing::Test {
protected:
    UIPreloaderTest() {
        world.GetTime().UseManualSource();
        world.RegisterScene("first", [this](engine::World& w, engine::Scene&) {
            w.CreateObject("TimeManager").AddComponent<TimeManager>();
            engine::Object& startup = w.CreateObject("Startup");
            preloader = &startup.AddComponent<UIPreloader>();
            w.KeepAcrossLoads(startup);
        });
        world.RegisterScene("scene", [this](engine::World& w, engine::Scene&) {
            events.push_back("scene");
            engine::Object& ui = w.CreateObject("UIManager");
            ui.SetActive(false);
            UIManager& manager = ui.AddComponent<UIManager>();
            manager.pixelsPerUnit = 100.0f;
            manager.dontDestroyOnLoad = true;
            ui.SetActive(true);
            w.CreateObject("StartPage", &ui).AddComponent<UIPage>();
            engine::Object& race = w.CreateObject("GameplayManagers");
            race.SetTag("GameplayManagers");
            race.AddComponent<RaceStandIn>().events = &events;
        });
        world.RegisterScene("scene_eu", [this](engine::World& w, engine::Scene&) {
            // Only once the main scene is whole: its race controller is there.
            events.push_back(std::string("scene_eu race=") + (w.FindWithTag("GameplayManagers") ? "yes" : "no"));
        });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0 / 60.0);
        }
    }

    engine::World world;
    Events events;
    UIPreloader* preloader = nullptr;
};

TEST_F(UIPreloaderTest, LoadsTheMainSceneThenEuropeThenHandsOverAndShowsTheStartPage) {
    engine::LogCapture log;
    world.LoadScene("first");
    Frames(12);
    EXPECT_EQ(events, (Events{"scene", "scene_eu race=yes", "LoadNewLevel(true) page="}));
    ASSERT_NE(UIManager::Get(), nullptr);
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "StartPage");
    EXPECT_TRUE(log.Has("***** SCENE LOADED!!!! "));
    EXPECT_EQ(preloader->AsyncLoad(), nullptr);
    // The time manager outlives the first scene with the loader.
    EXPECT_NE(world.Find("TimeManager"), nullptr);
}

TEST_F(UIPreloaderTest, TheSequenceStartsOnceHoweverLongTheLoaderLives) {
    world.LoadScene("first");
    Frames(120);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(preloader->firstFrame);
}

TEST_F(UIPreloaderTest, TheMainSceneReplacesTheFirstAndEuropeIsAddedOnTop) {
    world.LoadScene("first");
    world.Step(1.0 / 60.0);
    world.CreateObject("FirstSceneOnly");  // not kept: goes with the first scene
    Frames(12);
    EXPECT_EQ(world.Find("FirstSceneOnly"), nullptr);
    EXPECT_NE(world.FindWithTag("GameplayManagers"), nullptr);  // Europe did not replace the main scene
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
}

}  // namespace
