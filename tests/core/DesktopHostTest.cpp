#include "core/AlertViewBindings.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() { world.GetTime().UseManualSource(); }

    // The static AlertBox calls take no world, yet their effect shows up in this host because the
    // fixture's world is the current one.
    DesktopHost& Host() { return world.Service<DesktopHost>(); }

    engine::World world;
};

// The quit confirmation of the back key, as the game opens it.
TEST_F(DesktopHostTest, AnOpenAlertIsKeptUntilAButtonIsPressed) {
    // The fourth-from-last word on the order of buttons is the list below: the cancel caption "no"
    // comes first, then the others. The final 0 is read back as pauseGame being false.
    XOL::Velmora::AlertViewBindings::AlertBox("", "Quit the game?", "no", {"yes"}, 0);
    const DesktopHost::Alert* alert = Host().OpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "Quit the game?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"no", "yes"}));
    EXPECT_FALSE(alert->pauseGame);

    world.Step();
    world.Step();
    EXPECT_NE(Host().OpenAlert(), nullptr);
    // An unknown caption and an index past the two buttons, 0 and 1, both return false and leave
    // the alert open.
    EXPECT_FALSE(Host().PressAlertButton("maybe"));
    EXPECT_FALSE(Host().PressAlertButton(std::size_t{2}));
    EXPECT_NE(Host().OpenAlert(), nullptr);
}

TEST_F(DesktopHostTest, ThePressedButtonReachesTheDispatcherOnTheNextFrame) {
    std::vector<NativeEvents::Argument> answers;
    NativeDispatcher::Instance()->RegisterEvent("alertButtonClicked", [&](const NativeEvents::Argument& a) {
        // The handler removes its own registration while it is being called, so dispatching has to
        // tolerate that.
        NativeDispatcher::Instance()->RemoveEvent("alertButtonClicked");
        answers.push_back(a);
    });
    XOL::Velmora::AlertViewBindings::AlertBox("", "Quit the game?", "no", {"yes"}, 0);

    EXPECT_TRUE(Host().PressAlertButton("yes"));
    EXPECT_EQ(Host().OpenAlert(), nullptr);
    EXPECT_TRUE(answers.empty());  // never from inside the press
    world.Step();
    EXPECT_EQ(answers, (std::vector<NativeEvents::Argument>{std::string("yes")}));
}

// A press made during a frame's updates is seen in the frame after, not in the same one.
class Presser : public engine::Component {
public:
    void Update() override {
        if (press) {
            // Cleared before the press, so one request from the test leads to one press.
            press = false;
            GetObject().GetWorld().Service<DesktopHost>().PressAlertButton(std::size_t{0});
            pressedAt = GetObject().GetWorld().GetTime().FrameCount();
        }
    }
    bool press = false;
    // Frame number of the press, or -1 while none has been made.
    std::int64_t pressedAt = -1;
};

TEST_F(DesktopHostTest, APressDuringAFrameIsDeliveredInALaterFrame) {
    std::int64_t answeredAt = -1;
    NativeDispatcher::Instance()->RegisterEvent("alertButtonClicked", [&](const NativeEvents::Argument& a) {
        EXPECT_EQ(a, std::optional<std::string>("OK"));
        answeredAt = world.GetTime().FrameCount();
    });
    XOL::Velmora::AlertViewBindings::AlertBox("Rate", "Do you like it?");
    auto& presser = world.CreateObject("presser").AddComponent<Presser>();
    // The first step runs the component without a press. The second presses inside Update, and the
    // third delivers the answer, so the frame numbers differ by exactly 1.
    world.Step();
    presser.press = true;
    world.Step();
    EXPECT_EQ(answeredAt, -1);
    world.Step();
    EXPECT_EQ(answeredAt, presser.pressedAt + 1);
}

// A second question over an unanswered one is refused: its caller would otherwise wait behind the first.
TEST_F(DesktopHostTest, ASecondAlertIsRefusedWhileOneIsOpen) {
    XOL::Velmora::AlertViewBindings::AlertBox("first", "one");
    // The serial tells one alert from another: a refused call leaves it unchanged, and the third
    // alert below raises it.
    const std::uint64_t serial = Host().AlertSerial();
    engine::LogCapture log;
    XOL::Velmora::AlertViewBindings::AlertBox("second", "two", "Close");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"two\" refused"));
    ASSERT_NE(Host().OpenAlert(), nullptr);
    EXPECT_EQ(Host().OpenAlert()->title, "first");
    EXPECT_EQ(Host().AlertSerial(), serial);
    EXPECT_FALSE(Host().PressAlertButton("Close"));
    EXPECT_TRUE(Host().PressAlertButton("OK"));
    EXPECT_EQ(Host().OpenAlert(), nullptr);

    // Once answered, the next one opens.
    XOL::Velmora::AlertViewBindings::AlertBox("third", "three");
    ASSERT_NE(Host().OpenAlert(), nullptr);
    EXPECT_EQ(Host().OpenAlert()->title, "third");
    EXPECT_GT(Host().AlertSerial(), serial);
}

// The input is the alert's while it is open and in the frame it is answered, and free again after.
TEST_F(DesktopHostTest, AnAlertHoldsTheInputUntilTheFrameAfterItsAnswer) {
    world.Step();
    EXPECT_FALSE(Host().HoldsInput());
    XOL::Velmora::AlertViewBindings::AlertBox("", "Quit the game?", "no", {"yes"}, 0);
    EXPECT_TRUE(Host().HoldsInput());
    world.Step();
    EXPECT_TRUE(Host().HoldsInput());
    ASSERT_TRUE(Host().PressAlertButton("no"));
    EXPECT_TRUE(Host().HoldsInput());
    world.Step();
    EXPECT_FALSE(Host().HoldsInput());
}

// An alert opened without any button could never be closed; it gets the default one.
TEST_F(DesktopHostTest, AnAlertWithoutButtonsGetsOK) {
    // Calls the host directly with just a title and a message, so no button caption is passed at
    // all.
    DesktopHost::Invoke("AlertViewBindings", DesktopHost::kAlertClass, "open", {std::string("t"), std::string("m")});
    ASSERT_NE(Host().OpenAlert(), nullptr);
    EXPECT_EQ(Host().OpenAlert()->buttons, (std::vector<std::string>{"OK"}));
}

TEST_F(DesktopHostTest, AMessageForAMissingObjectIsDroppedWithAWarning) {
    Host().SendToGame("__nobody", "dispatch", "alertButtonClicked|yes");
    engine::LogCapture log;
    // The target is looked up when the message is delivered, so the warning appears in this step.
    // The second step adds none, which shows that the message is dropped and not tried again.
    world.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "__nobody"));
    world.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(DesktopHostTest, CallsAreLoggedUnderTheBindingAndKeptInAShortHistory) {
    engine::LogCapture log;
    // The first argument becomes the log category, and the other two plus the quoted arguments
    // form the message. This call has no result to give, which is reported as monostate.
    const DesktopHost::Value answer =
        DesktopHost::Invoke("FBBindings", "com.velmora.FBBindings", "requestGraphPath", {std::string("me/\"x\"")});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].category, "FBBindings");
    EXPECT_EQ(log.Entries()[0].message, R"(com.velmora.FBBindings.requestGraphPath("me/\"x\""))");

    // Five calls more than the history holds, so its size must stay at the limit and the earlier
    // requestGraphPath call must be gone from the front.
    for (std::size_t i = 0; i < DesktopHost::kCallHistory + 5; ++i) {
        DesktopHost::Invoke("LNBindings", "com.velmora.LNBindings", "cancelAllLocalNotifications");
    }
    EXPECT_EQ(Host().Calls().size(), DesktopHost::kCallHistory);
    EXPECT_EQ(Host().Calls().front().method, "cancelAllLocalNotifications");
}

TEST(DesktopHost, DescribesEveryKindOfValue) {
    struct Case {
        DesktopHost::Value value;
        const char* text;
    };
    // Strings are quoted with backslashes escaped, and a bundle keeps the order it was given: name
    // stays ahead of link.
    const Case cases[] = {
        {std::monostate{}, "null"},
        {std::string("a\\b"), R"("a\\b")"},
        {std::int32_t{-7}, "-7"},
        {true, "true"},
        {0.25, "0.25"},
        {std::vector<std::string>{"yes", "no"}, R"(["yes", "no"])"},
        {DesktopHost::Bundle{{"name", "Korvane"}, {"link", "x"}}, R"({"name": "Korvane", "link": "x"})"},
        {DesktopHost::Bundle{}, "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopHost::Describe(c.value), c.text);
    }
}

TEST(DesktopHost, WithoutAWorldACallIsDroppedWithAWarning) {
    // A world left current by another test would make the checks below meaningless, so this stops
    // at once.
    ASSERT_EQ(engine::World::Current(), nullptr);
    engine::LogCapture log;
    XOL::Velmora::AlertViewBindings::AlertBox("t", "m");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(NativeDispatcher::Instance(), nullptr);
}

}  // namespace
