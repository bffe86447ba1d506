/*
 * Plays short clips on small object trees and checks the resulting poses, playback states and
 * fired events. The fixture replaces real time with fixed quarter-second frames, so a test can
 * name the exact clip time it has reached. Curves find their targets by child path and property
 * name, while events reach a listener component on the animated object by message name. Later
 * tests cover what happens when playback meets other engine steps: switching objects off and on,
 * copying them, and applying one clip from inside another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Object;
using WrapMode = engine::AnimationClip::WrapMode;

// Records the animation events it answers, in order.
class Listener : public engine::Component {
public:
    // Entries carry a prefix for the method that ran, so one list shows both the order of events
    // and the argument each received.
    std::vector<std::string> log;
    bool restart = false;

    void Plain() { log.push_back("S"); }
    void WithInt(int v) { log.push_back("A" + std::to_string(v)); }
    void WithText(std::string v) { log.push_back("B" + v); }
    // An exact comparison is fine here because 0.5 has an exact binary form; another value leaves
    // a visible "C?" in the log.
    void WithFloat(float v) { log.push_back(v == 0.5f ? "C" : "C?"); }
    void Began(std::string clip) { log.push_back(clip); }
    void AtEnd() {
        log.push_back("end");
        if (restart) {
            auto* animation = GetComponent<Animation>();
            // Runs while the animation is still handling the event that called it. Stopping first
            // ends the old pass, so the Play that follows begins a new one at time 0.
            animation->Stop();
            animation->Play("swap");
        }
    }
    // Clip events look methods up by these strings, so a name given to AddEvent must match an
    // entry here, and the event's argument must suit the method's parameter.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Plain", &Listener::Plain>, engine::Answer<"WithInt", &Listener::WithInt>,
        engine::Answer<"WithText", &Listener::WithText>, engine::Answer<"WithFloat", &Listener::WithFloat>,
        engine::Answer<"Began", &Listener::Began>, engine::Answer<"AtEnd", &Listener::AtEnd>>{};
};

// Samples its object's clips as soon as the object is switched on (as a pooled flyer does when handed out).
class SampleOnEnable : public engine::Component {
public:
    // Runs in the middle of whatever switched the object on, which may itself be a clip being
    // applied.
    void OnEnable() override {
        if (auto* animation = GetComponent<Animation>()) {
            animation->Sample();
        }
    }
};

// A property that only a later component knows how to animate.
class Tint : public engine::Component {
public:
    float alpha = 1.0f;
};

/// "Child" slides along x from 0 to length over the clip.
AnimationClip Slide(std::string name, WrapMode mode, float length = 1.0f) {
    // The value equals the time along the whole curve, so a test can read the child's x as the
    // clip time that was applied. With length 2, x is 1.5 at 1.5 seconds.
    AnimationClip clip(std::move(name), mode);
    clip.SetCurve("Child", "localPosition.x", AnimationCurve::Linear({{0.0f, 0.0f}, {length, length}}));
    return clip;
}

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        // With a manual source, time moves only by the amount passed to Step, so results don't
        // depend on how fast the machine runs.
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // A quarter second is exact in binary, so sums such as 1.25 carry no rounding error
            // and the tests can hit key and event times exactly.
            world.Step(0.25);
        }
    }
    // The child's name must stay the one that Slide's curves use as their path. The listener sits
    // on the same object as the animation, where the tests fetch it through GetComponent.
    Animation& MakeAnimated(const std::string& name) {
        Object& root = world.CreateObject(name);
        world.CreateObject("Child", &root);
        root.AddComponent<Listener>();
        return root.AddComponent<Animation>();
    }
    // The result of Find is used unchecked, so the animated object must have a "Child".
    static float ChildX(const Animation& a) { return a.GetObject().Find("Child")->GetTransform().LocalPosition().x; }

    engine::World world;
};

TEST_F(AnimationTest, WrapModesPastTheEnd) {
    struct Case {
        WrapMode mode;
        float x;
        bool playing;
        float normalizedTime;
    };
    const Case cases[] = {
        {WrapMode::Once, 1.0f, false, 0.0f},  // the end pose stays; the state stops and rewinds
        {WrapMode::Loop, 0.25f, true, 1.25f},
        {WrapMode::PingPong, 0.75f, true, 1.25f},
        {WrapMode::ClampForever, 1.0f, true, 1.25f},
    };
    int n = 0;
    for (const Case& c : cases) {
        Animation& a = MakeAnimated("Animated" + std::to_string(n++));
        a.AddClip(Slide("slide", c.mode));
        ASSERT_TRUE(a.Play("slide"));
        // Five frames reach 1.25 seconds on a one-second clip. Loop wraps to 0.25, PingPong is on
        // its way back at 2 - 1.25 = 0.75, and ClampForever stays at 1. Normalized time is not
        // wrapped in these three modes, so it still reads 1.25.
        Frames(5);
        EXPECT_FLOAT_EQ(ChildX(a), c.x) << static_cast<int>(c.mode);
        EXPECT_EQ(a.IsPlaying("slide"), c.playing) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(a.GetState("slide")->NormalizedTime(), c.normalizedTime) << static_cast<int>(c.mode);
    }
}

TEST_F(AnimationTest, ActiveCurveSwitchesAtItsKeyAndAnglesCombine) {
    Animation& a = MakeAnimated("Animated");
    Object& light = world.CreateObject("Light", a.GetObject().Find("Child"));
    AnimationClip clip("show", WrapMode::Once);
    // Read linearly, this curve would be 0.25 at 0.75 seconds. It is read as constant instead, so
    // the light stays on until the key at 1 second.
    clip.SetCurve("Child/Light", "active", AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    clip.SetCurve("Child", "localEulerAngles.x", AnimationCurve::Linear({{0.0f, 0.0f}, {1.0f, 120.0f}}));
    clip.SetCurve("Child", "localEulerAngles.y", AnimationCurve::Linear({{0.0f, 0.0f}, {1.0f, 60.0f}}));
    a.AddClip(std::move(clip));
    a.Play("show");
    Frames(3);
    EXPECT_TRUE(light.ActiveSelf()) << "an on/off curve holds its key until the next one";
    Frames(1);
    EXPECT_FALSE(light.ActiveSelf());
    const engine::Quaternion q = a.GetObject().Find("Child")->GetTransform().LocalRotation();
    // The two angle curves must end up in one rotation rather than overwrite each other. Comparing
    // the angle between rotations avoids depending on which Euler angles describe the result, as
    // more than one set can.
    EXPECT_LT(engine::Quaternion::Angle(q, engine::Quaternion::Euler(120.0f, 60.0f, 0.0f)), 0.01f);
}

TEST_F(AnimationTest, EventsFireOncePerPassEvenWhenAFrameJumpsOverThem) {
    Animation& a = MakeAnimated("Animated");
    AnimationClip clip = Slide("loop", WrapMode::Loop);
    clip.AddEvent(0.6f, "WithFloat", 0.5f);  // out of order on purpose
    clip.AddEvent(0.0f, "Plain");
    clip.AddEvent(0.1f, "WithInt", 1);
    clip.AddEvent(0.2f, "WithText", std::string("b"));
    a.AddClip(std::move(clip));
    a.Play("loop");
    auto& log = a.GetComponent<Listener>()->log;
    Frames(1);  // 0 .. 0.25 covers three events
    EXPECT_EQ(log, (std::vector<std::string>{"S", "A1", "Bb"}));
    // The frame from 0.5 to 0.75 passes 0.6 and fires "C". The last frame runs from 1.0 to 1.25,
    // into the second pass, and fires the first three events again but not the one at 0.6.
    Frames(4);  // up to 1.25: the rest of the first pass and the start of the second
    EXPECT_EQ(log, (std::vector<std::string>{"S", "A1", "Bb", "C", "S", "A1", "Bb"}));
}

TEST_F(AnimationTest, EndEventThatRestartsItsClipStartsANewPass) {
    Animation& a = MakeAnimated("Animated");
    Listener& listener = *a.GetComponent<Listener>();
    listener.restart = true;
    AnimationClip clip = Slide("swap", WrapMode::Once);
    clip.AddEvent(1.0f, "AtEnd");
    a.AddClip(std::move(clip));
    a.Play("swap");
    // The fourth frame lands on 1.0, where a Once clip ends and its last event fires. The handler
    // restarts the clip inside that same frame, so the end handling that follows must notice the
    // new pass and leave it alone.
    Frames(4);
    EXPECT_EQ(listener.log, std::vector<std::string>{"end"});
    EXPECT_TRUE(a.IsPlaying("swap")) << "the end of the old pass must not stop the new one";
    // The new pass has not advanced yet: the frame that started it adds none of its time to it.
    EXPECT_EQ(a.GetState("swap")->Time(), 0.0f);
    Frames(4);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"end", "end"}));
}

TEST_F(AnimationTest, PlayQueuedRunsClipsInOrderAndPlayDropsTheQueue) {
    Animation& a = MakeAnimated("Animated");
    for (const char* name : {"a", "b", "c"}) {
        // Half a second is two frames, so the three clips in a row take six.
        AnimationClip clip = Slide(name, WrapMode::Once, 0.5f);
        clip.AddEvent(0.0f, "Began", std::string(name));
        a.AddClip(std::move(clip));
    }
    auto& log = a.GetComponent<Listener>()->log;
    a.Play("a");
    a.PlayQueued("b");
    a.PlayQueued("c");
    Frames(2);
    EXPECT_TRUE(a.IsPlaying("b"));
    EXPECT_FALSE(a.IsPlaying("a"));
    // Four more frames play "b" and then "c" to their ends, which leaves the queue empty and
    // nothing playing.
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(a.IsPlaying());

    log.clear();
    a.Play("a");
    a.PlayQueued("b");
    // No frame has run since "a" was started, so its event at time 0 has not fired. Playing "c"
    // replaces "a" and discards the queued "b", and six frames would be long enough for a leftover
    // clip to show up in the log.
    a.Play("c");
    Frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"c"});
}

TEST_F(AnimationTest, NormalizedTimeSpeedAndTimeBase) {
    Animation& a = MakeAnimated("Animated");
    a.AddClip(Slide("slide", WrapMode::ClampForever, 2.0f));
    a.Play("slide");
    engine::AnimationState& s = *a.GetState("slide");
    s.SetSpeed(0.5f);
    // One second at half speed moves the clip by 0.5, a quarter of its two-second length.
    Frames(4);
    EXPECT_FLOAT_EQ(s.Time(), 0.5f);
    EXPECT_FLOAT_EQ(s.NormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(ChildX(a), 0.5f);

    s.SetNormalizedTime(0.75f);
    // Sample applies the pose at the newly set time, 0.75 * 2 = 1.5, without stepping a frame.
    a.Sample();
    EXPECT_FLOAT_EQ(ChildX(a), 1.5f);

    s.SetSpeed(1.0f);
    world.GetTime().SetTimeScale(0.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(s.Time(), 1.5f) << "scaled time stands still";
    // With a time scale of 0 only the unscaled clock moves. Two of its frames add 0.5 and bring
    // the time from 1.5 to 2.0.
    a.SetUseUnscaledTime(true);
    Frames(2);
    EXPECT_FLOAT_EQ(s.Time(), 2.0f);
}

TEST_F(AnimationTest, RegisteredPropertyIsDrivenByName) {
    // The setter receives the target object and the curve's value. It looks the component up on
    // each call and does nothing on an object without one.
    ASSERT_TRUE(Animation::RegisterProperty("Tint.alpha", [](Object& o, float v) {
        if (auto* tint = o.GetComponent<Tint>()) {
            tint->alpha = v;
        }
    }));
    Animation& a = MakeAnimated("Animated");
    Tint& tint = a.GetObject().Find("Child")->AddComponent<Tint>();
    AnimationClip clip("fade");
    clip.SetCurve("Child", "Tint.alpha", AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    a.AddClip(std::move(clip));
    a.Play("fade");
    Frames(2);
    EXPECT_FLOAT_EQ(tint.alpha, 0.5f);

    // Capturing starts after the successful registration above, so the single warning counted
    // belongs to the refused name.
    engine::LogCapture log;
    EXPECT_FALSE(Animation::RegisterProperty("localScale.x", [](Object&, float) {}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(AnimationTest, DeactivationStopsAndActivationReplaysTheDefaultClip) {
    Animation& a = MakeAnimated("Animated");
    a.AddClip(Slide("idle", WrapMode::Loop));
    // Without a name, Play uses the default clip, here the only one added.
    a.Play();
    Frames(2);
    a.GetObject().SetActive(false);
    EXPECT_FALSE(a.IsPlaying());
    // Switching the object back on starts from time 0 instead of resuming at 0.5, so one frame
    // later the child is at 0.25.
    a.GetObject().SetActive(true);
    EXPECT_TRUE(a.IsPlaying("idle"));
    EXPECT_EQ(a.GetState("idle")->Time(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(ChildX(a), 0.25f);
}

TEST_F(AnimationTest, CopyAnimatesItsOwnChildren) {
    Animation& original = MakeAnimated("Original");
    original.AddClip(Slide("slide", WrapMode::ClampForever));
    original.Play("slide");
    Frames(1);  // the original has looked its targets up
    // Stopping leaves the original's child at 0.25. If the copy still drove the targets looked up
    // by the original, that value would change below.
    original.Stop();

    Object& copy = world.Instantiate(original.GetObject());
    Animation& copied = *copy.GetComponent<Animation>();
    EXPECT_TRUE(copied.IsPlaying("slide")) << "enabling the copy plays its default clip";
    Frames(2);
    EXPECT_FLOAT_EQ(ChildX(copied), 0.5f);
    EXPECT_FLOAT_EQ(ChildX(original), 0.25f);
}

TEST_F(AnimationTest, UnknownClipIsRefusedWithAWarning) {
    Animation& a = MakeAnimated("Animated");
    engine::LogCapture log;
    EXPECT_FALSE(a.Play("missing"));
    EXPECT_FALSE(a.PlayQueued("missing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

// A clip that switches objects on runs their enable hooks, and one of those may apply another clip at once:
// that clip's pose and switches land, and the first clip still switches on every object it names.
TEST_F(AnimationTest, AClipAppliedFromAnEnableHookOfAnotherLeavesBothWhole) {
    Object& root = world.CreateObject("Root");
    Object& first = world.CreateObject("First", &root);
    Object& second = world.CreateObject("Second", &root);
    // More switches than the outer clip has, so lists shared between the two could not hold both.
    AnimationClip own("own", WrapMode::Loop);
    std::vector<Object*> inner;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Inner" + std::to_string(i);
        inner.push_back(&world.CreateObject(name, &first));
        // The inner objects start switched off, so each one found on at the end was switched on by
        // the nested clip.
        inner.back()->SetActive(false);
        own.SetCurve(name, "active", AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 1.0f}}));
    }
    own.SetCurve("Inner0", "localPosition.x", AnimationCurve::Linear({{0.0f, 3.0f}, {1.0f, 3.0f}}));
    first.AddComponent<Animation>().AddClip(std::move(own));
    first.AddComponent<SampleOnEnable>();
    // Switched off only after its components are in place, so that the outer clip's switch runs
    // their enable hooks.
    first.SetActive(false);
    second.SetActive(false);
    AnimationClip show("show", WrapMode::Loop);
    show.SetCurve("First", "active", AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 1.0f}}));
    show.SetCurve("Second", "active", AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 1.0f}}));
    show.SetCurve("Second", "localPosition.y", AnimationCurve::Linear({{0.0f, 2.0f}, {1.0f, 2.0f}}));
    Animation& outer = root.AddComponent<Animation>();
    outer.AddClip(std::move(show));
    outer.Play("show");
    // Applying "show" switches First on, whose hook samples "own" and switches on the twelve inner
    // objects before the outer clip has finished. The outer clip must then still find its own
    // switch for Second.
    Frames(1);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf()) << "switched on after the nested clip had applied";
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().y, 2.0f);
    for (const Object* o : inner) {
        EXPECT_TRUE(o->ActiveSelf()) << o->Name();
    }
    EXPECT_FLOAT_EQ(inner[0]->GetTransform().LocalPosition().x, 3.0f);
}

}  // namespace
