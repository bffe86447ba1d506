/*
 * Drives tweens through a live World one step at a time and checks what reaches the tweened
 * object: position, rotation, scale and messages. A call on Tween or on the Tweens service takes a
 * TweenSettings, and each later world step moves the value on and writes it to the transform or
 * sends it to a named message. Receiver records those messages, so a test can compare the values,
 * their count and the state seen at completion. The fixture puts the clock under manual control,
 * so nothing moves between two calls of Frames, and an undelayed tween takes effect inside the
 * call that starts it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/scene/World.h"

namespace {

using engine::Object;
using engine::TweenLoop;
using engine::TweenMessage;
using engine::TweenSettings;
using engine::Vector3;

// Keeps what the messages brought, and in OnDone also samples the object while the completion is
// running. Reading the same things after the step could not show whether the final value was
// applied before or after the message went out.
class Receiver : public engine::Component {
public:
    std::vector<float> values;
    std::vector<int> doneArguments;
    int done = 0;
    // Starts as true so that a test expecting false passes only when OnDone ran and found the
    // tween already gone.
    bool tweeningAtDone = true;
    Vector3 positionAtDone;

    void SetValue(float v) { values.push_back(v); }
    void OnDone() {
        ++done;
        tweeningAtDone = engine::Tween::IsTweening(GetObject());
        positionAtDone = GetTransform().LocalPosition();
    }
    void OnDoneWith(int v) { doneArguments.push_back(v); }
    // The strings are the names a TweenMessage uses, so TweenMessage("SetValue") ends up in
    // SetValue. A test that misspells a name would record nothing.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"SetValue", &Receiver::SetValue>,
                                                      engine::Answer<"OnDone", &Receiver::OnDone>,
                                                      engine::Answer<"OnDoneWith", &Receiver::OnDoneWith>>{};
};

// Answers the completion of a move out by moving back.
class Chainer : public engine::Component {
public:
    // Runs as the completion of another tween, so it starts a new tween while the step that
    // finished the old one is still in progress. Half a second is two of the fixture's frames.
    void Back() {
        TweenSettings s;
        s.duration = 0.5f;
        s.local = true;
        engine::Tween::MoveTo(GetObject(), engine::TweenAxis::X, 0.0f, s);
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Back", &Chainer::Back>>{};
};

// Stops at 99.9 % of its change, as the exponential curves do: the final value must still be exact.
float ShortOfEnd(float t, float b, float c, float d) { return b + c * 0.999f * (t / d); }
// t is the elapsed time, b the start value, c the change and d the duration. From 0 to 1 over one
// second it gives 0.0625 at t = 0.25 and 0.5625 at t = 0.75.
float Quadratic(float t, float b, float c, float d) { return b + c * (t / d) * (t / d); }

class TweenTest : public ::testing::Test {
protected:
    // With the manual source the seconds handed to Step are the frame's time, so results do not
    // depend on how fast the machine runs the test.
    TweenTest() {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
    }
    // Quarter-second frames: exact in binary, so expected values are exact too.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(0.25);
        }
    }
    // Leaves the ease unset, which yields evenly spaced values, and works in local space because
    // the tests read LocalPosition, LocalScale and LocalEulerAngles.
    TweenSettings Linear(float duration) {
        TweenSettings s;
        s.duration = duration;
        s.local = true;
        return s;
    }
    // The world has to be declared first: the two references below are initialised from it, in
    // declaration order and before the constructor body runs.
    engine::World world;
    Object& object = world.CreateObject("Tweened");
    Receiver& receiver = object.AddComponent<Receiver>();
};

TEST_F(TweenTest, DelayCountsFromTheCallAndANegativeDelayMeansNow) {
    struct Case {
        float delay;
        std::vector<float> expected;  // values sent: at the call (when it starts now), then per frame
    };
    // Four frames cover one second. With a delay of 0.3 the first frame (0.25 s) sends nothing,
    // the second reaches 0.5 s and sends 0.5 - 0.3 = 0.2, and the next two add 0.25 each. With 0.5
    // the second frame lands exactly on the end of the delay and sends the start value.
    const Case cases[] = {
        {-0.7f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0.5f, {0.0f, 0.25f, 0.5f}},  // waits two frames, then starts from 0
        {0.3f, {0.2f, 0.45f, 0.7f}},  // the part of the frame after the delay counts
    };
    for (const Case& c : cases) {
        receiver.values.clear();
        TweenSettings s = Linear(1.0f);
        s.delay = c.delay;
        s.onUpdate = TweenMessage("SetValue");
        engine::Tween::ValueTo(object, 0.0f, 1.0f, s);
        Frames(4);
        // Has to be an ASSERT, since the loop below indexes the recorded values by the expected
        // count.
        ASSERT_EQ(receiver.values.size(), c.expected.size()) << "delay " << c.delay;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(receiver.values[i], c.expected[i], 1e-5f) << "delay " << c.delay << " value " << i;
        }
        // The delayed cases are still running after four frames; left alone, they would send their
        // values into the next case's record.
        engine::Tween::StopAll();
    }
}

TEST_F(TweenTest, LoopTypesAndEasingAtQuarterPoints) {
    struct Case {
        TweenLoop loop;
        engine::TweenEase ease;
        std::vector<float> expected;  // per frame, after the value at the call
    };
    // Nine frames pass the end at frame 4 and again at frame 8. Loop shows 0 there, so the end
    // value 1 is not seen, while PingPong shows 1 and then 0. The quadratic way back mirrors the
    // way out: frame 5 gives 0.5625 like frame 3, whereas an ease started afresh from 1 towards 0
    // would give 1 - 0.0625 = 0.9375.
    const Case cases[] = {
        {TweenLoop::PingPong, nullptr, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f}},
        {TweenLoop::Loop, nullptr, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f}},
        {TweenLoop::PingPong, &Quadratic, {0.0625f, 0.25f, 0.5625f, 1.0f, 0.5625f, 0.25f, 0.0625f, 0.0f, 0.0625f}},
    };
    for (const Case& c : cases) {
        receiver.values.clear();
        receiver.done = 0;
        TweenSettings s = Linear(1.0f);
        s.loop = c.loop;
        s.ease = c.ease;
        s.onUpdate = TweenMessage("SetValue");
        s.onComplete = TweenMessage("OnDone");
        engine::Tween::ValueTo(object, 0.0f, 1.0f, s);
        Frames(9);
        // The extra value is the 0 sent by the starting call, which the comparison below skips
        // with i + 1.
        ASSERT_EQ(receiver.values.size(), c.expected.size() + 1);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(receiver.values[i + 1], c.expected[i], 1e-5f) << "frame " << i + 1;
        }
        EXPECT_EQ(receiver.done, 0) << "a looping tween never completes";
        EXPECT_TRUE(engine::Tween::IsTweening(object));
        engine::Tween::StopAll();
    }
}

TEST_F(TweenTest, CompletesOnceAfterTheExactFinalValue) {
    object.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    // 0.6 s is no multiple of the frame: two frames reach 0.5 s and the third oversteps the end.
    // At its end ShortOfEnd gives x = 1 + 3 * 0.999 = 3.997, so the exact comparison below holds
    // only if the target itself is written last.
    TweenSettings s = Linear(0.6f);
    s.ease = &ShortOfEnd;
    s.onComplete = TweenMessage("OnDone");
    engine::Tween::MoveTo(object, Vector3{4.0f, -2.0f, 10.0f}, s);
    Frames(2);
    EXPECT_EQ(receiver.done, 0);
    // Only the first of these six frames is needed to finish; the others would expose a second
    // completion.
    Frames(6);
    EXPECT_EQ(receiver.done, 1);
    EXPECT_EQ(receiver.positionAtDone, (Vector3{4.0f, -2.0f, 10.0f}));
    EXPECT_FALSE(receiver.tweeningAtDone) << "a finished tween no longer counts when its completion runs";
    EXPECT_FALSE(engine::Tween::IsTweening(object));
}

TEST_F(TweenTest, ZeroDurationAppliesAtOnceAndCompletesAtTheNextStep) {
    TweenSettings s = Linear(0.0f);
    s.onUpdate = TweenMessage("SetValue");
    s.onComplete = TweenMessage("OnDone");
    // Start and end are equal, so the test is about a value being sent at all. Only the first one
    // is checked, which leaves open whether the completing step sends it again.
    engine::Tween::ValueTo(object, 0.0f, 0.0f, s);
    ASSERT_FALSE(receiver.values.empty());
    EXPECT_EQ(receiver.values.front(), 0.0f);
    EXPECT_EQ(receiver.done, 0) << "no completion from inside the starting call";
    Frames(3);
    EXPECT_EQ(receiver.done, 1);
}

TEST_F(TweenTest, UnscaledTweenMovesWhileTimeStandsStill) {
    Object& other = world.CreateObject("Scaled");
    world.GetTime().SetTimeScale(0.0f);
    TweenSettings s = Linear(1.0f);
    s.ignoreTimeScale = true;
    engine::Tween::MoveTo(object, engine::TweenAxis::X, 4.0f, s);
    // The same settings object is changed between the two calls. The first tween must go on
    // ignoring the time scale, so it cannot depend on s after its call returns.
    s.ignoreTimeScale = false;
    engine::Tween::MoveTo(other, engine::TweenAxis::X, 4.0f, s);
    // Half a second of real time takes the unscaled tween to 4 * 0.5 = 2, while the scaled one
    // stays at 0 and still counts as running.
    Frames(2);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_TRUE(engine::Tween::IsTweening(other));
}

TEST_F(TweenTest, OneAxisLeavesTheOthersToOtherCode) {
    object.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    engine::Tween::MoveTo(object, engine::TweenAxis::Y, 6.0f, Linear(1.0f));
    Frames(1);
    // Plays the part of other code that moves x and z while y is being tweened; y is written back
    // as read. A tween that stored the whole start position would pull x back to 1 and z back to
    // 3.
    object.GetTransform().SetLocalPosition({7.0f, object.GetTransform().LocalPosition().y, 8.0f});
    Frames(3);
    EXPECT_EQ(object.GetTransform().LocalPosition(), (Vector3{7.0f, 6.0f, 8.0f}));
}

TEST_F(TweenTest, RotateToTakesTheShortWayRound) {
    object.GetTransform().SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    engine::Tween::RotateTo(object, Vector3{0.0f, 10.0f, 0.0f}, Linear(1.0f));
    // The short way from 350 to 10 is 20 degrees, so the halfway point is 0, which may also read
    // as just under 360. The long way would stand at 180 here.
    Frames(2);
    const float y = object.GetTransform().LocalEulerAngles().y;
    // Folds the angle into a range around 0: 359.999 becomes -0.001 and passes, whereas 180
    // becomes -180 and fails.
    EXPECT_NEAR(std::fmod(y + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f) << y;
    Frames(2);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, StopEndsTheObjectsTweensSilentlyOptionallyWithChildren) {
    Object& child = world.CreateObject("Child", &object);
    TweenSettings s = Linear(1.0f);
    s.delay = 0.5f;  // a waiting tween counts as tweening too
    // Names the object as the target for both tweens, so a completion of the child's tween would
    // show up in the same receiver.
    s.onComplete = TweenMessage("OnDone", object);
    engine::Tween::ScaleTo(object, Vector3{2.0f, 2.0f, 2.0f}, s);
    engine::Tween::ScaleTo(child, Vector3{2.0f, 2.0f, 2.0f}, s);
    EXPECT_TRUE(engine::Tween::IsTweening(object));
    EXPECT_TRUE(engine::Tween::IsTweening(child));

    engine::Tween::Stop(object);
    EXPECT_FALSE(engine::Tween::IsTweening(object));
    EXPECT_TRUE(engine::Tween::IsTweening(child));
    // The object has no tween of its own left by now; the call must still go on to its children.
    engine::Tween::Stop(object, true);
    EXPECT_FALSE(engine::Tween::IsTweening(child));
    // Two seconds, beyond the 1.5 s that delay and duration add up to, so a tween that survived
    // the stop would have changed the scale and completed.
    Frames(8);
    EXPECT_EQ(receiver.done, 0);
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3::One());
}

TEST_F(TweenTest, DestroyedObjectEndsSilentlyAndInactiveOneWaits) {
    Object& doomed = world.CreateObject("Doomed");
    Object& hidden = world.CreateObject("Hidden");
    TweenSettings s = Linear(0.5f);
    s.delay = -0.7f;
    // With attaches the 7 that OnDoneWith receives. Both tweens carry it, so the single 7 expected
    // at the end shows that one completed and the other did not.
    s.onComplete = TweenMessage("OnDoneWith", object).With(7);
    engine::Tween::MoveTo(doomed, engine::TweenAxis::X, 1.0f, s);
    hidden.SetActive(false);
    engine::Tween::MoveTo(hidden, engine::TweenAxis::X, 1.0f, s);
    world.DestroyImmediate(doomed);
    // One second is twice the duration, yet the hidden object must not have moved or used up any
    // of its time. Once shown, a single frame takes it to 0.25 / 0.5 = half way.
    Frames(4);
    EXPECT_TRUE(receiver.doneArguments.empty());
    EXPECT_TRUE(engine::Tween::IsTweening(hidden));
    EXPECT_EQ(hidden.GetTransform().LocalPosition().x, 0.0f);

    hidden.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(hidden.GetTransform().LocalPosition().x, 0.5f) << "a negative delay never skips ahead";
    Frames(1);
    EXPECT_EQ(hidden.GetTransform().LocalPosition().x, 1.0f);
    EXPECT_EQ(receiver.doneArguments, std::vector<int>{7});
    EXPECT_EQ(world.Service<engine::Tweens>().Count(), 0u);
}

TEST_F(TweenTest, CompletionCanChainANewTweenOnTheSameObject) {
    // The second half of a there-and-back starts from wherever the first half ended.
    object.AddComponent<Chainer>();
    TweenSettings s = Linear(0.5f);
    s.onComplete = TweenMessage("Back");
    engine::Tween::MoveTo(object, engine::TweenAxis::X, 2.0f, s);
    // The second frame finishes the move at exactly 2 and sends the completion in the same step,
    // so the tween back is already registered when IsTweening is asked. One more frame is half of
    // its duration, hence 1.
    Frames(2);
    EXPECT_EQ(object.GetTransform().LocalPosition().x, 2.0f);
    EXPECT_TRUE(engine::Tween::IsTweening(object));
    Frames(1);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 1.0f);
    Frames(1);
    EXPECT_EQ(object.GetTransform().LocalPosition().x, 0.0f);
}

// An id answers for its own tween only: it ends on completion, on a stop and with its object, while a tween
// whose object is hidden still runs (it waits), and an ended entry's reuse never revives an old id.
TEST_F(TweenTest, AnIdRunsUntilItsOwnTweenEndsWhicheverWay) {
    engine::Tweens& tweens = world.Service<engine::Tweens>();
    Object& doomed = world.CreateObject("Doomed");
    Object& hidden = world.CreateObject("Hidden");
    // The three tweens end in three ways: this one by completing after two frames, the next by a
    // stop and the last by the destruction of its object.
    const engine::TweenId completes = tweens.MoveTo(object, engine::TweenAxis::X, 1.0f, Linear(0.5f));
    const engine::TweenId stopped = tweens.ValueTo(doomed, 0.0f, 1.0f, Linear(5.0f));
    const engine::TweenId destroyed = tweens.MoveTo(hidden, engine::TweenAxis::Y, 1.0f, Linear(5.0f));
    EXPECT_NE(completes, stopped);
    // A NaN target is refused with id 0, and 0 never counts as running, so a caller can keep the
    // result without checking it first.
    EXPECT_EQ(tweens.MoveTo(object, engine::TweenAxis::X, std::nanf(""), Linear(0.5f)), 0u) << "refused";
    EXPECT_FALSE(tweens.IsRunning(0));
    hidden.SetActive(false);
    Frames(1);
    EXPECT_TRUE(tweens.IsRunning(completes));
    EXPECT_TRUE(tweens.IsRunning(destroyed)) << "waits while its object is hidden";
    tweens.Stop(doomed);
    EXPECT_FALSE(tweens.IsRunning(stopped));
    Frames(1);
    EXPECT_FALSE(tweens.IsRunning(completes));
    // Starts after the first tween has ended, on the same object and axis, so a check by object
    // instead of by id would wrongly report the old tween as alive.
    const engine::TweenId reused = tweens.MoveTo(object, engine::TweenAxis::X, 0.0f, Linear(5.0f));
    EXPECT_TRUE(tweens.IsRunning(reused));
    EXPECT_FALSE(tweens.IsRunning(completes));
    world.DestroyImmediate(hidden);
    EXPECT_FALSE(tweens.IsRunning(destroyed));
    EXPECT_TRUE(tweens.IsRunning(reused));
}

}  // namespace
