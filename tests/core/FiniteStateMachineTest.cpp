/*
 * Tests the state machine component, which sends configured message names to its own object when
 * it enters, executes and leaves states. A Probe on the same object answers those messages and
 * also logs the engine's steps, so a single event list shows how they interleave. The component is
 * configured before the world steps, because its start state is entered during that step. A
 * TimeManager is created first to supply the time passed on entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FiniteStateMachine.h"
#include "core/TimeManager.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

// Shared by all probes, so the fixture and the tests clear it before the part they check.
std::vector<std::string> events;

// Receives the machine's messages and records the engine steps around them.
class Probe : public engine::Component {
public:
    void FixedUpdate() override { events.push_back("fixed"); }
    void Update() override { events.push_back("update"); }
    void LateUpdate() override { events.push_back("late"); }
    void OnEnterA(float t) { events.push_back("enterA@" + std::to_string(static_cast<int>(t * 100.0f + 0.5f))); }
    void OnExecA() { events.push_back("execA"); }
    void OnExitA() { events.push_back("exitA"); }
    void OnEnterB() { events.push_back("enterB"); }
    // Ties message names to methods. A name that is not listed here, such as an empty one, goes
    // unanswered and is logged.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnEnterA", &Probe::OnEnterA>, engine::Answer<"OnExecA", &Probe::OnExecA>,
        engine::Answer<"OnExitA", &Probe::OnExitA>, engine::Answer<"OnEnterB", &Probe::OnEnterB>>{};
};

class FiniteStateMachineTest : public ::testing::Test {
protected:
    FiniteStateMachineTest() {
        events.clear();
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
    }
    // The machine first, so that within each step it runs before the probe.
    FiniteStateMachine& Make(FiniteStateMachine::UpdateFunction step, bool manual = false) {
        auto& object = world.CreateObject("wheel");
        auto& fsm = object.AddComponent<FiniteStateMachine>();
        fsm.updateFunction = step;
        fsm.manualUpdate = manual;
        // The fields are the id and the enter, execute and exit messages. State 2 names only an
        // enter message.
        fsm.states = {{1, "OnEnterA", "OnExecA", "OnExitA"}, {2, "OnEnterB", "", ""}};
        fsm.startState = 1;
        object.AddComponent<Probe>();
        return fsm;
    }
    engine::World world;
};

TEST_F(FiniteStateMachineTest, StartEntersTheStartStateAndChangesSendTheConfiguredMessages) {
    world.Step(0.05);  // the master clock reaches 0.05 before the machine starts
    auto& fsm = Make(FiniteStateMachine::UpdateFunction::Update, true);
    world.Step(0.01);
    // The entry time is the 0.05 reached earlier, not 0.06, so the machine started before this
    // step's 0.01 was added to the master clock.
    EXPECT_EQ(events.front(), "enterA@5");
    EXPECT_EQ(fsm.State(), 1);

    events.clear();
    engine::LogCapture log;
    fsm.SetState(2);
    EXPECT_EQ(events, (std::vector<std::string>{"exitA", "enterB"}));
    EXPECT_EQ(fsm.PrevState(), 1);
    fsm.ForceUpdate();  // state 2 names no execute message: a receiver is required, so it is logged
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(FiniteStateMachineTest, TheMachineIsSteppedInTheChosenEngineStep) {
    struct Case {
        FiniteStateMachine::UpdateFunction step;
        std::vector<std::string> frame;
    };
    // The machine was added before the probe, so execA stands directly ahead of the probe's own
    // entry for the chosen step: before "update", "late" or "fixed".
    const Case cases[] = {
        {FiniteStateMachine::UpdateFunction::Update, {"fixed", "execA", "update", "late"}},
        {FiniteStateMachine::UpdateFunction::LateUpdate, {"fixed", "update", "execA", "late"}},
        {FiniteStateMachine::UpdateFunction::FixedUpdate, {"execA", "fixed", "update", "late"}},
    };
    for (const Case& c : cases) {
        engine::World local;
        local.GetTime().UseManualSource();
        local.GetTime().SetFixedDeltaTime(0.02f);
        local.CreateObject("TimeManager").AddComponent<TimeManager>();
        auto& object = local.CreateObject("fsm");
        auto& fsm = object.AddComponent<FiniteStateMachine>();
        fsm.updateFunction = c.step;
        fsm.states = {{1, "", "OnExecA", ""}};
        fsm.startState = 1;
        object.AddComponent<Probe>();
        engine::LogCapture quiet;  // the state's empty enter message is logged as unanswered
        local.Step(0.02);          // starts, then one physics step
        // Drops the start-up events, so the list compared below covers exactly one full frame.
        events.clear();
        local.Step(0.02);
        EXPECT_EQ(events, c.frame) << static_cast<int>(c.step);
    }
}

TEST_F(FiniteStateMachineTest, TellsTheStatesConfiguredMessagesAndWhetherAStateWasLeft) {
    auto& fsm = Make(FiniteStateMachine::UpdateFunction::Update, true);
    // Added before the first step, so the machine knows this state when it starts. Its id of 0
    // equals the value PrevState gives when there is none.
    fsm.states.push_back({0, "OnEnterA", "OnExecA", "OnExitA"});
    world.Step();
    // Only the start state was entered: PrevState's 0 names no state, although 0 is a configured id.
    EXPECT_FALSE(fsm.HasPrevState());
    EXPECT_EQ(fsm.PrevState(), 0);
    ASSERT_NE(fsm.FindState(1), nullptr);
    EXPECT_EQ(fsm.FindState(1)->onExecMessage, "OnExecA");
    EXPECT_EQ(fsm.FindState(2)->onEnterMessage, "OnEnterB");
    EXPECT_EQ(fsm.FindState(7), nullptr);
    fsm.SetState(2);
    EXPECT_TRUE(fsm.HasPrevState());
    EXPECT_EQ(fsm.PrevState(), 1);
    {
        engine::LogCapture quiet;  // state 2 leaves with an unanswered empty exit message
        fsm.SetState(7);           // never added: no current state afterwards
    }
    // The failed change still left state 2, so that is now the previous one.
    EXPECT_EQ(fsm.PrevState(), 2);
    // Entering from no state resets the record, so the earlier 2 does not linger as the previous
    // state.
    fsm.SetState(1);
    EXPECT_FALSE(fsm.HasPrevState()) << "the state left was none";
}

TEST_F(FiniteStateMachineTest, WithManualUpdateOnlyForceUpdateExecutes) {
    auto& fsm = Make(FiniteStateMachine::UpdateFunction::LateUpdate, true);
    world.Step();
    world.Step();
    // Two whole frames pass without an execute message although LateUpdate was chosen, because
    // manual mode turns the automatic step off.
    EXPECT_EQ(std::count(events.begin(), events.end(), "execA"), 0);
    // Executes immediately, without waiting for a world step.
    fsm.ForceUpdate();
    EXPECT_EQ(events.back(), "execA");
}

}  // namespace
