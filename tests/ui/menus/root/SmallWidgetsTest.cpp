/*
 * Checks several small widget components by building the few objects each one needs and reading
 * back the fields it writes. Where a component depends on references or neighbours, the test
 * usually assembles them under an inactive holder and activates it last, so that the component
 * wakes with everything in place. Effects are then triggered by a state change, a direct handler
 * call, a message or a few stepped frames. Missing references are checked through the log lines
 * kept by the base fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/menus/root/MenuChromeTestWorld.h"

#include "ui/menus/root/AnimationRandomTime.h"
#include "ui/menus/root/StopAnimOnButtonDisable.h"
#include "ui/menus/root/TextStroke.h"
#include "ui/menus/root/UIAnims.h"
#include "ui/menus/root/UIButtonsColorModified.h"

#include "ui/framework/UITextField.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationState.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"

// The small widgets of the screens: label colours by button state, the outline that follows its text, the
// animations that stop with their button or start at a random phase, and the event target that hides.
namespace {

class SmallWidgetsTest : public menustest::MenuChromeTestWorld {
protected:
    // Gives the field the render device's default font, so each test has to set just the text and
    // colours it cares about.
    UITextField& Field(engine::Object& parent, const std::string& name, const std::string& text = "") {
        UITextField& field = world.CreateObject(name, &parent).AddComponent<UITextField>();
        field.font = world.Service<engine::RenderDevice>().DefaultFont();
        field.text = text;
        return field;
    }

    // Adds a looping clip of one second that takes localScale.x from 1 to 2. The scale thus shows
    // from outside whether the animation has moved or is back at its first key.
    engine::Animation& Animated(engine::Object& object) {
        engine::AnimationClip clip("Pulse", engine::AnimationClip::WrapMode::Loop);
        clip.SetCurve("", "localScale.x", engine::AnimationCurve({{0.0f, 1.0f}, {1.0f, 2.0f}}));
        engine::Animation& animation = object.AddComponent<engine::Animation>();
        animation.AddClip(std::move(clip));
        animation.SetDefaultClip("Pulse");
        return animation;
    }
};

TEST_F(SmallWidgetsTest, LabelsTakeTheColourOfTheButtonsStateButOutlinesKeepTheirs) {
    engine::Object& holder = world.CreateObject("Holder");
    // Held inactive until the labels and the four colours are set; activation is what lets the
    // colour component start with them.
    holder.SetActive(false);
    UIButton& button = MakeButton(holder, "Button");
    UITextField& label = Field(button.GetObject(), "label", "Play");
    UITextField& outline = Field(button.GetObject(), "label_stroke", "Play");
    outline.color = engine::Color::Black();
    UIButtonsColorModified& colours = button.GetObject().AddComponent<UIButtonsColorModified>();
    colours.normal = engine::Color::White();
    colours.onHover = engine::Color{1.0f, 1.0f, 0.0f, 1.0f};
    colours.onPressed = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    colours.disabled = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    holder.SetActive(true);
    // Both fields are counted, the outline included, so the outline is spared when colours are
    // applied and not when fields are collected.
    ASSERT_EQ(colours.TextFieldCount(), 2u);

    struct Step {
        UIButton::StateType state;
        engine::Color expected;
    };
    // Begins from a known state, so that the first step, MouseOver, is a real change.
    button.SetState(UIButton::StateType::Normal);
    for (const Step& step : {Step{UIButton::StateType::MouseOver, colours.onHover},
                             Step{UIButton::StateType::Pressed, colours.onPressed},
                             Step{UIButton::StateType::Normal, colours.normal},
                             Step{UIButton::StateType::Disabled, colours.disabled}}) {
        button.SetState(step.state);
        EXPECT_EQ(label.color, step.expected);
        EXPECT_EQ(outline.color, engine::Color::Black()) << "the outline keeps its colour";
    }

    // Released on a button that its own release handler disabled: the disabled colour, not the hover one.
    button.SetState(UIButton::StateType::Normal);
    // The handlers are called directly to fix the order press, disable, release. The release
    // arrives when the button is already Disabled, and the label has to follow the state it finds
    // then.
    colours.UIButtonTextColor_OnPressed(&button);
    button.SetState(UIButton::StateType::Disabled);
    colours.UIButtonTextColor_OnRelease(&button);
    EXPECT_EQ(label.color, colours.disabled);

    // Shown again while disabled, it shows so.
    label.color = engine::Color::White();
    button.GetObject().SetActive(false);
    button.GetObject().SetActive(true);
    EXPECT_EQ(label.color, colours.disabled);
}

TEST_F(SmallWidgetsTest, AButtonWithoutLabelsSwitchesItsColoursOff) {
    // This holder is active from the start, so the component wakes on being added, finds no text
    // field and disables itself.
    UIButton& button = MakeButton(world.CreateObject("Holder"), "Bare");
    UIButtonsColorModified& colours = button.GetObject().AddComponent<UIButtonsColorModified>();
    EXPECT_FALSE(colours.Enabled());
    Field(button.GetObject(), "late", "Later");
    // A field added later is not enough by itself; this call collects the fields again and
    // switches the component back on.
    colours.RefreshTextFields();
    EXPECT_TRUE(colours.Enabled());
}

TEST_F(SmallWidgetsTest, TheOutlineFollowsItsTextAndTheTextsAlpha) {
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    UITextField& real = Field(holder, "text", "1,200");
    real.ApplyParametersType = UITextField::ApplyTypes::ALWAYS_APPLY;
    UITextField& stroke = Field(holder, "text_stroke", "old");
    TextStroke& outline = holder.AddComponent<TextStroke>();
    // Both handles are set before the holder is activated, so the outline has its references when
    // it wakes.
    outline.RealText = real.HandleAs<UITextField>();
    outline.Stroke = stroke.HandleAs<UITextField>();
    holder.SetActive(true);
    // The flag is on by default, and the alpha check further down relies on it.
    EXPECT_TRUE(outline.m_bUpdateAlpha);
    Frames(1);
    EXPECT_EQ(stroke.text, "1,200");

    real.text = "1,300";
    // Only the alpha of the text's colour is changed; the outline must take that 0.5 while its red
    // stays at 0.
    real.color.a = 0.5f;
    real.size = 40;
    Frames(2);
    EXPECT_EQ(stroke.text, "1,300");
    EXPECT_FLOAT_EQ(stroke.color.a, 0.5f);
    EXPECT_FLOAT_EQ(stroke.color.r, 0.0f) << "in its own colour";
    EXPECT_EQ(stroke.size, 40);

    // Hiding the holder empties the outline's text, so no old string is left on it.
    holder.SetActive(false);
    EXPECT_TRUE(stroke.text.empty());
}

TEST_F(SmallWidgetsTest, AnOutlineWithoutItsTextsWarns) {
    // Neither handle is assigned; the warning has to name the object and appear within a frame.
    world.CreateObject("Lonely").AddComponent<TextStroke>();
    Frames(1);
    EXPECT_TRUE(Logged("TextStroke on object [ Lonely ] is missing references!"));
}

TEST_F(SmallWidgetsTest, AButtonsAnimationsStopWhileItIsDisabledAndPlayFromTheStartWhenEnabled) {
    UIButton& button = MakeButton(world.CreateObject("Holder"), "Spin");
    button.SetState(UIButton::StateType::Normal);
    engine::Animation& pulse = Animated(world.CreateObject("Pulse"));
    StopAnimOnButtonDisable& stopper = world.CreateObject("Stopper").AddComponent<StopAnimOnButtonDisable>();
    stopper.Button = button.HandleAs<UIButton>();
    stopper.Animations = {pulse.HandleAs<engine::Animation>()};
    pulse.Play();
    // Twenty frames are a third of the one-second clip, so phase and scale have left their first
    // values and the rewind checked below is a visible change.
    Frames(20);
    ASSERT_TRUE(pulse.IsPlaying());

    button.SetState(UIButton::StateType::Disabled);
    // No frame is stepped after the state change: the stop, the rewind to time 0 and the return to
    // scale 1 all happen within SetState.
    EXPECT_FALSE(pulse.IsPlaying());
    EXPECT_FLOAT_EQ(pulse.GetState("Pulse")->NormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(pulse.GetObject().GetTransform().LocalScale().x, 1.0f) << "back in its first pose";

    button.SetState(UIButton::StateType::Normal);
    // Again without a frame in between, so the time still reads exactly 0 if play began from the
    // start.
    EXPECT_TRUE(pulse.IsPlaying());
    EXPECT_FLOAT_EQ(pulse.GetState("Pulse")->NormalizedTime(), 0.0f);
}

TEST_F(SmallWidgetsTest, CopiesOfAnAnimationStartAtDifferentPhases) {
    std::vector<engine::Animation*> copies;
    for (int i = 0; i < 3; ++i) {
        engine::Object& object = world.CreateObject("Sparkle" + std::to_string(i));
        copies.push_back(&Animated(object));
        // With automatic play off, the playing seen after one frame must have been started by
        // AnimationRandomTime.
        copies.back()->SetPlayAutomatically(false);
        object.AddComponent<AnimationRandomTime>();
    }
    Frames(1);
    for (engine::Animation* animation : copies) {
        EXPECT_TRUE(animation->IsPlaying());
    }
    const float a = copies[0]->GetState("Pulse")->NormalizedTime();
    const float b = copies[1]->GetState("Pulse")->NormalizedTime();
    const float c = copies[2]->GetState("Pulse")->NormalizedTime();
    // Fails only when all three phases are equal. Two that happen to match are accepted, which
    // keeps a chance coincidence of random values from breaking the test.
    EXPECT_FALSE(a == b && b == c) << "they would move in step";

    // Here the component has no Animation beside it, and it must report that instead of starting
    // anything.
    world.CreateObject("NoAnimation").AddComponent<AnimationRandomTime>();
    Frames(1);
    EXPECT_TRUE(Logged("AnimationRandomTime -> animation component not found!"));
}

TEST_F(SmallWidgetsTest, TheAnimationEventHidesItsObject) {
    engine::Object& flash = world.CreateObject("Flash");
    flash.AddComponent<UIAnims>();
    // Sent by name, the way an animation event reaches its object; the handler clears the object's
    // own active flag.
    flash.SendMessage("OnDeactivateMe");
    EXPECT_FALSE(flash.ActiveSelf());
}

}  // namespace
