/*
 * Exercises buttons in two ways: by setting their state directly, and by feeding touches or the
 * mouse into the world's input and stepping a frame so that the button under the point changes
 * state. One listener is a target of all seven button events and logs each as signal and button
 * name, such as "press:B", in order of arrival. Tests read that log together with the button's
 * state and the child object it shows. Reading the log also empties it, so a test first discards
 * what waking the button or an earlier step has left there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIButtonTextColor.h"
#include "ui/framework/UITextField.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"

namespace {

using State = UIButton::StateType;

// Records the button signals it is a target of, and can meddle from inside them.
class Listener final : public engine::Component {
public:
    std::vector<std::string> heard;
    State setOnPress = State::Pressed;      // Pressed: leave the press alone
    State setOnRelease = State::MouseOver;  // MouseOver: leave the release alone

    // The signal is logged before the state is changed from inside the handler, so a signal raised
    // by that nested change comes after it in the log.
    void Pressed(UIButton* b) {
        Note("press", b);
        if (setOnPress != State::Pressed) {
            b->SetState(setOnPress);
        }
    }
    // MouseOver can mean "leave alone" because it is the state a release leads to anyway. Any
    // other value is set on the button while its own state change is still under way.
    void Release(UIButton* b) {
        Note("release", b);
        if (setOnRelease != State::MouseOver) {
            b->SetState(setOnRelease);
        }
    }
    void ReleaseOutside(UIButton* b) { Note("outside", b); }
    void Over(UIButton* b) { Note("over", b); }
    void Out(UIButton* b) { Note("out", b); }
    void Enable(UIButton* b) { Note("enable", b); }
    void Disable(UIButton* b) { Note("disable", b); }
    // These names are the strings MakeButton passes to AddTarget; a handler renamed on one side
    // only would no longer be matched.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Pressed", &Listener::Pressed>, engine::Answer<"Release", &Listener::Release>,
        engine::Answer<"ReleaseOutside", &Listener::ReleaseOutside>, engine::Answer<"Over", &Listener::Over>,
        engine::Answer<"Out", &Listener::Out>, engine::Answer<"Enable", &Listener::Enable>,
        engine::Answer<"Disable", &Listener::Disable>>{};

private:
    void Note(const char* what, UIButton* b) { heard.push_back(std::string(what) + ":" + b->GetObject().Name()); }
};

class UIButtonTest : public uitest::UITestWorld {
protected:
    // The listener is created before any button, because MakeButton needs its object as the target
    // of the events.
    UIButtonTest() { listener = &world.CreateObject("Listener").AddComponent<Listener>(); }

    /// A button of 1 x 1 units at (x, y) on the UI layer, with a child per state (hover shares normal's).
    UIButton& MakeButton(const std::string& name, float x, float y, int inputLayer = 0) {
        // The holder stays inactive until the button is complete. Waking raises "enable" and shows
        // the child of the new state, so the children and the event targets have to be there
        // first.
        engine::Object& holder = world.CreateObject(name + "Holder");
        holder.SetActive(false);
        engine::Object& object = world.CreateObject(name, &holder);
        object.SetLayer(engine::PhysicsLayers::kUI);
        // ScreenOf projects points at this same depth of 0.5, so a world position given to it
        // falls on the button placed there.
        object.GetTransform().SetPosition({x, y, 0.5f});
        object.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
        UIButton& button = object.AddComponent<UIButton>();
        button.normal = world.CreateObject("normal", &object).GetHandle();
        button.onHover = button.normal;
        button.onPressed = world.CreateObject("pressed", &object).GetHandle();
        button.disabled = world.CreateObject("disabled", &object).GetHandle();
        button.inputLayer = inputLayer;
        engine::Object& l = listener->GetObject();
        button.onPressedEvent.AddTarget(l, "Pressed");
        button.onReleaseEvent.AddTarget(l, "Release");
        button.onReleaseOutsideEvent.AddTarget(l, "ReleaseOutside");
        button.onMouseOverEvent.AddTarget(l, "Over");
        button.onMouseOutEvent.AddTarget(l, "Out");
        button.onEnableEvent.AddTarget(l, "Enable");
        button.onDisableEvent.AddTarget(l, "Disable");
        // The button wakes here, which puts "enable" and its name into the log before the caller
        // gets the reference.
        holder.SetActive(true);
        return button;
    }

    engine::Vector2 ScreenOf(float x, float y) const {
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint({x, y, 0.5f});
        return {s.x, s.y};
    }

    // Hands over the log and leaves an empty one behind. Called without using the result, it
    // simply discards what has been heard so far.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(listener->heard);
        return out;
    }

    // Joins the names of the active state children with a space, so two children shown at once
    // give "normal pressed" and match no expected single name.
    static std::string Shown(const UIButton& b) {
        std::string out;
        // The hover handle is left out because MakeButton points it at the normal child, which
        // would then be listed twice.
        for (const auto* h : {&b.normal, &b.onPressed, &b.disabled}) {
            if (const engine::Object* o = h->Get(); o != nullptr && o->ActiveSelf()) {
                out += out.empty() ? o->Name() : " " + o->Name();
            }
        }
        return out;
    }

    Listener* listener = nullptr;
};

TEST_F(UIButtonTest, EachStateChangeRaisesItsSignalAndShowsOnlyItsChild) {
    struct Case {
        State from;
        State to;
        const char* signal;  // "" for none
        const char* shown;
    };
    // Holds the twelve changes between the four states and one change to the same state, which is
    // silent. The signal depends on both ends: leaving Disabled gives "enable" even when the new
    // state is Pressed, and leaving Pressed gives "release" towards MouseOver but "outside"
    // towards Normal.
    const Case cases[] = {
        {State::Normal, State::MouseOver, "over", "normal"},     {State::Normal, State::Pressed, "press", "pressed"},
        {State::Normal, State::Disabled, "disable", "disabled"}, {State::MouseOver, State::Normal, "out", "normal"},
        {State::MouseOver, State::Pressed, "press", "pressed"},  {State::MouseOver, State::Disabled, "disable", "disabled"},
        {State::Pressed, State::Normal, "outside", "normal"},    {State::Pressed, State::MouseOver, "release", "normal"},
        {State::Pressed, State::Disabled, "disable", "disabled"}, {State::Disabled, State::Normal, "enable", "normal"},
        {State::Disabled, State::MouseOver, "enable", "normal"}, {State::Disabled, State::Pressed, "enable", "pressed"},
        {State::Normal, State::Normal, "", "normal"},
    };
    UIButton& b = MakeButton("B", 0.0f, 0.0f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"enable:B"});  // waking turns the constructor's Disabled to Normal
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " to " + std::to_string(static_cast<int>(c.to)));
        b.SetState(c.from);
        // Drops whatever getting into the starting state raised, so only the change under test is
        // compared.
        Heard();
        b.SetState(c.to);
        const std::vector<std::string> heard = Heard();
        EXPECT_EQ(heard, *c.signal != 0 ? std::vector<std::string>{std::string(c.signal) + ":B"}
                                        : std::vector<std::string>{});
        EXPECT_EQ(b.State(), c.to);
        EXPECT_EQ(Shown(b), c.shown);
        // The collider follows the state: a disabled button has none to hit, so touches cannot
        // find it.
        EXPECT_EQ(b.GetObject().GetComponent<engine::BoxCollider2D>()->Enabled(), c.to != State::Disabled);
    }
}

TEST_F(UIButtonTest, AStateSetByAHandlerStands) {
    UIButton& b = MakeButton("B", 0.0f, 0.0f);
    // The handler asks for Normal while SetState(Pressed) is still running. The outer call must
    // not write Pressed over it afterwards, nor leave the pressed child showing.
    listener->setOnPress = State::Normal;
    b.SetState(State::Pressed);
    EXPECT_EQ(b.State(), State::Normal);
    EXPECT_EQ(Shown(b), "normal");

    // Back to the value that leaves a press alone, so that in the second half only the release
    // handler interferes.
    listener->setOnPress = State::Pressed;
    listener->setOnRelease = State::Disabled;
    Heard();
    const engine::Vector2 at = ScreenOf(0.0f, 0.0f);
    world.GetInput().TouchDown(0, at);
    world.Step();
    world.GetInput().TouchUp(0, at);
    world.Step();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"press:B", "release:B", "disable:B"}));  // no pointer out after it
    EXPECT_EQ(b.State(), State::Disabled);
}

TEST_F(UIButtonTest, ATapRaisesPressReleaseAndOutAndASlideOffReleasesOutside) {
    UIButton& b = MakeButton("B", 0.0f, 0.0f);
    Heard();
    engine::Input& input = world.GetInput();
    input.TouchDown(0, ScreenOf(0.0f, 0.0f));
    world.Step();
    EXPECT_EQ(b.State(), State::Pressed);
    // The button remembers which finger pressed it, and only that finger's end can release it.
    EXPECT_EQ(b.touchFingerId, 0);
    input.TouchMove(0, ScreenOf(2.0f, 0.0f));  // sliding off keeps it pressed: only the release decides
    world.Step();
    EXPECT_EQ(b.State(), State::Pressed);
    // The button reaches 0.5 units from its centre, so (0.2, 0.1) is back on it and the touch ends
    // as a release. The state passes through MouseOver to Normal in the same frame, which adds
    // "out".
    input.TouchMove(0, ScreenOf(0.2f, 0.1f));
    input.TouchUp(0, ScreenOf(0.2f, 0.1f));
    world.Step();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"press:B", "release:B", "out:B"}));
    EXPECT_EQ(b.State(), State::Normal);

    input.TouchDown(1, ScreenOf(0.0f, 0.0f));
    world.Step();
    // At x = 2 the touch ends off the button, so it goes from Pressed straight to Normal.
    // MouseOver is never entered, hence no "out" after "outside".
    input.TouchMove(1, ScreenOf(2.0f, 0.0f));
    input.TouchUp(1, ScreenOf(2.0f, 0.0f));
    world.Step();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"press:B", "outside:B"}));

    // The mouse is finger 0.
    input.SetMousePosition(ScreenOf(0.0f, 0.0f));
    input.SetMouseButton(engine::MouseButton::Left, true);
    world.Step();
    input.SetMouseButton(engine::MouseButton::Left, false);
    world.Step();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"press:B", "release:B", "out:B"}));
}

TEST_F(UIButtonTest, OnlyTheFramesFirstTouchRaisesSignals) {
    UIButton& a = MakeButton("A", -2.0f, 0.0f);
    UIButton& b = MakeButton("B", 2.0f, 0.0f);
    UIButton& steer = MakeButton("Steer", 0.0f, -2.0f);
    steer.shouldDisablePressSignal = false;  // the in-race steering buttons signal every touch
    Heard();
    engine::Input& input = world.GetInput();
    // All three touches begin in one frame, in this order. A signals as the first, B is pressed
    // without a signal, and Steer signals because it is exempt.
    input.TouchDown(0, ScreenOf(-2.0f, 0.0f));
    input.TouchDown(1, ScreenOf(2.0f, 0.0f));
    input.TouchDown(2, ScreenOf(0.0f, -2.0f));
    world.Step();
    EXPECT_EQ(a.State(), State::Pressed);
    EXPECT_EQ(b.State(), State::Pressed);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"press:A", "press:Steer"}));
    // The flag is static and shared by all buttons, so if it stayed off after the touches were
    // handled, later state changes would be silent too.
    EXPECT_TRUE(UIButton::enablePressSignals);  // on again outside the pass

    // A touch on no button still counts as the frame's first.
    input.TouchUp(0, ScreenOf(-2.0f, 0.0f));
    input.TouchUp(1, ScreenOf(2.0f, 0.0f));
    input.TouchUp(2, ScreenOf(0.0f, -2.0f));
    world.Step();
    Heard();
    // No button lies at (0, 2.5), yet this touch uses up the frame's one signal: B, which would
    // have signalled alone, is pressed silently.
    input.TouchDown(0, ScreenOf(0.0f, 2.5f));
    input.TouchDown(1, ScreenOf(2.0f, 0.0f));
    world.Step();
    EXPECT_EQ(b.State(), State::Pressed);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(UIButtonTest, TheHighestInputLayerWinsWhereButtonsOverlap) {
    UIButton& low = MakeButton("Low", 0.0f, 0.0f, 1);
    UIButton& high = MakeButton("High", 0.3f, 0.0f, 5);
    UIButton& same = MakeButton("Same", 0.0f, 0.3f, 1);
    // All three buttons cover (0.1, 0.1): Low spans -0.5 to 0.5 both ways, High -0.2 to 0.8 in x,
    // and Same -0.2 to 0.8 in y. Layer 5 beats the two on layer 1.
    const engine::Vector2 shared = ScreenOf(0.1f, 0.1f);
    EXPECT_EQ(manager->GetButton(shared.x, shared.y), &high);
    const engine::Vector2 tie = ScreenOf(-0.2f, 0.2f);  // Low and Same only: the first found wins
    EXPECT_EQ(manager->GetButton(tie.x, tie.y), &low);
    same.SetState(State::Disabled);  // its collider is off
    // At y = 0.7 only Same, which reaches up to 0.8, could be hit. With it disabled the search
    // gives null and does not fall back to a neighbour.
    const engine::Vector2 onlySame = ScreenOf(0.0f, 0.7f);
    EXPECT_EQ(manager->GetButton(onlySame.x, onlySame.y), nullptr);
    EXPECT_FALSE(manager->IsButtonUnder(ScreenOf(3.0f, 0.0f).x, ScreenOf(3.0f, 0.0f).y));
}

TEST_F(UIButtonTest, WithInputsOffTouchesChangeNothingAndAPressWaitsForItsFinger) {
    UIButton& b = MakeButton("B", 0.0f, 0.0f);
    Heard();
    engine::Input& input = world.GetInput();
    input.TouchDown(0, ScreenOf(0.0f, 0.0f));
    world.Step();
    // The end of finger 0 passes unseen while inputs are off, so the button stays pressed and
    // still waits for that finger. The new touch of finger 1 is ignored in the same way.
    manager->disableInputs = true;
    input.TouchUp(0, ScreenOf(0.0f, 0.0f));
    world.Step();
    input.TouchDown(1, ScreenOf(0.0f, 0.0f));
    world.Step();
    EXPECT_EQ(b.State(), State::Pressed);
    EXPECT_EQ(Heard(), std::vector<std::string>{"press:B"});
    manager->disableInputs = false;
    input.TouchUp(1, ScreenOf(0.0f, 0.0f));
    world.Step();
    EXPECT_EQ(b.State(), State::Pressed);  // finger 1 never pressed it
    Heard();
    // Finger 0 touches empty space here and never comes near the button, but its end is matched by
    // finger id. Since it ends off the button, the result is "outside".
    input.TouchDown(0, ScreenOf(3.0f, 0.0f));
    world.Step();
    input.TouchUp(0, ScreenOf(3.0f, 0.0f));
    world.Step();
    EXPECT_EQ(Heard(), std::vector<std::string>{"outside:B"});  // finger 0's next end releases it
    EXPECT_EQ(b.State(), State::Normal);
}

TEST_F(UIButtonTest, AButtonHiddenWhilePressedIsForgottenSilently) {
    UIButton& b = MakeButton("B", 0.0f, 0.0f);
    Heard();
    engine::Input& input = world.GetInput();
    input.TouchDown(0, ScreenOf(0.0f, 0.0f));
    world.Step();
    // Hiding the parent takes the pressed button out of play before its finger lifts. The release
    // then raises neither "release" nor "outside", so a hidden screen cannot react to it.
    b.GetObject().Parent()->SetActive(false);
    input.TouchUp(0, ScreenOf(0.0f, 0.0f));
    world.Step();
    EXPECT_EQ(Heard(), std::vector<std::string>{"press:B"});
}

TEST_F(UIButtonTest, TheLabelTakesTheColourOfEachState) {
    // Built by hand instead of with MakeButton, because the label and the tint must both be in
    // place before the holder wakes the button.
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    engine::Object& object = world.CreateObject("B", &holder);
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.GetTransform().SetPosition({0.0f, 0.0f, 0.5f});
    object.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
    UIButton& b = object.AddComponent<UIButton>();
    UITextField& label = world.CreateObject("Label", &object).AddComponent<UITextField>();
    label.font = world.Service<engine::RenderDevice>().DefaultFont();
    label.text = "GO";
    const engine::Color over{1.0f, 0.8f, 0.0f, 1.0f};
    const engine::Color pressed{0.5f, 0.5f, 0.5f, 1.0f};
    const engine::Color off{0.2f, 0.2f, 0.2f, 1.0f};
    UIButtonTextColor& tint = object.AddComponent<UIButtonTextColor>();
    tint.onHover = over;
    tint.onPressed = pressed;
    tint.disabled = off;
    holder.SetActive(true);
    // The tint has found the label by itself on waking; without this the colour checks below would
    // have nothing to act on.
    ASSERT_EQ(tint.TextFieldCount(), 1u);

    struct Step {
        State state;
        engine::Color color;
    };
    // Normal gets no colour of its own on the tint, and white is expected for it. It is reached
    // from MouseOver, Disabled and Pressed in turn, so none of those colours may stick.
    const Step steps[] = {{State::Pressed, pressed}, {State::MouseOver, over}, {State::Normal, engine::Color::White()},
                          {State::Disabled, off},    {State::Normal, engine::Color::White()},
                          {State::Pressed, pressed}, {State::Normal, engine::Color::White()}};
    for (const Step& step : steps) {
        b.SetState(step.state);
        // No frame is stepped in between: the colour has to be on the text mesh as soon as
        // SetState returns.
        EXPECT_EQ(label.TextMesh()->GetColor(), step.color) << static_cast<int>(step.state);
    }

    // Without text fields in its children it switches itself off.
    world.DestroyImmediate(label.GetObject());
    // The label was destroyed at once rather than at the end of a frame, so this search already
    // finds no text field.
    tint.RefreshTextFields();
    EXPECT_FALSE(tint.Enabled());
}

TEST_F(UIButtonTest, RecordedLayersAreRestoredAndButtonsWithoutOneKeepTheirs) {
    UIButton& a = MakeButton("A", 0.0f, 0.0f, 3);
    UIButton& b = MakeButton("B", 2.0f, 0.0f, 7);
    UIButton* buttons[] = {&a, &b};
    const std::int32_t recorded[] = {1};
    // One recorded layer for two buttons: A's 3 is replaced by the recorded 1 plus the offset 10,
    // giving 11. B has no entry at its index and keeps 7, without the offset added.
    UIButton::ApplyRecordedInputLayers(buttons, recorded, 10);
    EXPECT_EQ(a.inputLayer, 11);
    EXPECT_EQ(b.inputLayer, 7);
}

}  // namespace
