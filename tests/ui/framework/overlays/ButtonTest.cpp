/*
 * Drives buttons through direct state changes, label-driven resizing and simulated touches, then
 * checks the callbacks, rectangles and visible element that result. The buttons are built with one
 * overlay per state on a shared batch, and their callbacks append words to one event list, so a
 * test reads both which callbacks ran and in what order. Because setup steps can fire events too,
 * the list is cleared just before the action under test. Touch tests hand the button to the
 * manager and step the world, while the other tests call the button directly.
 */
#include "ui/framework/overlays/Button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/Overlay.h"

namespace {

using XOL::UI::Button;
using XOL::UI::Overlay;
using State = XOL::UI::Button::StateType;

class ButtonTest : public OverlayFixture {
protected:
    // The manager has to be running before a batch can be registered with it. The assertion ends
    // the test on null, because MakeButton dereferences the batch.
    void SetUp() override {
        StartManager();
        batch = manager->RegisterBatch(Picture("Skin"));
        ASSERT_NE(batch, nullptr);
    }

    // The callbacks capture the fixture, so events from two buttons made in one test land in the
    // same list without telling which button sent them.
    std::shared_ptr<Button> MakeButton(const engine::Rect& rect) {
        Button::Elements elements;
        for (std::size_t s = 0; s < elements.size(); ++s) {
            // The index doubles as the state's number, and each state takes its own 8 px column of
            // the picture: element 2 samples x 16 to 24.
            elements[s] = std::make_shared<Overlay>(*batch, rect, engine::Rect{static_cast<float>(s) * 8, 0, 8, 8});
        }
        auto button = std::make_shared<Button>(std::move(elements), rect);
        button->onPressed = [this](Button&) { events.emplace_back("pressed"); };
        button->onRelease = [this](Button&) { events.emplace_back("release"); };
        button->onReleaseOutside = [this](Button&) { events.emplace_back("releaseOutside"); };
        button->onMouseOver = [this](Button&) { events.emplace_back("mouseOver"); };
        button->onMouseOut = [this](Button&) { events.emplace_back("mouseOut"); };
        return button;
    }

    // Borrowed from RegisterBatch; the fixture does not delete it.
    OverlaysBatch* batch = nullptr;
    std::vector<std::string> events;
};

// The table holds the twelve moves between the four states plus staying in Pressed. Entering
// Pressed calls the same event from each other state, while leaving it depends on the goal:
// MouseOver counts as a release on the button, Normal and Disabled as a release outside. Moves
// between Normal and Disabled are silent.
TEST_F(ButtonTest, EachStateChangeCallsTheEventOfItsTransition) {
    struct Case {
        State from;
        State to;
        const char* event;  // "" for none
    };
    const Case cases[] = {
        {State::Pressed, State::MouseOver, "release"},      {State::Pressed, State::Normal, "releaseOutside"},
        {State::Pressed, State::Disabled, "releaseOutside"}, {State::MouseOver, State::Pressed, "pressed"},
        {State::MouseOver, State::Normal, "mouseOut"},      {State::MouseOver, State::Disabled, "mouseOut"},
        {State::Normal, State::Pressed, "pressed"},         {State::Normal, State::MouseOver, "mouseOver"},
        {State::Disabled, State::Pressed, "pressed"},       {State::Disabled, State::MouseOver, "mouseOver"},
        {State::Disabled, State::Normal, ""},               {State::Normal, State::Disabled, ""},
        {State::Pressed, State::Pressed, ""},
    };
    for (const Case& c : cases) {
        auto button = MakeButton({0, 0, 10, 10});
        button->SetState(c.from);
        // Reaching the starting state can itself fire an event, which would otherwise be counted
        // with the transition under test.
        events.clear();
        button->SetState(c.to);
        // An empty name must become an empty list, not a list holding one empty string, or the
        // silent transitions would never match.
        const std::vector<std::string> expected = *c.event != '\0' ? std::vector<std::string>{c.event}
                                                                   : std::vector<std::string>{};
        EXPECT_EQ(events, expected) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
        // Only the current state's element shows.
        for (std::size_t s = 0; s < button->GetElements().size(); ++s) {
            EXPECT_EQ(button->GetElements()[s]->Visibility(), s == static_cast<std::size_t>(c.to));
        }
    }
}

// The width needed is the label's width plus the padding, added once. Six characters need 60 + 10
// = 70 px, 30 more than the base: ExpandRight keeps x at 100, ExpandLeft moves it to 70, and
// ExpandFromCenter moves it by half the growth, to 85. Four characters with padding 11 need 51 px;
// the rounded 6 px a side give 52.
TEST_F(ButtonTest, AutoResizeGrowsTheButtonAroundItsLabel) {
    BitmapFont& font = managerObject->AddComponent<BitmapFont>();
    font.fontName = "Mono";
    font.lineHeight = 10.0f;
    // The last value sets how much width a character adds to a label; the 4 px picture does not.
    font.chars = {{U'x', {0, 0, 4, 4}, {0, 0}, 0, 10.0f}};
    font.pages = {Picture("Mono_0")};
    font.Initialize();
    struct Case {
        Button::Autoresize mode;
        const char* label;
        float padding;
        engine::Rect expected;
    };
    const engine::Rect base{100, 50, 40, 20};  // labels are 10 px a character
    const Case cases[] = {
        {Button::Autoresize::Fixed, "xxxxxx", 10, base},
        {Button::Autoresize::ExpandRight, "xxxxxx", 10, {100, 50, 70, 20}},
        {Button::Autoresize::ExpandLeft, "xxxxxx", 10, {70, 50, 70, 20}},
        {Button::Autoresize::ExpandFromCenter, "xxxxxx", 10, {85, 50, 70, 20}},
        {Button::Autoresize::ExpandFromCenter, "xxxx", 11, {94, 50, 52, 20}},  // 5.5 px a side rounds up to 6
        {Button::Autoresize::ExpandRight, "xx", 10, base},                     // never below the base size
    };
    for (const Case& c : cases) {
        auto button = MakeButton(base);
        button->SetTextPadding({c.padding, 4});
        button->SetAutoResize(c.mode);
        button->SetFont(font);
        button->SetText(c.label);
        EXPECT_EQ(button->HitRect(), c.expected) << static_cast<int>(c.mode) << " " << c.label;
        // The drawn element has to grow with the hit rectangle, or touches would land beside what
        // is shown.
        EXPECT_EQ(button->GetElements()[0]->ScreenRect(), c.expected);
    }
}

TEST_F(ButtonTest, TouchesPressAndReleaseTheButtonUnderTheFinger) {
    auto button = MakeButton({100, 100, 80, 40});
    manager->AddButton(button);
    auto other = MakeButton({300, 100, 80, 40});
    manager->AddButton(other, 1);  // not on the manager's input layer

    Tap({140, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "release"}));
    // The finger lifted inside the button, so it rests in MouseOver and not in Normal.
    EXPECT_EQ(button->State(), State::MouseOver);

    // Down on it, slide off, lift: released outside.
    events.clear();
    button->SetState(State::Normal);
    // Going from MouseOver to Normal adds a mouseOut, so the list is emptied again after the
    // reset.
    events.clear();
    Down({140, 120});
    // Each touch phase gets its own frame, so the manager handles the press before the slide and
    // the slide before the lift.
    Step();
    Move({400, 400});
    Step();
    Up({400, 400});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "releaseOutside"}));
    EXPECT_EQ(button->State(), State::Normal);

    // Other input layers, disabled and hidden buttons are not pressed.
    events.clear();
    Tap({340, 120});
    button->SetState(State::Disabled);
    Tap({140, 120});
    button->SetState(State::Normal);
    button->SetVisibility(false);
    events.clear();
    Tap({140, 120});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(other->State(), State::Normal);

    // Fingers beyond the fourth are ignored.
    button->SetVisibility(true);
    // Fingers count from zero, so index 4 is the fifth. The call bypasses the Down helper, which
    // is fixed to finger 0, and therefore flips y itself: 120 px from the top is 520 from the
    // bottom.
    world.GetInput().TouchDown(4, {140, kHeight - 120});
    Step();
    EXPECT_EQ(button->State(), State::Normal);
}

// The 20 px square moves to x 200 to 220 and y 300 to 320, so (210, 310) is inside and the
// untransformed centre (10, 10) is not. The tap repeats this through the manager.
TEST_F(ButtonTest, AButtonUnderATransformIsHitWhereItShows) {
    auto button = MakeButton({0, 0, 20, 20});
    button->SetTransform(engine::Matrix4x4::Translate({200, 300, 0}));
    EXPECT_TRUE(button->Contains({210, 310}));
    EXPECT_FALSE(button->Contains({10, 10}));
    manager->AddButton(button);
    Tap({210, 310});
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "release"}));
}

}  // namespace
