/*
 * Posts raw touch, mouse and key events to an Input and checks what the following frames report.
 * Events wait in a queue until BeginFrame samples them, so a test first posts, then starts a frame
 * through Frame or BeginFrame, and only then reads the touches, buttons or axis. A finger shows
 * one phase per frame, which is why a press and release posted together come out over two frames.
 * The last test takes the same path through a World, whose Step samples input before components
 * update.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::MouseButton;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

// Starts a frame and copies its touches out, so the list stays valid after the next BeginFrame.
// Each call uses up a frame: a second call shows what follows, and a bare call steps past a phase.
std::vector<Touch> Frame(Input& input) {
    input.BeginFrame();
    std::vector<Touch> out;
    for (int i = 0; i < input.TouchCount(); ++i) {
        out.push_back(input.GetTouch(i));
    }
    return out;
}

// The size check is an ASSERT so that frame[0] is not read from an empty list. It leaves only this
// helper, and the calling test carries on.
void ExpectTouch(const std::vector<Touch>& frame, int fingerId, TouchPhase phase, Vector2 position, Vector2 delta) {
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, fingerId);
    EXPECT_EQ(frame[0].phase, phase);
    EXPECT_EQ(frame[0].position, position);
    EXPECT_EQ(frame[0].deltaPosition, delta);
}

TEST(Input, PressMoveHoldReleaseGivesOnePhasePerFrame) {
    Input input;
    input.TouchDown(2, {10, 20});
    input.TouchMove(2, {12, 21});  // moves before the frame sees the press wait for the next frame
    ExpectTouch(Frame(input), 2, TouchPhase::Began, {10, 20}, {0, 0});
    ExpectTouch(Frame(input), 2, TouchPhase::Moved, {12, 21}, {2, 1});
    // Two moves in one frame merge into one. The delta runs from the last reported position,
    // (16,26) - (12,21) = (4,5), not from the event before it.
    input.TouchMove(2, {15, 25});
    input.TouchMove(2, {16, 26});
    ExpectTouch(Frame(input), 2, TouchPhase::Moved, {16, 26}, {4, 5});
    ExpectTouch(Frame(input), 2, TouchPhase::Stationary, {16, 26}, {0, 0});
    // The release carries its own position, so the Ended frame can still have a delta: (17,26) -
    // (16,26) = (1,0).
    input.TouchUp(2, {17, 26});
    ExpectTouch(Frame(input), 2, TouchPhase::Ended, {17, 26}, {1, 0});
    EXPECT_TRUE(Frame(input).empty());
}

TEST(Input, TapsShorterThanAFrameStillBeginAndEnd) {
    Input input;
    input.TouchDown(0, {5, 5});
    input.TouchUp(0, {6, 5});
    input.TouchDown(0, {50, 50});  // a second tap in the same frame gets its own two frames
    input.TouchUp(0, {50, 50});
    ExpectTouch(Frame(input), 0, TouchPhase::Began, {5, 5}, {0, 0});
    ExpectTouch(Frame(input), 0, TouchPhase::Ended, {6, 5}, {1, 0});
    ExpectTouch(Frame(input), 0, TouchPhase::Began, {50, 50}, {0, 0});
    ExpectTouch(Frame(input), 0, TouchPhase::Ended, {50, 50}, {0, 0});
    EXPECT_TRUE(Frame(input).empty());
}

TEST(Input, CancelEndsTheTouchAsCanceled) {
    Input input;
    input.TouchDown(1, {1, 1});
    // Uses up the Began frame, so that the move and the cancel below can share the next one.
    Frame(input);
    input.TouchMove(1, {3, 1});
    // A cancel brings no position, so the touch ends where the queued move left it: (3,1) - (1,1)
    // = (2,0). Canceled takes the place of Moved in that frame.
    input.TouchCancel(1);
    ExpectTouch(Frame(input), 1, TouchPhase::Canceled, {3, 1}, {2, 0});
    EXPECT_TRUE(Frame(input).empty());
}

TEST(Input, TouchesAreOrderedByFingerAndBadIndexesAreSafe) {
    Input input;
    // Pressed in the order 3, 1, so the sorted result can't come from arrival order.
    input.TouchDown(3, {30, 0});
    input.TouchDown(1, {10, 0});
    const auto frame = Frame(input);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].fingerId, 1);
    EXPECT_EQ(frame[1].fingerId, 3);
    // Index 2 is one past the end. A bad index gives a touch with fingerId -1, which no real
    // finger can have because a press with that id is refused below.
    EXPECT_EQ(input.GetTouch(2).fingerId, -1);
    EXPECT_EQ(input.GetTouch(-1).fingerId, -1);

    engine::LogCapture log;
    // Valid ids run from 0 to kMaxFingers - 1, so these two presses sit just outside either end,
    // and each logs one warning.
    input.TouchDown(Input::kMaxFingers, {0, 0});
    input.TouchDown(-1, {0, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(Frame(input).size(), 2u);  // the two held fingers, nothing else
}

TEST(Input, LeftMouseButtonIsFingerZero) {
    Input input;
    // The position has to be set before the press, because the button event has none of its own
    // and the touch begins where the mouse is.
    input.SetMousePosition({100, 40});
    input.SetMouseButton(MouseButton::Right, true);  // other buttons are no touch
    input.SetMouseButton(MouseButton::Left, true);
    auto frame = Frame(input);
    ExpectTouch(frame, 0, TouchPhase::Began, {100, 40}, {0, 0});
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Right));
    EXPECT_EQ(input.MousePosition(), (Vector2{100, 40}));

    input.SetMousePosition({110, 45});
    EXPECT_EQ(input.MousePosition(), (Vector2{100, 40}));  // sampled at the frame start only
    ExpectTouch(Frame(input), 0, TouchPhase::Moved, {110, 45}, {10, 5});
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(input.MousePosition(), (Vector2{110, 45}));

    // The release comes before the move, so the finger ends at (110,45), where it was last
    // reported, with no delta.
    input.SetMouseButton(MouseButton::Left, false);
    input.SetMousePosition({0, 0});  // hovering after the release moves no finger
    ExpectTouch(Frame(input), 0, TouchPhase::Ended, {110, 45}, {0, 0});
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
    EXPECT_TRUE(Frame(input).empty());
}

TEST(Input, WindowPointsTurnIntoBottomLeftScreenPositions) {
    Input input;
    // A window system's top-left corner is the top of the screen; its bottom row is y = 0.
    EXPECT_EQ(Input::WindowToScreen({0, 0}, 600), (Vector2{0, 600}));
    EXPECT_EQ(Input::WindowToScreen({30, 600}, 600), (Vector2{30, 0}));
    // Only y is flipped, against the window height: 600 - 100 = 500, while x stays 30.
    input.TouchDown(0, Input::WindowToScreen({30, 100}, 600));
    ExpectTouch(Frame(input), 0, TouchPhase::Began, {30, 500}, {0, 0});
}

TEST(Input, HorizontalAxisFromArrowsAndAD) {
    struct Case {
        std::vector<KeyCode> held;
        float axis;
    };
    const std::vector<Case> cases = {
        {{}, 0.0f},
        {{KeyCode::Left}, -1.0f},
        {{KeyCode::A}, -1.0f},
        {{KeyCode::Right}, 1.0f},
        {{KeyCode::D}, 1.0f},
        {{KeyCode::Left, KeyCode::A}, -1.0f},  // two keys of one side do not add up
        {{KeyCode::Left, KeyCode::D}, 0.0f},
        {{KeyCode::Up, KeyCode::W}, 0.0f},
    };
    for (const Case& c : cases) {
        // A new Input for each case, so no key stays held from the case before.
        Input input;
        for (KeyCode k : c.held) {
            input.SetKey(k, true);
        }
        EXPECT_EQ(input.HorizontalAxis(), 0.0f);  // nothing before the frame samples the keys
        input.BeginFrame();
        EXPECT_EQ(input.HorizontalAxis(), c.axis) << "case with " << c.held.size() << " keys";
    }
}

TEST(Input, KeyTapWithinAFrameIsDownThenUp) {
    Input input;
    // Both events arrive before one frame. The first frame reports the key as down and held, the
    // second as up, and by the third the up flag has cleared.
    input.SetKey(KeyCode::Escape, true);
    input.SetKey(KeyCode::Escape, false);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.GetKey(KeyCode::Escape));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Escape));
}

TEST(Input, StalledFramesKeepTheQueueBoundedAndTheFingerUnstuck) {
    Input input;
    engine::LogCapture log;
    // Posts 600 events without starting a frame, more than the queue accepts, as the warnings
    // below confirm.
    for (int i = 0; i < 200; ++i) {
        input.TouchDown(4, {static_cast<float>(i), 0});
        input.TouchMove(4, {static_cast<float>(i), 1});
        input.TouchUp(4, {static_cast<float>(i), 2});
    }
    EXPECT_GT(log.Count(engine::LogLevel::Warning), 0u);
    int began = 0;
    int ended = 0;
    // A tap needs at least two frames, one to begin and one to end, so 200 frames drain at most
    // 100 taps. The empty frame at the end therefore also limits how many were kept.
    for (int frame = 0; frame < 200; ++frame) {
        for (const Touch& t : Frame(input)) {
            began += t.phase == TouchPhase::Began ? 1 : 0;
            ended += t.phase == TouchPhase::Ended ? 1 : 0;
        }
    }
    EXPECT_GT(began, 0);
    EXPECT_LT(began, 200);
    EXPECT_EQ(began, ended);  // every press that got through is also released
    EXPECT_TRUE(Frame(input).empty());
}

// Notes the first touch's phase at each Update, or -1 for a frame without touches, so the list
// shows what a component sees frame by frame.
class TouchReader : public engine::Component {
public:
    void Update() override {
        const engine::Input& input = GetObject().GetWorld().GetInput();
        phases.push_back(input.TouchCount() > 0 ? static_cast<int>(input.GetTouch(0).phase) : -1);
    }
    std::vector<int> phases;
};

TEST(Input, TheWorldSamplesInputAtEachFrameStart) {
    engine::World world;
    world.GetTime().UseManualSource();
    auto& reader = world.CreateObject("reader").AddComponent<TouchReader>();
    // Queued before the first Step. If components updated ahead of the sampling, the list would
    // start with -1 instead of Began.
    world.GetInput().TouchDown(0, {1, 1});
    world.GetInput().TouchUp(0, {1, 1});
    world.Step();
    world.Step();
    world.Step();
    EXPECT_EQ(reader.phases, (std::vector<int>{static_cast<int>(TouchPhase::Began), static_cast<int>(TouchPhase::Ended), -1}));
}

}  // namespace
