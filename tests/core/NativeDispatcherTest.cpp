/*
 * Exercises the two dispatcher components through which host messages enter the game. Instance()
 * returns the one component on a specially named object, making it on first use, and callbacks are
 * registered on that component. A "dispatch" message sent to the object, with text such as
 * name|argument, then runs the callback of that name. Registrations live in the component: they
 * last through scene loads and end when its object is destroyed.
 */
#include "core/NativeDispatcher.h"
#include "core/ObjCDispatcher.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class NativeDispatcherTest : public ::testing::Test {
protected:
    NativeDispatcherTest() {
        world.GetTime().UseManualSource();
        // Each scene builds an object of its own, so a test can replace one scene with another and
        // see what outlives the change.
        world.RegisterScene("menu", [](engine::World& w, engine::Scene&) { w.CreateObject("Menu"); });
        world.RegisterScene("race", [](engine::World& w, engine::Scene&) { w.CreateObject("Race"); });
    }
    engine::World world;
};

TEST_F(NativeDispatcherTest, InstanceMakesOneKeptObjectUnderTheHostsName) {
    NativeDispatcher* native = NativeDispatcher::Instance();
    ObjCDispatcher* objc = ObjCDispatcher::Instance();
    ASSERT_NE(native, nullptr);
    ASSERT_NE(objc, nullptr);
    EXPECT_EQ(NativeDispatcher::Instance(), native);
    EXPECT_EQ(ObjCDispatcher::Instance(), objc);
    EXPECT_EQ(native->GetObject().Name(), "__dispatcher");
    EXPECT_EQ(objc->GetObject().Name(), "__objcdispatcher");

    int answers = 0;
    native->RegisterEvent("cbDidDisplayInterstitial", [&](const NativeEvents::Argument&) { ++answers; });
    // Two changes in a row, because the dispatchers must outlast every load and not just the first
    // one.
    world.LoadScene("menu");
    world.Step();
    world.LoadScene("race");
    world.Step();
    ASSERT_EQ(world.Find("__dispatcher"), &native->GetObject());
    ASSERT_EQ(world.Find("__objcdispatcher"), &objc->GetObject());
    EXPECT_EQ(NativeDispatcher::Instance(), native);
    // Found by name and addressed with SendMessage, as the host would do it, rather than through
    // the pointer already at hand.
    world.Find("__dispatcher")->SendMessage("dispatch", "cbDidDisplayInterstitial|1");
    EXPECT_EQ(answers, 1);  // registrations survive the loads with their dispatcher
}

TEST_F(NativeDispatcherTest, TheHostsDispatchMessageReachesTheCallback) {
    std::vector<NativeEvents::Argument> seen;
    ObjCDispatcher::Instance()->RegisterEvent("VLUtilsNewMessages",
                                              [&](const NativeEvents::Argument& a) { seen.push_back(a); });
    engine::Object* object = world.Find("__objcdispatcher");
    ASSERT_NE(object, nullptr);
    engine::LogCapture log;
    EXPECT_TRUE(object->SendMessage("dispatch", "VLUtilsNewMessages"));
    EXPECT_TRUE(object->SendMessage("dispatch", "VLUtilsNewMessages|a|b"));
    // The result is still true: it says that the object answered "dispatch", not that a callback
    // was registered for the event.
    EXPECT_TRUE(object->SendMessage("dispatch", "VLUtilsNewAppAvailable|x"));  // nobody registered: dropped
    // A text without a bar gives no argument at all, and only the first bar separates, so "a|b"
    // arrives whole.
    const std::vector<NativeEvents::Argument> expected = {std::nullopt, std::string("a|b")};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(NativeDispatcherTest, ADestroyedDispatcherTakesItsRegistrationsWithIt) {
    NativeDispatcher* first = NativeDispatcher::Instance();
    int calls = 0;
    first->RegisterEvent("alertButtonClicked", [&](const NativeEvents::Argument&) { ++calls; });
    // From here on first is dangling and must not be used; the next Instance() call has to notice
    // the loss and make a new component.
    world.DestroyImmediate(first->GetObject());

    NativeDispatcher* fresh = NativeDispatcher::Instance();
    ASSERT_NE(fresh, nullptr);
    fresh->dispatch("alertButtonClicked|Yes");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.FindObjectsOfType<NativeDispatcher>().size(), 1u);
}

// The first call may come while a scene is being built, when components wake only after the build.
TEST_F(NativeDispatcherTest, InstanceDuringASceneBuildStillMakesOnlyOne) {
    std::vector<NativeDispatcher*> made;
    world.RegisterScene("boot", [&](engine::World&, engine::Scene&) {
        made.push_back(NativeDispatcher::Instance());
        made.push_back(NativeDispatcher::Instance());
    });
    world.LoadScene("boot");
    world.Step();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], made[1]);
    EXPECT_EQ(NativeDispatcher::Instance(), made[0]);
    // Being made in the middle of a scene build must not tie the dispatcher to that scene, so it
    // has to be there after the next load too.
    world.LoadScene("menu");
    world.Step();
    EXPECT_NE(world.Find("__dispatcher"), nullptr);
}

}  // namespace
