/*
 * Covers managers reachable through a static Get, and the root object that carries them from scene
 * to scene. A manager is stored in a slot when it wakes, and Get falls back to a search for an
 * active one while the slot is empty. The root survives scene loads and hangs itself under a level
 * root when one exists, so that messages broadcast to the level reach the managers. Tests register
 * scenes first, load them, and step the world before looking at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelRootBase.h"
#include "core/Manager.h"
#include "core/ManagersRoot.h"
#include "tests/support/core/FakeLevelRoot.h"
#include "engine/scene/World.h"

namespace {

class Audio final : public Manager<Audio> {
public:
    void Awake() override {
        // The base Awake is what stores the instance; an override that left it out would leave Get
        // relying on the search.
        Manager<Audio>::Awake();
        woke = true;
    }
    bool woke = false;
};


// At namespace scope because the listeners are created inside scene builders and tests have no
// direct hold on them. It outlives each test, so the fixture below clears it.
std::vector<std::string> heard;

class Listener : public engine::Component {
public:
    void OnPause() { heard.push_back(GetObject().Name()); }
    // OnPause is not virtual; this table is what ties the message name to the method.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &Listener::OnPause>>{};
};

class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() { world.GetTime().UseManualSource(); }
    engine::World world;
};

TEST_F(ManagerTest, GetBeforeWakeFindsTheManagerBySearchWithoutStoringIt) {
    Audio* seenDuringBuild = nullptr;
    Audio* built = nullptr;
    world.RegisterScene("s", [&](engine::World& w, engine::Scene&) {
        auto& object = w.CreateObject("audio");
        built = &object.AddComponent<Audio>();  // wakes only when the build ends
        seenDuringBuild = Audio::Get();
        object.SetActive(false);  // it never wakes now
    });
    world.LoadScene("s");
    world.Step();
    // Proves that the builder ran before its pointer is used below.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(seenDuringBuild, built);
    EXPECT_FALSE(built->woke);
    EXPECT_EQ(Audio::Get(), nullptr);  // the search sees no active one, and nothing was stored

    // Activation wakes the component at once, without another step.
    built->GetObject().SetActive(true);
    EXPECT_TRUE(built->woke);
    built->GetObject().SetActive(false);
    EXPECT_EQ(Audio::Get(), built);  // now stored, inactive or not
}

TEST_F(ManagerTest, LastWokenCopyIsStoredAndDestroyingAnyCopyEmptiesTheSlot) {
    auto& first = world.CreateObject("first").AddComponent<Audio>();
    auto& second = world.CreateObject("second").AddComponent<Audio>();
    EXPECT_EQ(Audio::Get(), &second);  // a search would give the first

    world.DestroyImmediate(first.GetObject());
    // With the second copy inactive, a search finds nothing. A slot still holding it would return
    // it even so, hence the null result shows that the slot is empty.
    second.GetObject().SetActive(false);
    EXPECT_EQ(Audio::Get(), nullptr);  // slot emptied although it held the second copy
    second.GetObject().SetActive(true);
    EXPECT_EQ(Audio::Get(), &second);  // found by search again
}

TEST_F(ManagerTest, DestroyingTheStoredCopyLeavesTheSurvivorToTheSearch) {
    auto& first = world.CreateObject("first").AddComponent<Audio>();
    auto& second = world.CreateObject("second").AddComponent<Audio>();
    world.DestroyImmediate(second.GetObject());
    // Destroying the second copy empties the slot, and the search then finds the first although it
    // does not wake again.
    EXPECT_EQ(Audio::Get(), &first);
}

class ManagersRootTest : public ManagerTest {
protected:
    ManagersRootTest() {
        heard.clear();
        world.RegisterScene("main", [](engine::World& w, engine::Scene&) {
            auto& managers = w.CreateObject("Managers");
            managers.AddComponent<ManagersRoot>();
            w.CreateObject("Fuel", &managers).AddComponent<Listener>();
        });
        world.RegisterScene("level", [](engine::World& w, engine::Scene&) {
            auto& level = w.CreateObject("Level");
            level.AddComponent<FakeLevelRoot>();
            w.CreateObject("Car", &level).AddComponent<Listener>();
        });
        world.RegisterScene("empty", [](engine::World& w, engine::Scene&) { w.CreateObject("Nothing"); });
        // An object named like a level root, without the component.
        world.RegisterScene("plain", [](engine::World& w, engine::Scene&) { w.CreateObject("Level"); });
    }

    void Load(const std::string& name, bool additive) {
        world.LoadScene(name, additive);
        // The step lets the load complete and ManagersRoot respond before the test looks at the
        // hierarchy.
        world.Step();
    }
};

TEST_F(ManagersRootTest, KeepsItselfAndItsManagersAcrossLoadsAndStaysRootWithoutALevelRoot) {
    Load("main", false);
    // This load is not additive, so it replaces the main scene; Managers and its child Fuel must
    // outlast it.
    Load("empty", false);
    engine::Object* managers = world.Find("Managers");
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers->Parent(), nullptr);
    EXPECT_NE(world.Find("Managers/Fuel"), nullptr);
    EXPECT_NE(world.Find("Nothing"), nullptr);
}

TEST_F(ManagersRootTest, HangsUnderTheLevelRootAfterALoadSoLevelBroadcastsReachTheManagers) {
    Load("main", false);
    Load("level", true);
    engine::Object* managers = world.Find("Managers");
    engine::Object* level = world.Find("Level");
    ASSERT_NE(managers, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(managers->Parent(), level);

    level->BroadcastMessage("OnPause", engine::SendOptions::DontRequireReceiver);
    // Car comes first because it was under Level from the start, while Managers was attached after
    // the load.
    EXPECT_EQ(heard, (std::vector<std::string>{"Car", "Fuel"}));

    // The root detaches itself before a new level is loaded, so it no longer depends on the old
    // level's object.
    managers->SendMessage("OnLoadNewLevel");
    EXPECT_EQ(managers->Parent(), nullptr);
}

TEST_F(ManagersRootTest, WithoutALevelRootComponentThereIsNoLevelRoot) {
    Load("main", false);
    Load("plain", true);
    // The lookup goes by component, so an object merely named "Level" is not taken for a level
    // root and Managers stays without a parent.
    EXPECT_EQ(LevelRootBase::Find(world), nullptr);
    EXPECT_EQ(world.Find("Managers")->Parent(), nullptr);
}

}  // namespace
