/*
 * Checks when a scene load takes effect and what survives it. The fixture registers two small
 * scenes as functions that fill the world, LoadScene asks for one of them, and a later Step
 * carries the request out. Tests therefore look at the world before and after each Step, and a
 * sequence awaits two loads in a row to show that a load can be waited for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

std::vector<std::string> notices;

class Notice : public engine::Component {
public:
    // Records object and loaded scene as one text, for example MainThing<env.
    void OnSceneLoaded(std::string_view name) override { notices.push_back(GetObject().Name() + "<" + std::string(name)); }
};

class Loader : public engine::Component {
public:
    bool finished = false;
    // The second load is requested only once the first is done, and finished is set only after
    // both.
    engine::Sequence LoadBoth() {
        co_await GetObject().GetWorld().LoadScene("main");
        co_await GetObject().GetWorld().LoadScene("env", true);
        finished = true;
    }
};

class SceneLoadTest : public ::testing::Test {
protected:
    SceneLoadTest() {
        notices.clear();
        world.GetTime().UseManualSource();
        world.RegisterScene("main", [](engine::World& w, engine::Scene&) {
            w.CreateObject("MainThing").AddComponent<Notice>();
        });
        world.RegisterScene("env", [](engine::World& w, engine::Scene&) { w.CreateObject("Root_eu"); });
    }
    engine::World world;
};

TEST_F(SceneLoadTest, LoadsCompleteInALaterFrameAndAreWaitable) {
    auto& keeper = world.CreateObject("keeper");
    // The first load replaces what is there; without this mark the loader and its waiting sequence
    // would go with it.
    world.KeepAcrossLoads(keeper);
    auto& loader = keeper.AddComponent<Loader>();
    loader.StartSequence(loader.LoadBoth());
    EXPECT_EQ(world.Find("MainThing"), nullptr);
    world.Step();
    EXPECT_NE(world.Find("MainThing"), nullptr);
    EXPECT_EQ(world.ActiveScene().Name(), "main");
    // The scene is in, but the sequence has not yet run on past its first wait.
    EXPECT_FALSE(loader.finished);
    world.Step();  // resumes, asks for the additive load
    world.Step();
    EXPECT_TRUE(loader.finished);
    EXPECT_NE(world.Find("Root_eu"), nullptr);
    EXPECT_NE(world.Find("MainThing"), nullptr);
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
    EXPECT_EQ(world.ActiveScene().Name(), "main");  // additive loads leave the active scene
    // MainThing hears of its own scene and also of the one added later, as it is still alive then.
    EXPECT_EQ(notices, (std::vector<std::string>{"MainThing<main", "MainThing<env"}));
}

TEST_F(SceneLoadTest, ReplacingLoadKeepsRootsWithAMarkedDescendant) {
    world.LoadScene("main");
    world.Step();
    auto& plain = world.CreateObject("plain");
    auto& holder = world.CreateObject("holder");
    auto& marked = world.CreateObject("marked", &holder);
    world.KeepAcrossLoads(marked);
    auto& later = world.CreateObject("LevelRoot");
    auto& adopted = world.CreateObject("adopted");
    world.KeepAcrossLoads(adopted);
    // The mark sits on the child alone, yet LevelRoot must survive as well, because the marked
    // object now hangs under it.
    adopted.SetParent(&later);  // moved under a scene object after being marked

    // Taken before the load, since the reference plain must not be used once its object is
    // destroyed.
    const auto plainH = plain.GetHandle();
    world.LoadScene("env");
    world.Step();
    EXPECT_FALSE(plainH.Alive());
    EXPECT_EQ(world.Find("MainThing"), nullptr);
    EXPECT_NE(world.Find("holder/marked"), nullptr);
    EXPECT_NE(world.Find("LevelRoot/adopted"), nullptr);
    EXPECT_NE(world.Find("Root_eu"), nullptr);
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorAndDoneAtOnce) {
    engine::LogCapture log;
    auto op = world.LoadScene("nowhere");
    // No Step is needed here: the operation is already finished and failed when LoadScene returns.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
