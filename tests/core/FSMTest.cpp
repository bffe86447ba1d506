/*
 * Tests the templated state machine through a subclass that writes each callback to a log. A state
 * change runs the old state's exit and then the new state's enter, while Update runs the current
 * state's exec, and all receive the clock's total time. That clock is a shared TimeSource, which
 * has to be updated by hand after the world's time advances.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FSM.h"
#include "core/TimeManager.h"
#include "engine/scene/World.h"

namespace {

class Machine final : public XOL::Core::FSM::Object<Machine, char> {
public:
    using Object::Object;

    void Add(char key) {
        // The key is captured by value because the callbacks outlive this call.
        AddState(
            key, [key](Machine& m, float t) { m.Note("enter", key, t); },
            [key](Machine& m, float t) { m.Note("exec", key, t); },
            [key](Machine& m, float t) { m.Note("exit", key, t); });
    }
    void Note(const char* what, char key, float t) {
        // Times are logged in rounded hundredths, so 0.05 s reads as @5.
        log.push_back(std::string(what) + " " + key + " @" + std::to_string(static_cast<int>(t * 100.0f + 0.5f)));
    }
    std::vector<std::string> log;
};

class FSMTest : public ::testing::Test {
protected:
    FSMTest() {
        world.GetTime().UseManualSource();
        clock->Update();  // real time 0: total stays 0
    }
    void Tick(double seconds) {
        // The source reads the world's time in Update, so advancing alone would leave the total
        // unchanged.
        world.GetTime().Advance(seconds);
        clock->Update();
    }
    engine::World world;
    std::shared_ptr<XOL::Core::TimeSource> clock = std::make_shared<XOL::Core::TimeSource>();
};

TEST_F(FSMTest, ChangesLeaveThenEnterWithTheClocksTotalTimeAndRememberThePreviousState) {
    Machine m(clock);
    m.Add('A');
    m.Add('B');
    m.Add('C');
    m.Update();  // no state yet
    m.SetState('A');
    Tick(0.05);
    m.Update();
    m.SetState('B');
    m.SetState('C');
    EXPECT_EQ(m.State(), 'C');
    EXPECT_EQ(m.PrevState(), 'B');
    m.SetState('C');  // the same key leaves and enters again
    EXPECT_EQ(m.log, (std::vector<std::string>{"enter A @0", "exec A @5", "exit A @5", "enter B @5", "exit B @5",
                                               "enter C @5", "exit C @5", "enter C @5"}));
}

TEST_F(FSMTest, AKeyNeverAddedLeavesTheMachineWithoutAState) {
    Machine m(clock);
    m.Add('A');
    m.SetState('A');
    m.log.clear();
    // A is still left properly before the unknown key takes effect. The Update after it has no
    // state to run and logs nothing.
    m.SetState('Z');
    m.Update();
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit A @0"}));
    EXPECT_EQ(m.PrevState(), 'A');

    m.log.clear();
    m.SetState('A');  // nothing to leave
    EXPECT_EQ(m.log, (std::vector<std::string>{"enter A @0"}));
}

TEST_F(FSMTest, AKeyAddedTwiceKeepsItsFirstState) {
    Machine m(clock);
    EXPECT_TRUE(m.AddState('A', nullptr, nullptr, nullptr));
    m.SetState('A');
    EXPECT_FALSE(m.AddState('A', [](Machine& mm, float) { mm.log.push_back("second"); }, nullptr, nullptr));
    // Entering A again would log "second" if the refused state had replaced the first.
    m.SetState('A');
    EXPECT_TRUE(m.log.empty());  // and empty callbacks are skipped
}

TEST_F(FSMTest, DefaultMachineRunsOnTheMasterClock) {
    // The manager must exist before the machine, which takes its clock from the master source when
    // none is given.
    auto& manager = world.CreateObject("TimeManager").AddComponent<TimeManager>();
    world.Step(0.05);
    Machine m;
    m.Add('A');
    m.SetState('A');
    EXPECT_EQ(m.TimeSource(), manager.MasterSource());
    EXPECT_EQ(m.log, (std::vector<std::string>{"enter A @5"}));
}

}  // namespace
