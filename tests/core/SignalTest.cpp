/*
 * Tests a signal that holds an ordered list of object and method-name pairs and sends each one a
 * message when invoked. Receivers write "id.handler" into one shared list, and the tests compare
 * that list with the expected order. Many tests give a receiver a hook that changes the signal, or
 * destroys objects, in the middle of an invocation. The rule they pin down is that a running
 * invocation keeps the targets it started with, skipping only objects that are gone, while changes
 * to the list count from the next invocation on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Signal.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace signal_test {
// Kept outside the unnamed namespace so that its qualified name is the plain text
// signal_test::TestPage, which a test below compares.
class TestPage {};
}  // namespace signal_test

namespace {

// Shared by all receivers and outliving each test, so the fixture empties it, as do tests that
// look at a second invocation on its own.
std::vector<std::string> calls;

class Receiver : public engine::Component {
public:
    explicit Receiver(std::string id) : id(std::move(id)) {}
    // The entry is written before the hook runs, so whatever the hook triggers appears after it in
    // the list.
    void Signal_OnA() {
        calls.push_back(id + ".A");
        if (onA) {
            // Runs a copy, so the callable stays alive even if the hook replaces onA or destroys
            // this receiver.
            auto hook = onA;
            hook();
        }
    }
    void Signal_OnB() { calls.push_back(id + ".B"); }
    void Signal_OnValue(int v) { calls.push_back(id + ".V" + std::to_string(v)); }
    // Maps the message names to handlers. A name used with AddTarget must be listed here for the
    // receiver to answer it; otherwise it is passed over like an object without the method.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Signal_OnA", &Receiver::Signal_OnA>,
                                                      engine::Answer<"Signal_OnB", &Receiver::Signal_OnB>,
                                                      engine::Answer<"Signal_OnValue", &Receiver::Signal_OnValue>>{};
    std::string id;
    std::function<void()> onA;  // runs inside the handler
};

// A component whose signal targets its own child, to be copied as a template.
class Button : public engine::Component {
public:
    // A member of the component, so copying the object copies the signal and its target list along
    // with it.
    XOL::Core::Signal onPress = XOL::Core::Signal::CreateVoid();
};

class SignalTest : public ::testing::Test {
protected:
    SignalTest() {
        calls.clear();
        world.GetTime().UseManualSource();
    }
    Receiver& Make(const std::string& id) { return world.CreateObject(id).AddComponent<Receiver>(id); }

    engine::World world;
    XOL::Core::Signal signal = XOL::Core::Signal::CreateVoid();
    // The receivers are created through world, and members are initialised in the order of
    // declaration, so they must stay below it.
    Receiver& a = Make("a");
    Receiver& b = Make("b");
    Receiver& c = Make("c");
};

TEST_F(SignalTest, DeliversInInsertionOrderAndSkipsObjectsWithoutTheMethodSilently) {
    engine::LogCapture log;
    signal.Invoke();  // empty
    EXPECT_TRUE(calls.empty());

    auto& plain = world.CreateObject("plain");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.AddTarget(plain, "Signal_OnA");
    signal.AddTarget(a.GetObject(), "Signal_OnB");
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.A", "a.B", "a.A"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SignalTest, InvokeWithArgumentReachesHandlersThatTakeIt) {
    signal.AddTarget(a.GetObject(), "Signal_OnValue");
    signal.AddTarget(b.GetObject(), "Signal_OnB");  // a handler without parameter still answers
    signal.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.V7", "b.B"}));
}

TEST_F(SignalTest, SamePairAddedTwiceIsCalledTwiceAndRemovedTogether) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "b.A", "a.A"}));

    calls.clear();
    // One removal takes out both entries of the pair; only b, added between them, is left.
    signal.RemoveTarget(a.GetObject(), "Signal_OnA");
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.A"}));
}

TEST_F(SignalTest, RemoveByObjectTakesEveryMethodOfItAndKeepsTheOthersInOrder) {
    signal.AddTarget(c.GetObject(), "Signal_OnA");
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnB");
    signal.AddTarget(a.GetObject(), "Signal_OnB");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.RemoveTarget(a.GetObject());
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.A", "b.B", "b.A"}));
}

TEST_F(SignalTest, HandlerRemovingItselfIsCalledThisTimeButNotNext) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    // The removal happens while the signal is walking its targets, yet b, which follows a, must
    // not be skipped.
    a.onA = [&] { signal.RemoveTarget(a.GetObject(), "Signal_OnA"); };
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "b.A"}));
    calls.clear();
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.A"}));
}

TEST_F(SignalTest, RemoveAllFromHandlerStillReachesEveryTargetOfThisInvocation) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.AddTarget(c.GetObject(), "Signal_OnA");
    // Empties the list at the first of three targets; b and c still get this call, and the next
    // invocation reaches nobody.
    a.onA = [&] { signal.RemoveAllTargets(); };
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "b.A", "c.A"}));
    calls.clear();
    signal.Invoke();
    EXPECT_TRUE(calls.empty());
}

TEST_F(SignalTest, TwoRemovalsDuringOneInvocationTakeExactlyThoseTargets) {
    Receiver& d = Make("d");
    Receiver& e = Make("e");
    for (Receiver* r : {&a, &b, &c, &d, &e}) {
        signal.AddTarget(r->GetObject(), "Signal_OnA");
    }
    c.onA = [&] {
        // The two removals hit positions 4 and 1 of a to e during one walk. Neither may shift what
        // the other refers to, so a, c and d must be left.
        signal.RemoveTarget(e.GetObject());  // later position first
        signal.RemoveTarget(b.GetObject(), "Signal_OnA");
    };
    signal.Invoke();
    calls.clear();
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "c.A", "d.A"}));
}

TEST_F(SignalTest, ReentrantInvocationWithRemovalsNeverDisturbsTheOuterWalk) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.AddTarget(c.GetObject(), "Signal_OnA");
    bool nested = false;
    a.onA = [&] {
        // The nested Invoke calls a again, and this check ends the recursion there.
        if (nested) {
            return;
        }
        nested = true;
        signal.RemoveTarget(b.GetObject());  // before the nested walk: it leaves b out
        signal.Invoke();
        // After the nested walk returns the outer one still runs: this removal must not shift the list
        // under it (b and c still follow).
        signal.RemoveTarget(a.GetObject());
    };
    signal.Invoke();
    // The outer walk records a.A, and its hook removes b and invokes again. The nested walk gives
    // a.A and c.A, and then the outer one goes on with its original targets, b.A and c.A.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "a.A", "c.A", "b.A", "c.A"}));
    calls.clear();
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.A"}));
}

TEST_F(SignalTest, TargetsAddedByAHandlerWaitForTheNextInvocation) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    int added = 0;
    a.onA = [&] {
        if (added == 0) {
            for (; added < 40; ++added) {  // enough to move the list while it is walked
                signal.AddTarget(b.GetObject(), "Signal_OnB");
            }
        }
    };
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A"}));
    calls.clear();
    signal.Invoke();
    // One entry for a plus the 40 for b. The counter is no longer 0 on this second run, so the
    // hook adds nothing more.
    EXPECT_EQ(calls.size(), 41u);
}

TEST_F(SignalTest, TargetsWhoseObjectIsGoneAreSkipped) {
    signal.AddTarget(a.GetObject(), "Signal_OnA");
    signal.AddTarget(b.GetObject(), "Signal_OnA");
    signal.AddTarget(c.GetObject(), "Signal_OnA");
    // Covers both moments at which a target can vanish: b goes before the invocation, c during it,
    // just ahead of its own turn.
    world.DestroyImmediate(b.GetObject());
    Receiver* victim = &c;
    a.onA = [&] { world.DestroyImmediate(victim->GetObject()); };  // destroyed by an earlier handler
    engine::LogCapture log;
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SignalTest, ArgumentTypeNameIsRecordedOnlyByCreate) {
    EXPECT_EQ(XOL::Core::Signal::Create<signal_test::TestPage>().ArgType(), "signal_test::TestPage");
    EXPECT_EQ(XOL::Core::Signal::CreateVoid().ArgType(), "");
}

TEST_F(SignalTest, CopiedTemplateTargetsItsOwnCopyOfTheObject) {
    auto& original = world.CreateObject("button");
    auto& child = world.CreateObject("label", &original);
    child.AddComponent<Receiver>("original");
    auto& button = original.AddComponent<Button>();
    button.onPress.AddTarget(child, "Signal_OnA");
    button.onPress.AddTarget(a.GetObject(), "Signal_OnA");  // outside the copied hierarchy: kept as is

    auto& copy = world.Instantiate(original);
    // The copied receiver starts out as "original", so it is renamed to show which label gets the
    // message. The result "copy.A" means the target inside the copied hierarchy was redirected to
    // its counterpart.
    copy.Child(0).GetComponent<Receiver>()->id = "copy";
    copy.GetComponent<Button>()->onPress.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"copy.A", "a.A"}));
}

}  // namespace
