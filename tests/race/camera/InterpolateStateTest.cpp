/*
 * Checks the camera state that blends from one state's pose to another's over a set time. A small
 * component supplies two fixed poses, and a state machine with four states calls it, the follow
 * camera and the blend by message name. Each test sets a target and a length, enters the blend,
 * lets the master clock run and then steps the machine by hand, so the share of time passed is
 * known exactly. The cases cover shares along the way, the handover at the end, a paused clock and
 * lengths that are not positive numbers.
 */
#include "tests/race/RaceTestWorld.h"
#include "tests/support/TestNames.h"

#include "race/camera/FollowCharacter.h"
#include "race/camera/InterpolateState.h"

#include "core/FiniteStateMachine.h"
#include "core/TimeManager.h"

#include "engine/render/Camera.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The two positions differ on all three axes, so an axis left out of the blend shows up. A quarter
// of the way from A to B is (2, 3, -1).
const engine::Vector3 kPositionA{0.0f, 2.0f, 0.0f};
const engine::Vector3 kPositionB{8.0f, 6.0f, -4.0f};

// Two fixed camera states: "Still" faces down +z at A, "Ahead" faces +x (yaw 90) at B.
class Poses final : public engine::Component {
public:
    // The counters show how often the blend asks a state for its pose, and `lastStep` starts at -1
    // so that a state never asked cannot pass for one given a zero step.
    int stillSteps = 0;
    int aheadSteps = 0;
    float lastStep = -1.0f;

    void OnStillEnter(float) {}
    void OnStillExec(float dt) {
        ++stillSteps;
        lastStep = dt;
        GetTransform().SetPosition(kPositionA);
        GetTransform().SetRotation(engine::Quaternion::Identity());
    }
    void OnStillExit(float) {}
    void OnAheadEnter(float) {}
    void OnAheadExec(float) {
        ++aheadSteps;
        GetTransform().SetPosition(kPositionB);
        GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    }
    void OnAheadExit(float) {}
    // The machine finds these methods by name, so the strings must match the ones in the state
    // table that `Rig` fills in.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStillEnter", &Poses::OnStillEnter>, engine::Answer<"OnStillExec", &Poses::OnStillExec>,
        engine::Answer<"OnStillExit", &Poses::OnStillExit>, engine::Answer<"OnAheadEnter", &Poses::OnAheadEnter>,
        engine::Answer<"OnAheadExec", &Poses::OnAheadExec>, engine::Answer<"OnAheadExit", &Poses::OnAheadExit>>{};
};

// The values are the ids in the machine's state table, and the blend is told its target by the
// same ids.
enum State { kFollow = 0, kStill = 1, kBlend = 2, kAhead = 3 };

// A camera whose machine starts in "Still" and is stepped only by the test (ForceUpdate), so each blend
// step happens at a known master time; the master clock advances 0.05 s per frame.
class InterpolateStateTest : public RaceTestWorld {
protected:
    InterpolateStateTest() {
        engine::Preferences::Default().DeleteKey(FollowCharacter::kCameraIndexKey);
        Rig(camera, "MainCamera", true);
    }

    struct Camera {
        engine::Object* object = nullptr;
        FiniteStateMachine* fsm = nullptr;
        InterpolateState* blend = nullptr;
        Poses* poses = nullptr;
        FollowCharacter* follow = nullptr;
    };

    // Builds a camera and starts its machine. The table and the start state must be in place
    // before the world steps, since that step enters "Still". Only a rig with the follow component
    // gets the main camera tag, so a second, bare rig does not compete for it.
    void Rig(Camera& c, const char* name, bool withFollow) {
        c.object = &world.CreateObject(name);
        c.object->AddComponent<engine::Camera>();
        if (withFollow) {
            c.object->SetTag("MainCamera");
            c.follow = &c.object->AddComponent<FollowCharacter>();
        }
        c.poses = &c.object->AddComponent<Poses>();
        c.fsm = &c.object->AddComponent<FiniteStateMachine>();
        // Without this the machine would also run on every world step, and the counts of pose
        // calls would no longer match the calls to `ForceUpdate`.
        c.fsm->manualUpdate = true;
        c.fsm->states = {{kFollow, "OnFollowCharaEnter", "OnFollowCharaExec", "OnFollowCharaExit"},
                         {kStill, "OnStillEnter", "OnStillExec", "OnStillExit"},
                         {kBlend, "OnInterpolateStateEnter", "OnInterpolateStateExec", "OnInterpolateStateExit"},
                         {kAhead, "OnAheadEnter", "OnAheadExec", "OnAheadExit"}};
        c.fsm->startState = kStill;
        c.blend = &c.object->AddComponent<InterpolateState>();
        world.Step(0.05);  // starts the machine in "Still"
    }

    // The target and the length are set before the state changes, because entering the blend
    // already looks up the target's step message. Set afterwards, they would come too late for
    // that entry.
    void Blend(Camera& c, int next, float seconds) {
        c.blend->SetNextStateId(next);
        c.blend->SetInterpolateInTime(seconds);
        c.fsm->SetState(kBlend);
    }

    // Moves the clock without stepping the machine. The quotient is rounded, not cut off, because
    // a value such as 0.95 / 0.05 can come out just below 19 and would lose a frame.
    void Advance(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) {
            world.Step(0.05);
        }
    }

    [[nodiscard]] engine::Vector3 Position(const Camera& c) const { return c.object->GetTransform().Position(); }

    Camera camera;
};

struct HalfwayCase {
    const char* name;
    float blendSeconds;
    float elapsed;
    float share;
};

class InterpolateStateHalfway : public InterpolateStateTest, public ::testing::WithParamInterface<HalfwayCase> {};

TEST_P(InterpolateStateHalfway, LerpsThePositionAndSlerpsTheRotationByTheShareOfTimePassed) {
    const HalfwayCase& c = GetParam();
    // For the first case, 0.5 s of a 2 s blend gives a share of 0.25, which puts the camera at (2,
    // 3, -1) with a yaw of 22.5 degrees.
    Blend(camera, kAhead, c.blendSeconds);
    Advance(c.elapsed);
    camera.fsm->ForceUpdate();

    EXPECT_NEAR(camera.blend->LerpTime(), c.share, 1e-4f);
    EXPECT_TRUE(engine::Vector3::Approximately(Position(camera), kPositionA + (kPositionB - kPositionA) * c.share, 1e-3f))
        << Position(camera).x << " " << Position(camera).y << " " << Position(camera).z;
    // Turning from +z to +x along the shortest arc: at share s the camera faces yaw 90 s.
    const float yaw = 0.5f * std::numbers::pi_v<float> * c.share;
    const engine::Vector3 expected{std::sin(yaw), 0.0f, std::cos(yaw)};
    EXPECT_TRUE(engine::Vector3::Approximately(camera.object->GetTransform().Forward(), expected, 1e-3f));
    EXPECT_EQ(camera.fsm->State(), kBlend) << "the blend is not over yet";
    // Both states posed the camera once, on the master clock's step.
    EXPECT_EQ(camera.poses->stillSteps, 1);
    EXPECT_EQ(camera.poses->aheadSteps, 1);
    // The state is handed the clock's latest frame step of 0.05 s, not the 0.5 s or more that went
    // by since the blend began.
    EXPECT_NEAR(camera.poses->lastStep, 0.05f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shares, InterpolateStateHalfway,
                         ::testing::Values(HalfwayCase{"QuarterOfTwoSeconds", 2.0f, 0.5f, 0.25f},
                                           HalfwayCase{"HalfOfOneSecond", 1.0f, 0.5f, 0.5f},
                                           HalfwayCase{"ThreeQuartersOfTwoSeconds", 2.0f, 1.5f, 0.75f}),
                         CaseName{});

TEST_F(InterpolateStateTest, AtTheEndHandsOverToTheNextStateWhichThenTakesNoFirstStep) {
    engine::LogCapture log;
    Blend(camera, kFollow, 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "interpolate state enter OnStillExec -> OnFollowCharaExec"));
    EXPECT_EQ(camera.blend->PrevStateExecMsg(), "OnStillExec");
    EXPECT_EQ(camera.blend->NextStateExecMsg(), "OnFollowCharaExec");
    EXPECT_EQ(camera.blend->Player(), car);

    Advance(0.95f);
    camera.fsm->ForceUpdate();
    EXPECT_EQ(camera.fsm->State(), kBlend);
    // Goes to 1.05 s instead of stopping at 1.0, so that rounding in the summed frame times cannot
    // leave the blend a hair short of its end.
    Advance(0.1f);
    camera.fsm->ForceUpdate();

    EXPECT_EQ(camera.fsm->State(), kFollow);
    EXPECT_EQ(camera.fsm->PrevState(), kBlend);
    // Entering the follow state marks its next step as the first; "NoFirstFrame" took that back.
    EXPECT_FALSE(camera.follow->FirstFrame());
    // The last blend step left the follow state's own pose: view 2 behind the car at the origin.
    EXPECT_TRUE(engine::Vector3::Approximately(Position(camera), {0.0f, 6.04f, -4.0f}, 1e-4f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    // Counted after the handover, so a rise would mean that the old state is still being asked for
    // its pose.
    const int stillSteps = camera.poses->stillSteps;
    camera.fsm->ForceUpdate();  // the follow state runs alone now
    EXPECT_EQ(camera.poses->stillSteps, stillSteps);
}

TEST_F(InterpolateStateTest, APausedMasterClockHoldsTheBlend) {
    Blend(camera, kAhead, 1.0f);
    Advance(0.25f);
    camera.fsm->ForceUpdate();
    const engine::Vector3 held = Position(camera);
    const int steps = camera.poses->aheadSteps;

    XOL::Core::TimeSource& master = *TimeManager::Instance()->MasterSource();
    master.Pause();
    // A full second is as long as the whole blend. If it counted, the share would reach 1 and the
    // machine would move on to "Ahead" instead of staying at 0.25.
    Advance(1.0f);
    camera.fsm->ForceUpdate();
    EXPECT_EQ(camera.poses->aheadSteps, steps) << "no state is asked for its pose while paused";
    EXPECT_TRUE(engine::Vector3::Approximately(Position(camera), held, 1e-6f));
    EXPECT_NEAR(camera.blend->LerpTime(), 0.25f, 1e-4f);
    master.Resume();

    // The paused second does not count toward the blend.
    Advance(0.25f);
    camera.fsm->ForceUpdate();
    EXPECT_NEAR(camera.blend->LerpTime(), 0.5f, 1e-4f);
    EXPECT_EQ(camera.fsm->State(), kBlend);
}

struct InstantCase {
    const char* name;
    float blendSeconds;
};

class InterpolateStateInstant : public InterpolateStateTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InterpolateStateInstant, ABlendOfNoLengthEndsOnItsFirstStep) {
    // On a camera without the follow component: "NoFirstFrame" needs no receiver.
    Camera bare;
    Rig(bare, "BareCamera", false);
    engine::LogCapture log;
    Blend(bare, kAhead, GetParam().blendSeconds);
    // No frame passes between entering the blend and this step, so the elapsed time is zero.
    // Dividing it by a zero length would give NaN, and a NaN length fails every ordered
    // comparison, so the end has to be reached without relying on either.
    bare.fsm->ForceUpdate();

    EXPECT_FLOAT_EQ(bare.blend->LerpTime(), 1.0f);
    EXPECT_EQ(bare.fsm->State(), kAhead);
    const engine::Vector3 p = Position(bare);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(engine::Vector3::Approximately(p, kPositionB, 1e-5f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, InterpolateStateInstant,
                         ::testing::Values(InstantCase{"Zero", 0.0f}, InstantCase{"Negative", -1.0f},
                                           InstantCase{"NotANumber", std::numeric_limits<float>::quiet_NaN()}),
                         CaseName{});

}  // namespace
