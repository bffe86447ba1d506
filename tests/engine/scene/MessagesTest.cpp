/*
 * Checks how a message sent by name finds its handlers. Components publish a kMessages table that
 * ties names to member functions, and the handlers append text to one shared list, so a single
 * comparison shows who answered, in which order and with what value. SendMessage is tested on one
 * object and BroadcastMessage on a tree of them, with the boolean result of the former and the
 * captured log covering the cases where no handler ran. The later tests cover a derived table and
 * handlers that change the scene in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

// Lives outside the components, so it can still be read after a handler has destroyed one of them.
// It also outlasts each test, which is why SetUp has to empty it.
std::vector<std::string> calls;

class Listener : public engine::Component {
public:
    // Inside the initializer std::move(id) takes the parameter, which hides the member of the same
    // name.
    explicit Listener(std::string id = "L") : id(std::move(id)) {}
    void OnPing() { calls.push_back(id + ":ping"); }
    void OnValue(int v) { calls.push_back(id + ":" + std::to_string(v)); }
    void OnText(const std::string& s) { calls.push_back(id + ":" + s); }
    void OnOwner(Listener* other) { calls.push_back(id + ":from " + (other != nullptr ? other->id : "null")); }
    // Pairs the text a sender uses with the member to call. A name without an entry, such as Nope
    // below, gets no answer from this component.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPing", &Listener::OnPing>,
                                                      engine::Answer<"OnValue", &Listener::OnValue>,
                                                      engine::Answer<"OnText", &Listener::OnText>,
                                                      engine::Answer<"OnOwner", &Listener::OnOwner>>{};
    std::string id;
};

class DerivedListener : public Listener {
public:
    DerivedListener() : Listener("D") {}
    void OnExtra() { calls.push_back("D:extra"); }
    // Hides the constant of the same name in Listener, so the base table is brought in through
    // Extends; OnPing on a DerivedListener is answered that way.
    static constexpr auto kMessages =
        engine::Answers<engine::Extends<Listener>, engine::Answer<"OnExtra", &DerivedListener::OnExtra>>{};
};

// Destroys a target the first time it hears "OnPing".
class Destroyer : public engine::Component {
public:
    // A handle, not a pointer: the second OnPing in the last test comes after the target is gone,
    // and Get then has to give null for the branch to be skipped.
    engine::Handle<engine::Object> victim;
    void OnPing() {
        calls.push_back("destroyer");
        if (auto* v = victim.Get()) {
            GetObject().GetWorld().DestroyImmediate(*v);
        }
        // Added during delivery: not among the snapshotted receivers.
        GetObject().AddComponent<Listener>("late");
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPing", &Destroyer::OnPing>>{};
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    engine::World world;
    engine::LogCapture log;
};

TEST_F(MessagesTest, SendCallsEveryAnsweringComponentInOrder) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Listener>("a");
    o.AddComponent<Listener>("b");
    // The argument 7 reaches both handlers, and the order of the entries is the order in which the
    // components were added.
    EXPECT_TRUE(o.SendMessage("OnValue", 7));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "b:7"}));
}

TEST_F(MessagesTest, BroadcastIsDepthFirstInChildOrderAndSkipsInactive) {
    auto& root = world.CreateObject("root");
    root.AddComponent<Listener>("r");
    auto& c1 = world.CreateObject("c1", &root);
    c1.AddComponent<Listener>("c1");
    auto& g = world.CreateObject("g", &c1);
    g.AddComponent<Listener>("g");
    auto& c2 = world.CreateObject("c2", &root);
    c2.AddComponent<Listener>("c2");
    auto& hidden = world.CreateObject("hidden", &root);
    hidden.AddComponent<Listener>("hidden");
    hidden.SetActive(false);

    root.BroadcastMessage("OnPing");
    // g comes before c2 because the whole branch under c1 is finished before the next child of
    // root.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:ping", "c1:ping", "g:ping", "c2:ping"}));
}

TEST_F(MessagesTest, DisabledComponentsStillReceive) {
    auto& o = world.CreateObject("o");
    // Disables only the component; its object stays active, and that is what decides about
    // delivery.
    o.AddComponent<Listener>("a").SetEnabled(false);
    o.SendMessage("OnPing");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:ping"}));
}

TEST_F(MessagesTest, ReceiverRequiredLogsOnlyWhenNothingAnswered) {
    auto& o = world.CreateObject("o");
    EXPECT_FALSE(o.SendMessage("Nope"));
    EXPECT_TRUE(log.Has("SendMessage Nope has no receiver!"));
    log.Clear();
    EXPECT_FALSE(o.SendMessage("Nope", engine::SendOptions::DontRequireReceiver));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    auto& inactive = world.CreateObject("inactive");
    inactive.AddComponent<Listener>();
    inactive.SetActive(false);
    // The Listener has an entry for OnPing, but its object is inactive, so the send counts as
    // unanswered and logs the same error as an unknown name.
    EXPECT_FALSE(inactive.SendMessage("OnPing"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Has("SendMessage OnPing has no receiver!"));
}

TEST_F(MessagesTest, ArgumentRules) {
    auto& o = world.CreateObject("o");
    auto& a = o.AddComponent<Listener>("a");
    // A handler without a parameter answers a message that carries one.
    o.SendMessage("OnPing", 3.5f);
    // A wrong argument type is a logged error, never a crash.
    o.SendMessage("OnValue", std::string("x"));
    // So is a missing argument.
    o.SendMessage("OnValue");
    // Texts travel as std::string, component pointers by their base and are cast back.
    o.SendMessage("OnText", "hello");
    o.SendMessage("OnOwner", &a);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:ping", "a:hello", "a:from a"}));
    // One error for the string given to an int parameter and one for the missing argument. The
    // float sent to OnPing is dropped without an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to call function OnValue"));
}

TEST_F(MessagesTest, ExtendedClassKeepsBaseAnswers) {
    auto& o = world.CreateObject("o");
    o.AddComponent<DerivedListener>();
    o.SendMessage("OnPing");
    o.SendMessage("OnExtra");
    EXPECT_EQ(calls, (std::vector<std::string>{"D:ping", "D:extra"}));
}

TEST_F(MessagesTest, ReceiversAreSnapshottedSoHandlersMayDestroyAndAdd) {
    auto& root = world.CreateObject("root");
    auto& d = root.AddComponent<Destroyer>();
    auto& victim = world.CreateObject("victim", &root);
    victim.AddComponent<Listener>("victim");
    auto& survivor = world.CreateObject("survivor", &root);
    survivor.AddComponent<Listener>("survivor");
    d.victim = victim.GetHandle();

    root.BroadcastMessage("OnPing");
    // The victim was due to hear the broadcast but died before its turn, and the late listener
    // joined after the receivers were chosen, so neither shows up.
    EXPECT_EQ(calls, (std::vector<std::string>{"destroyer", "survivor:ping"}));
    calls.clear();
    root.SendMessage("OnPing");  // now the late listener answers too
    // Destroyer adds a second late listener during this send too, yet late:ping appears once,
    // since only the one from the broadcast was there when the send began.
    EXPECT_EQ(calls, (std::vector<std::string>{"destroyer", "late:ping"}));
}

}  // namespace
