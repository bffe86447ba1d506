#include <gtest/gtest.h>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"

#include "engine/animation/Tweens.h"
#include "engine/platform/Log.h"

#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using Type = UIEnterExitAnimations::AnimationType;
using Data = UIEnterExitAnimations::AnimationData;

class UIEnterExitAnimationsTest : public uitest::UITestWorld {
protected:
    UIEnterExitAnimationsTest() { UIEnterExitAnimations::ResetCounter(); }
    ~UIEnterExitAnimationsTest() override {
        UIEnterExitAnimations::ResetCounter();
        UIEnterExitAnimations::delayFactor = 0.0f;
    }

    /// A bar that slides on x (in from 0 to 2, out to -3) and fades, moving itself.
    UIEnterExitAnimations& Bar(engine::Object& object) {
        auto& animations = object.AddComponent<UIEnterExitAnimations>();
        animations.objectsToMove = {object.GetHandle()};
        animations.animations = {Data{Type::EnterPage, 2.0f, 0.5f, "x", 0.0f, {}},
                                 Data{Type::ExitPage, -3.0f, 0.5f, "x", 0.2f, {}},
                                 Data{Type::FadeOut, 0.0f, 0.5f, "", 0.0f, {}}};
        return animations;
    }
    void Seconds(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world.Step(1.0 / 60.0);
        }
    }
};

TEST_F(UIEnterExitAnimationsTest, AnEnterStartsWhereItsExitEndsAndCountedExitsAreCountedUntilTheyEnd) {
    engine::Object& bar = world.CreateObject("Bar");
    bar.AddComponent<engine::SpriteRenderer>();
    UIEnterExitAnimations& animations = Bar(bar);
    world.GetTime().SetTimeScale(0.0f);  // screens move over a paused game

    bar.SendMessage("StartEnterExitAnimation", Type::EnterPage);
    EXPECT_FLOAT_EQ(bar.GetTransform().LocalPosition().x, -3.0f) << "from where the exit leaves it";
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0) << "enters are not counted";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(bar.GetTransform().LocalPosition().x, 2.0f);

    animations.StartEnterExitAnimation(Type::ExitPage);
    animations.StartEnterExitAnimation(Type::FadeOut);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 2);
    Seconds(0.55f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 1) << "the fade is over, the delayed slide is not";
    EXPECT_FLOAT_EQ(bar.GetComponent<engine::SpriteRenderer>()->TintColor().a, 0.0f);
    Seconds(0.2f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0);
    EXPECT_FLOAT_EQ(bar.GetTransform().LocalPosition().x, -3.0f);

    // A type the component has no animation for does nothing; an inactive object is not counted.
    animations.StartEnterExitAnimation(Type::ExitPopup);
    bar.SetActive(false);
    animations.StartEnterExitAnimation(Type::FadeOut);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0);
}

TEST_F(UIEnterExitAnimationsTest, SetAlphaKeepsTheColourOfARendererOrANineSlice) {
    engine::Object& sprite = world.CreateObject("Sprite");
    sprite.AddComponent<engine::SpriteRenderer>().GetMaterial().color = {0.2f, 0.4f, 0.6f, 1.0f};
    sprite.AddComponent<UIEnterExitAnimations>().setAlpha(0.25f);
    EXPECT_FLOAT_EQ(sprite.GetComponent<engine::SpriteRenderer>()->GetMaterial().color.a, 0.25f);
    EXPECT_FLOAT_EQ(sprite.GetComponent<engine::SpriteRenderer>()->GetMaterial().color.g, 0.4f);

    engine::Object& slice = world.CreateObject("Slice");
    UINineSlice& image = slice.AddComponent<UINineSlice>();
    image.color = {1.0f, 0.5f, 0.0f, 1.0f};
    slice.AddComponent<UIEnterExitAnimations>().setAlpha(0.5f);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    EXPECT_FLOAT_EQ(image.color.g, 0.5f);
}

TEST_F(UIEnterExitAnimationsTest, InputComesBackAfterTheGivenTime) {
    engine::Object& object = world.CreateObject("Input");
    auto& animations = object.AddComponent<UIEnterExitAnimations>();
    manager->disableInputs = true;
    animations.EnablePlayerInput(0.5f);
    Seconds(0.4f);
    EXPECT_TRUE(manager->disableInputs);
    Seconds(0.2f);
    EXPECT_FALSE(manager->disableInputs);
}

// A slide out that a second component on another object started for it: the completion message never
// reaches a component on the moved object or its parent, so the component that counted it lets it go.
UIEnterExitAnimations& Mover(engine::World& world, engine::Object& moved, float delay, float duration) {
    auto& animations = world.CreateObject("Mover").AddComponent<UIEnterExitAnimations>();
    animations.objectsToMove = {moved.GetHandle()};
    animations.animations = {Data{Type::ExitNavBar, -3.0f, duration, "x", delay, {}}};
    return animations;
}

// However a counted tween ends, the count falls by exactly one: completed on an object whose parent has no
// component, its object destroyed or hidden mid-way, stopped, or the counting component hidden or destroyed.
TEST_F(UIEnterExitAnimationsTest, TheCountFallsByOneHoweverACountedTweenEnds) {
    struct Case {
        const char* name;
        void (*end)(engine::World&, engine::Object& moved, UIEnterExitAnimations& mover);
    };
    const Case cases[] = {
        {"completed", [](engine::World&, engine::Object&, UIEnterExitAnimations&) {}},
        {"its object destroyed", [](engine::World& w, engine::Object& moved, UIEnterExitAnimations&) { w.Destroy(moved); }},
        {"its object hidden", [](engine::World&, engine::Object& moved, UIEnterExitAnimations&) { moved.SetActive(false); }},
        {"its parent hidden",
         [](engine::World&, engine::Object& moved, UIEnterExitAnimations&) { moved.Parent()->SetActive(false); }},
        {"stopped", [](engine::World& w, engine::Object& moved, UIEnterExitAnimations&) {
             w.Service<engine::Tweens>().Stop(moved);
         }},
        {"the counting component hidden",
         [](engine::World&, engine::Object&, UIEnterExitAnimations& mover) { mover.GetObject().SetActive(false); }},
        {"the counting component destroyed",
         [](engine::World& w, engine::Object&, UIEnterExitAnimations& mover) { w.DestroyImmediate(mover.GetObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIEnterExitAnimations::ResetCounter();
        engine::Object& parent = world.CreateObject("Parent");
        engine::Object& moved = world.CreateObject("Moved", &parent);
        UIEnterExitAnimations& mover = Mover(world, moved, 0.0f, 0.5f);
        UIEnterExitAnimations& other = Mover(world, world.CreateObject("Other"), 0.0f, 5.0f);
        mover.StartEnterExitAnimation(Type::ExitNavBar);
        other.StartEnterExitAnimation(Type::ExitNavBar);
        ASSERT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 2);
        Seconds(0.1f);
        c.end(world, moved, mover);
        Seconds(0.5f);
        EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 1) << "the other exit still runs";
        EXPECT_TRUE(UIEnterExitAnimations::ExitsRunning());
        // Shown again, a hidden tween finishes without taking the count down a second time.
        if (world.Find("Parent") != nullptr) {
            parent.SetActive(true);
            if (world.Find("Parent/Moved") != nullptr) {
                moved.SetActive(true);
            }
        }
        Seconds(0.6f);
        EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 1);
        world.Service<engine::Tweens>().StopAll();
        if (world.Find("Parent") != nullptr) {
            world.DestroyImmediate(parent);
        }
    }
}

// A reset forgets the exits counted so far: ending later, they do not take the count below zero, where it
// would let the next wait end before its own exits.
TEST_F(UIEnterExitAnimationsTest, AResetForgetsTheExitsCountedBeforeIt) {
    engine::Object& first = world.CreateObject("First");
    UIEnterExitAnimations& before = Mover(world, first, 0.0f, 0.2f);
    before.StartEnterExitAnimation(Type::ExitNavBar);
    before.ResetAnimationsCounter();
    UIEnterExitAnimations& after = Mover(world, world.CreateObject("Second"), 0.0f, 0.5f);
    after.StartEnterExitAnimation(Type::ExitNavBar);
    Seconds(0.3f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 1);
    EXPECT_TRUE(UIEnterExitAnimations::ExitsRunning());
    Seconds(0.3f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0);
}

// A count that no running tween will take down holds a wait no longer than the longest counted exit (its
// delay and duration) and one second of real time, and the cap says so in the log.
TEST_F(UIEnterExitAnimationsTest, AWaitIsCappedASecondAfterTheLongestCountedExit) {
    engine::LogCapture log;
    world.GetTime().SetTimeScale(0.0f);  // real time: the cap holds over a paused game too
    UIEnterExitAnimations& slow = Mover(world, world.CreateObject("Slow"), 0.4f, 0.6f);
    slow.StartEnterExitAnimation(Type::ExitNavBar);
    ++UIEnterExitAnimations::activeAnimationsCounter;  // as if a tween had gone unseen
    Seconds(1.1f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 1) << "the slow exit is over, the lost one not";
    Seconds(0.8f);
    EXPECT_TRUE(UIEnterExitAnimations::ExitsRunning()) << "within the second of grace";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    Seconds(0.2f);
    EXPECT_FALSE(UIEnterExitAnimations::ExitsRunning());
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "exit animations still counted (1)"));
}

// While the delay factor is set, every start begins that much earlier; the entry's own delay is kept, so a
// start after the factor is cleared takes the whole delay again.
TEST_F(UIEnterExitAnimationsTest, TheDelayFactorShortensStartsOnlyWhileItIsSet) {
    engine::Object& object = world.CreateObject("Delayed");
    UIEnterExitAnimations& mover = Mover(world, object, 1.0f, 0.1f);
    UIEnterExitAnimations::delayFactor = -0.7f;
    mover.StartEnterExitAnimation(Type::ExitNavBar);
    UIEnterExitAnimations::delayFactor = 0.0f;
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, -3.0f) << "started 0.3 s in";
    object.GetTransform().SetLocalPosition({});
    mover.StartEnterExitAnimation(Type::ExitNavBar);
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 0.0f) << "waits its whole second";
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, -3.0f);
    // An extra delay for a type the component lacks is not kept for the next start.
    mover.StartEnterExitAnimationWithParameters(Type::ExitPage, 5.0f);
    EXPECT_EQ(mover.additionalDelay, 0.0f);
}

}  // namespace
