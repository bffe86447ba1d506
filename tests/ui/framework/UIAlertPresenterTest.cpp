/*
 * Plays alerts through a simulated world: the AlertBox binding opens one, mouse and key state goes
 * into the world's input, and frames are stepped until the presenter has reacted. What the player
 * chose comes back as the argument of the "alertButtonClicked" event, which the fixture gathers in
 * a list. Tests compare that list with the host's open alert and with the presenter's root object,
 * which is active only while an alert is up. An answer arrives one frame later than the input that
 * caused it, so a test steps once more before it reads the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIAlertPresenter.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UITextField.h"

#include "core/AlertViewBindings.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace {

// Counts the releases of a page button.
class ReleaseListener final : public engine::Component {
public:
    int releases = 0;
    void Release(UIButton* /*button*/) { ++releases; }
    // The name here has to match the string given to AddTarget, since the button's event is wired
    // to its target by name.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Release", &ReleaseListener::Release>>{};
};

class UIAlertPresenterTest : public uitest::UITestWorld {
protected:
    UIAlertPresenterTest() {
        presenter = &manager->GetObject().AddComponent<UIAlertPresenter>();
        // An event without a value is stored as "(none)", so it still counts as an answer and
        // fails a comparison with an expected button text.
        NativeDispatcher::Instance()->RegisterEvent("alertButtonClicked", [this](const NativeEvents::Argument& a) {
            answers.push_back(a.value_or("(none)"));
        });
        // By the end of this frame the alert root exists and is hidden, which the first test
        // checks before it opens anything.
        world.Step();
    }

    void OpenQuitQuestion() {
        // The title is empty, "no" is the dismissing button and becomes Button(0), and the texts
        // in the list follow it, so "yes" is Button(1).
        XOL::Velmora::AlertViewBindings::AlertBox("", "Quit the game?", "no", {"yes"}, 0);
        world.Step();  // the presenter shows it
    }

    engine::Vector2 ScreenOf(const engine::Object& object) const {
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint(object.GetTransform().Position());
        return {s.x, s.y};
    }

    // Press and release fall in separate frames, and each position is set before its button
    // change, so the press lands at the first point and the release at the second. Two different
    // points make a slide on or off a button.
    void Click(engine::Vector2 down, engine::Vector2 up) {
        engine::Input& input = world.GetInput();
        input.SetMousePosition(down);
        input.SetMouseButton(engine::MouseButton::Left, true);
        world.Step();
        input.SetMousePosition(up);
        input.SetMouseButton(engine::MouseButton::Left, false);
        world.Step();
    }

    // Takes two frames: the key goes down in the first and up in the second, so the next press of
    // the same key is a new one.
    void PressKey(engine::KeyCode key) {
        world.GetInput().SetKey(key, true);
        world.Step();
        world.GetInput().SetKey(key, false);
        world.Step();
    }

    DesktopHost& Host() { return world.Service<DesktopHost>(); }

    UIAlertPresenter* presenter = nullptr;
    std::vector<std::string> answers;
};

TEST_F(UIAlertPresenterTest, ShowsTheOpenAlertsTextsAndButtons) {
    ASSERT_NE(presenter->AlertRoot(), nullptr);
    EXPECT_FALSE(presenter->AlertRoot()->ActiveSelf());
    OpenQuitQuestion();
    EXPECT_TRUE(presenter->AlertRoot()->ActiveSelf());
    const engine::Object* message = presenter->AlertRoot()->Find("Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<UITextField>()->text, "Quit the game?");
    EXPECT_FALSE(presenter->AlertRoot()->Find("Title")->ActiveSelf());  // an empty title is not drawn
    ASSERT_NE(presenter->Button(0), nullptr);
    ASSERT_NE(presenter->Button(1), nullptr);
    // With one dismissing text and one other, indices 0 and 1 are filled and the next one gives
    // null.
    EXPECT_EQ(presenter->Button(2), nullptr);
    EXPECT_EQ(presenter->Button(0)->GetObject().Find("label")->GetComponent<UITextField>()->text, "no");
    EXPECT_EQ(presenter->Button(1)->GetObject().Find("label")->GetComponent<UITextField>()->text, "yes");
    // The dismissing button on the left.
    EXPECT_LT(presenter->Button(0)->GetObject().GetTransform().Position().x,
              presenter->Button(1)->GetObject().GetTransform().Position().x);
}

TEST_F(UIAlertPresenterTest, EachWayOfAnsweringSendsItsButton) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::optional<std::string> answer;  // none: the alert stays open
    };
    // The button is looked up when a case runs, not when the table is built, because no alert is
    // open yet at that point.
    const auto button = [this](std::size_t i) { return ScreenOf(presenter->Button(i)->GetObject()); };
    // Escape stands for the dismissing button and Return for the other one. A click answers only
    // if it is both pressed and released on the button; either half at (5, 5), away from the
    // buttons, leaves the alert open.
    const Case cases[] = {
        {"Escape", [&] { PressKey(engine::KeyCode::Escape); }, "no"},
        {"Return", [&] { PressKey(engine::KeyCode::Return); }, "yes"},
        {"click no", [&] { Click(button(0), button(0)); }, "no"},
        {"click yes", [&] { Click(button(1), button(1)); }, "yes"},
        {"released off the button", [&] { Click(button(1), {5.0f, 5.0f}); }, std::nullopt},
        {"pressed off the button", [&] { Click({5.0f, 5.0f}, button(1)); }, std::nullopt},
        {"other key", [&] { PressKey(engine::KeyCode::Space); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        OpenQuitQuestion();
        c.act();
        world.Step();  // the answer reaches the dispatcher at the start of the frame after the press
        if (c.answer) {
            EXPECT_EQ(answers, std::vector<std::string>{*c.answer});
            EXPECT_EQ(Host().OpenAlert(), nullptr);
            EXPECT_FALSE(presenter->AlertRoot()->ActiveSelf());
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_NE(Host().OpenAlert(), nullptr);
            EXPECT_TRUE(presenter->AlertRoot()->ActiveSelf());
            // The cases share one world, so an alert left open is dismissed through the host
            // before the next case opens its own. The "no" this sends is cleared at the top of the
            // loop.
            ASSERT_TRUE(Host().PressAlertButton("no"));
            world.Step();
        }
    }
}

// Opens the quit question on the back key, before the presenter's turn in the frame, as the back key does.
class QuitAsker final : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;
    void Update() override {
        // True only in the frame the key goes down, so the two frames of PressKey ask the question
        // once.
        if (GetObject().GetWorld().GetInput().GetKeyDown(engine::KeyCode::Escape)) {
            XOL::Velmora::AlertViewBindings::AlertBox("", "Quit the game?", "no", {"yes"}, 0);
        }
    }
};

// The key that opens an alert in a frame is not its answer as well.
TEST_F(UIAlertPresenterTest, TheFrameAnAlertOpensInDoesNotAnswerIt) {
    world.CreateObject("Asker").AddComponent<QuitAsker>();
    PressKey(engine::KeyCode::Escape);
    // A wrong answer would only reach the list a frame after the press, so the list is given that
    // time before it is expected to be empty.
    world.Step();
    EXPECT_TRUE(answers.empty());
    ASSERT_NE(Host().OpenAlert(), nullptr);
    EXPECT_TRUE(presenter->AlertRoot()->ActiveSelf());
}

TEST_F(UIAlertPresenterTest, BlocksTheScreensBehindItWhileOpen) {
    // A page button right under the alert's "yes".
    engine::Object& holder = world.CreateObject("Holder");
    // The object is put together under an inactive holder, so the button wakes with its layer,
    // collider and release target already in place.
    holder.SetActive(false);
    engine::Object& object = world.CreateObject("Behind", &holder);
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.AddComponent<engine::BoxCollider2D>(engine::Vector2{8.0f, 6.0f});
    UIButton& behind = object.AddComponent<UIButton>();
    auto& releases = world.CreateObject("Listener").AddComponent<ReleaseListener>();
    behind.onReleaseEvent.AddTarget(releases.GetObject(), "Release");
    holder.SetActive(true);
    world.Step();

    // Without an alert the page takes the click.
    const engine::Vector2 centre = ScreenOf(object);
    Click(centre, centre);
    EXPECT_EQ(releases.releases, 1);

    OpenQuitQuestion();
    const engine::Vector2 away = {centre.x + 300.0f, centre.y + 200.0f};  // on the page, off the alert's buttons
    Click(away, away);
    // The count stays at 1 although the click hit the page button's collider: the open alert
    // blocks the whole page, not just the area under its buttons.
    EXPECT_EQ(releases.releases, 1);
    PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(answers, std::vector<std::string>{"no"});

    // Answered, the page has its input back.
    Click(centre, centre);
    EXPECT_EQ(releases.releases, 2);
}

TEST_F(UIAlertPresenterTest, ASecondAlertDoesNotReplaceTheShownOne) {
    OpenQuitQuestion();
    XOL::Velmora::AlertViewBindings::AlertBox("Rate", "Do you like it?", "later", {"rate"}, 0);
    world.Step();
    EXPECT_EQ(presenter->AlertRoot()->Find("Message")->GetComponent<UITextField>()->text, "Quit the game?");
    PressKey(engine::KeyCode::Return);
    // The root is still hidden in the third frame after Return went down, so the second alert does
    // not come up in place of the answered one.
    world.Step();
    EXPECT_EQ(answers, std::vector<std::string>{"yes"});
    EXPECT_FALSE(presenter->AlertRoot()->ActiveSelf());
}

}  // namespace
