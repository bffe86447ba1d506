/*
 * Plays pooled flyers through the manager and checks when they start, stop and go back. A template
 * is registered under its object's name, PlayFlyer hands out an instance of it, and the instance
 * turns inactive when its clip ends or Stop is called. The fixture wires the template's signals to
 * a listener that writes them down as strings, so a test can compare both which flyer signalled
 * and in what order. The clips advance as the world is stepped, so an expectation depends on the
 * sum of the Run calls before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIWidgets.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/text/TextMesh.h"

namespace {

// Hears the flyers' signals.
class FlyerListener final : public engine::Component {
public:
    std::vector<std::string> heard;
    void Played(engine::Component* flyer) { heard.push_back("play:" + std::to_string(Id(flyer))); }
    void Ended(engine::Component* flyer) { heard.push_back("end:" + std::to_string(Id(flyer))); }
    // The quoted names are what AddTarget is given in the fixture, so the two must be changed
    // together.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Played", &FlyerListener::Played>,
                                                      engine::Answer<"Ended", &FlyerListener::Ended>>{};

private:
    // The cast is unchecked: the listener may be wired only to signals whose sender is a UIFlyer.
    static std::uint32_t Id(engine::Component* flyer) { return static_cast<UIFlyer*>(flyer)->InstanceID(); }
};

class UIFlyerTest : public uitest::UITestWorld {
protected:
    // The targets go on the template before a test registers it. The played instances then signal
    // under their own ids, which shows that the wiring passes from template to instance.
    UIFlyerTest() {
        listener = &world.CreateObject("Listener").AddComponent<FlyerListener>();
        UIWidgets::LabelStyle style;
        style.size = 40;
        flyerTemplate = &UIWidgets::TextFlyer(world, manager->GetObject(), "SimpleFlyer", style, 1.0f);
        flyerTemplate->onPlay.AddTarget(listener->GetObject(), "Played");
        flyerTemplate->onEnd.AddTarget(listener->GetObject(), "Ended");
    }

    // Swapping empties the listener's list, so each call gives only the signals since the last
    // one; some tests call it just to discard them.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(listener->heard);
        return out;
    }

    // Steps of 0.05 s; Run(0.2f) makes four, at t = 0, 0.05, 0.1 and 0.15. The slack of 1e-4 keeps
    // rounding in the summed t from adding a fifth.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            world.Step(0.05);
        }
    }

    // Gives -1 when the manager has no list for the name, as opposed to 0 for a known template
    // with nothing playing.
    int Active() {
        const auto* list = manager->GetActiveFlyers("SimpleFlyer");
        return list != nullptr ? list->Size() : -1;
    }

    FlyerListener* listener = nullptr;
    UIFlyer* flyerTemplate = nullptr;
};

TEST_F(UIFlyerTest, EachPlayTakesAnInstanceThatGoesBackWhenItsClipEnds) {
    const std::int32_t id = manager->RegisterFlyerTemplate(*flyerTemplate, 5);
    ASSERT_GE(id, 0);
    EXPECT_EQ(manager->GetFlyerID("SimpleFlyer"), id);
    EXPECT_EQ(manager->RegisterFlyerTemplate(*flyerTemplate, 5), -1);  // one template per name

    UIFlyer* first = manager->PlayFlyer("SimpleFlyer", {1.0f, 2.0f, 0.5f}, engine::Quaternion::Identity());
    ASSERT_NE(first, nullptr);
    Run(0.5f);
    // Played by id, half a second after the first, so that the two ends fall into different Runs:
    // after the next 0.6 s the first has had 1.1 s of its one-second clip and the second only 0.6
    // s.
    UIFlyer* second = manager->PlayFlyer(id, {-1.0f, 0.0f, 0.5f}, engine::Quaternion::Identity());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, flyerTemplate);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(first->GetTransform().Position(), (engine::Vector3{1.0f, 2.0f, 0.5f}));  // the manager sits at 0
    const std::string firstId = std::to_string(first->InstanceID());
    const std::string secondId = std::to_string(second->InstanceID());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"play:" + firstId, "play:" + secondId}));

    Run(0.6f);  // past the first one's end, not the second's
    EXPECT_EQ(Heard(), std::vector<std::string>{"end:" + firstId});
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_TRUE(second->IsPlaying());
    Run(0.5f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"end:" + secondId});
    EXPECT_EQ(Active(), 0);

    // Stopped, it goes back at once; stopping it again does nothing.
    UIFlyer* third = manager->PlayFlyer(id, {}, engine::Quaternion::Identity());
    // Drops the play signal, so that the check below sees only what the two Stops raise.
    Heard();
    third->Stop();
    third->Stop();
    EXPECT_EQ(Heard(), std::vector<std::string>{"end:" + std::to_string(third->InstanceID())});
    EXPECT_FALSE(third->IsPlaying());
}

TEST_F(UIFlyerTest, APausedFlyerGoesOnFromTheSameFrame) {
    manager->RegisterFlyerTemplate(*flyerTemplate, 1);
    UIFlyer* flyer = manager->PlayFlyer("SimpleFlyer", {}, engine::Quaternion::Identity());
    Run(0.3f);
    const engine::AnimationState* state = flyer->GetObject().GetComponentInChildren<engine::Animation>()->GetState("FlyerPop");
    ASSERT_NE(state, nullptr);
    flyer->Pause();
    const float at = state->Time();
    Run(0.5f);
    EXPECT_FLOAT_EQ(state->Time(), at);
    // Drops the signal of the first play; whatever is heard after this comes from resuming.
    Heard();
    flyer->Play();
    // With the 0.3 s before the pause this makes 0.5 s, short of the clip's end, so no end signal
    // can disturb the check for silence either.
    Run(0.2f);
    EXPECT_GT(state->Time(), at);
    EXPECT_TRUE(Heard().empty());  // no second play signal
}

TEST_F(UIFlyerTest, FlyersStandStillWhileTheGameIsPaused) {
    manager->RegisterFlyerTemplate(*flyerTemplate);
    UIFlyer* flyer = manager->PlayFlyer("SimpleFlyer", {}, engine::Quaternion::Identity());
    Run(0.2f);
    Master().Pause();  // the engine's time scale goes to 0
    // Twice the clip's length: had the pause not held the flyer, it would be long finished.
    Run(2.0f);
    EXPECT_TRUE(flyer->IsPlaying());
    Master().Resume();
    // 0.2 s before the pause and 1.0 s after it take the clip past its one second.
    Run(1.0f);
    EXPECT_FALSE(flyer->IsPlaying());
}

TEST_F(UIFlyerTest, ARunDryPoolGrowsAndAnUnknownTemplatePlaysNothing) {
    manager->RegisterFlyerTemplate(*flyerTemplate, 2);
    std::vector<UIFlyer*> played;
    // The pool is registered with 2, so the third and fourth plays succeed only if it grows.
    for (int i = 0; i < 4; ++i) {
        played.push_back(manager->PlayFlyer("SimpleFlyer", {}, engine::Quaternion::Identity()));
        ASSERT_NE(played.back(), nullptr);
    }
    EXPECT_EQ(Active(), 4);
    EXPECT_EQ(manager->PlayFlyer("NoSuchFlyer", {}, engine::Quaternion::Identity()), nullptr);
    EXPECT_EQ(manager->GetActiveFlyers("NoSuchFlyer"), nullptr);
}

TEST_F(UIFlyerTest, AClipShorterThanAFrameEndsOnTheFirstPass) {
    engine::Object& object = world.CreateObject("Blink", &manager->GetObject());
    object.SetActive(false);
    UIFlyer& blink = object.AddComponent<UIFlyer>();
    blink.onEnd.AddTarget(listener->GetObject(), "Ended");
    engine::AnimationClip clip("Blink");
    // The last key lies at 0.001 s, while the single step below is about 0.0167 s, so the first
    // step already passes the whole clip.
    clip.SetCurve("", "localScale.x", engine::AnimationCurve({{0.0f, 1.0f}, {0.001f, 2.0f}}));
    world.CreateObject("anim", &object).AddComponent<engine::Animation>().AddClip(std::move(clip));
    manager->RegisterFlyerTemplate(blink);
    UIFlyer* played = manager->PlayFlyer("Blink", {}, engine::Quaternion::Identity());
    ASSERT_NE(played, nullptr);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"end:" + std::to_string(played->InstanceID())});
    EXPECT_FALSE(played->GetObject().ActiveSelf());
}

TEST_F(UIFlyerTest, ATextFlyerShowsItsTextPopsAndFades) {
    manager->RegisterFlyerTemplate(*flyerTemplate, 1);
    UIFlyer* flyer = manager->PlayFlyer("SimpleFlyer", {}, engine::Quaternion::Identity());
    UITextField* text = UIWidgets::FlyerText(*flyer);
    ASSERT_NE(text, nullptr);
    // The text is set on the instance after it was played; ApplyParameters carries the field's
    // values over to the mesh checked below.
    text->text = "+500";
    text->ApplyParameters();
    Run(0.4f);
    EXPECT_EQ(text->TextMesh()->Text(), "+500");
    EXPECT_NEAR(text->color.a, 1.0f, 1e-3f);
    const engine::Object& body = *flyer->GetObject().Find("anim");
    EXPECT_NEAR(body.GetTransform().LocalScale().x, 1.0f, 1e-3f);  // popped in
    // Brings the total to 0.9 s, late enough for the fade and still before the flyer goes back.
    Run(0.5f);
    EXPECT_LT(text->color.a, 0.5f);  // fading out near the end
    EXPECT_GT(body.GetTransform().LocalPosition().y, 0.3f);  // and risen
}

}  // namespace
