/*
 * Loads a start-up scene and then a level, and checks that pausing the master time source reaches
 * listeners in the level as well as those under the managers root, which ends up as a child of the
 * level. It also checks which level root the locator finds as roots are switched off or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelRootLocator.h"
#include "core/ManagersRoot.h"
#include "core/TimeManager.h"
#include "engine/World.h"
#include "race/LevelRoot.h"

namespace {

// Shared by all listeners, since the scene builders create them and the tests hold no pointer to
// them. The fixture empties it so that no test sees another's messages.
std::vector<std::string> heard;

class Listener : public engine::Component {
public:
    void OnPause() { heard.push_back(GetObject().Name() + ":OnPause"); }
    void OnResume() { heard.push_back(GetObject().Name() + ":OnResume"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &Listener::OnPause>,
                                                      engine::Answer<"OnResume", &Listener::OnResume>>{};
};

class LevelRootTest : public ::testing::Test {
protected:
    LevelRootTest() {
        heard.clear();
        world.GetTime().UseManualSource();
        // The start-up scene: the kept time manager and the managers root with one manager.
        world.RegisterScene("loader", [](engine::World& w, engine::Scene&) {
            auto& time = w.CreateObject("TimeManager");
            time.AddComponent<TimeManager>();
            // The time manager has to outlive the load of the level, because the test pauses
            // through its instance afterwards.
            w.KeepAcrossLoads(time);
            auto& managers = w.CreateObject("Managers");
            managers.AddComponent<ManagersRoot>();
            w.CreateObject("Fuel", &managers).AddComponent<Listener>();
        });
        world.RegisterScene("scene", [](engine::World& w, engine::Scene&) {
            auto& level = w.CreateObject("Level");
            level.AddComponent<LevelRoot>();
            w.CreateObject("Car", &level).AddComponent<Listener>();
        });
    }
    void Load(const std::string& name) {
        world.LoadScene(name);
        world.Step();
    }
    engine::World world;
};

TEST_F(LevelRootTest, PauseReachesTheLevelAndTheManagersKeptUnderIt) {
    Load("loader");
    Load("scene");
    engine::Object* level = world.Find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(LevelRootLocator::Find(world), level);
    EXPECT_EQ(world.Find("Managers")->Parent(), level);

    auto& master = *TimeManager::Instance()->MasterSource();
    master.Pause();
    master.Resume();
    // Comparing the whole list fixes the order, the level's own child before the managers attached
    // later, and shows that each listener hears each message once.
    EXPECT_EQ(heard, (std::vector<std::string>{"Car:OnPause", "Fuel:OnPause", "Car:OnResume", "Fuel:OnResume"}));
}

TEST_F(LevelRootTest, FirstActiveLevelRootIsTheOneFound) {
    auto& first = world.CreateObject("first");
    first.AddComponent<LevelRoot>();
    auto& second = world.CreateObject("second");
    second.AddComponent<LevelRoot>();
    EXPECT_EQ(LevelRootLocator::Find(world), &first);
    // An inactive root is passed over, so once the second is destroyed the answer is null although
    // the first still exists.
    first.SetActive(false);
    EXPECT_EQ(LevelRootLocator::Find(world), &second);
    world.DestroyImmediate(second);
    EXPECT_EQ(LevelRootLocator::Find(world), nullptr);
}

}  // namespace
