#include <gtest/gtest.h>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"

#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using Type = UIEnterExitAnimations::AnimationType;
using Data = UIEnterExitAnimations::AnimationData;

class UIEnterExitAnimationsTest : public uitest::UITestWorld {
protected:
    UIEnterExitAnimationsTest() { UIEnterExitAnimations::activeAnimationsCounter = 0; }
    ~UIEnterExitAnimationsTest() override { UIEnterExitAnimations::activeAnimationsCounter = 0; }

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

}  // namespace
