/*
 * Runs the popup half of the transition manager in a UI world built in code: opening, closing,
 * chaining, the dimmed backdrop, the input lock and the pause count. The base fixture hangs the
 * manager under the UI manager's object, and most of its tests use popups with nothing to animate,
 * whose close finishes inside the call. The derived fixture uses popups that fade, so a close
 * lasts several frames and the world must be stepped before the outcome is checked. Results are
 * read from the UI manager's stack and input flag and from the pause count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIWidgets.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"

namespace {

class KorvaneUITransitionManagerTest : public uitest::UITestWorld {
protected:
    KorvaneUITransitionManagerTest() {
        engine::Object& root = world.CreateObject("UIRoot", &manager->GetObject());
        root.AddComponent<UIRoot>();
        transitions = &root.AddComponent<KorvaneUITransitionManager>();
    }

    // Gives an empty string for an empty stack, so a test can compare names without first checking
    // for null.
    [[nodiscard]] std::string FrontName() const {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : "";
    }

    // The new object owns the field and the caller only borrows it. The object's name is what sets
    // one field of a popup apart from another, so names such as titletText stay as they are
    // spelled.
    UITextField& Field(engine::Object& parent, const char* name) {
        UITextField& field = world.CreateObject(name, &parent).AddComponent<UITextField>();
        field.font = world.Service<engine::RenderDevice>().DefaultFont();
        return field;
    }

    // Borrowed: the component belongs to the root object that the constructor creates in the
    // world.
    KorvaneUITransitionManager* transitions = nullptr;
};

TEST_F(KorvaneUITransitionManagerTest, TheBuyPopupShowsItsTextsAndItsButtonClosesIt) {
    engine::Object& holder = world.CreateObject("Holder");
    // The popup is put together under an inactive holder, so no part of it is active before its
    // children exist. Switching the holder on at the end brings the finished popup up in one go.
    holder.SetActive(false);
    engine::Object& popupObject = world.CreateObject("SingleButtonFeedbackPopup", &holder);
    // A popup pauses the game by default; turning that off keeps the pause count out of this test.
    popupObject.AddComponent<UIPopup>().pausesGame = false;
    engine::Object& content = world.CreateObject("content", &popupObject);
    UITextField& title = Field(content, "titletText");
    UITextField& description = Field(content, "descriptionTextField");
    engine::Object& resume = world.CreateObject("ResumeButton", &content);
    resume.AddComponent<engine::BoxCollider2D>();
    UIButton& button = resume.AddComponent<UIButton>();
    UITextField& label = Field(resume, "label");
    holder.SetActive(true);

    transitions->OpenBuyPopup("Bought!", "The car is yours");
    EXPECT_EQ(FrontName(), "SingleButtonFeedbackPopup");
    EXPECT_EQ(title.text, "Bought!");
    EXPECT_EQ(description.text, "The car is yours");
    EXPECT_EQ(label.text, "ok");  // the key itself while no translations are loaded

    // A click is two state changes: Pressed, then back to MouseOver, and the popup closes on the
    // second.
    button.SetState(UIButton::StateType::Pressed);
    button.SetState(UIButton::StateType::MouseOver);  // released on it
    EXPECT_EQ(manager->PopupsInStack(), 0);
    // The manager left the button's signal: a second release closes nothing more.
    MakePopup("Other", false);
    // Both popups go on through the UI manager and not through OpenBuyPopup, so nothing hooks the
    // button again. A handler left over from the first opening would pop the front one and leave 1
    // instead of 2.
    manager->PushPopup("Other", true);
    manager->PushPopup("SingleButtonFeedbackPopup", true);
    button.SetState(UIButton::StateType::Pressed);
    button.SetState(UIButton::StateType::MouseOver);
    EXPECT_EQ(manager->PopupsInStack(), 2);
}

TEST_F(KorvaneUITransitionManagerTest, AChainedPopupGetsItsTextAndABackgroundStartsTransparent) {
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    engine::Object& popupObject = world.CreateObject("SinglePopup", &holder);
    popupObject.AddComponent<UIPopup>().pausesGame = false;
    engine::Object& content = world.CreateObject("content", &popupObject);
    UITextField& text = Field(content, "popupTextField");
    engine::Object& background = world.CreateObject("bg_black_gradient", &popupObject);
    UINineSlice& image = background.AddComponent<UINineSlice>();
    image.sprite = engine::Sprite::FromTexture(engine::TextureGenerator::Solid(8, 8, engine::Color::Black()));
    image.coreRect = {2.0f, 2.0f, 4.0f, 4.0f};
    holder.SetActive(true);
    MakePopup("HelpPopup", false);

    transitions->OpenPopup("HelpPopup");
    // HelpPopup has nothing to fade, so its close and the opening of the chained popup are both
    // done when this call returns.
    transitions->ClosePopupAndOpen("SinglePopup", "Not enough coins", false);
    EXPECT_EQ(FrontName(), "SinglePopup");
    EXPECT_EQ(text.text, "Not enough coins");

    transitions->InitializeBackground(background.GetTransform());
    EXPECT_EQ(image.color.a, 0.0f);
    // The texture is black, yet red is 1 here: this colour is the tint laid over the texture, not
    // the texture's own.
    EXPECT_EQ(image.color.r, 1.0f);  // the colour stays, only its alpha goes
}

// What lies behind a popup: its dimmed backdrop, which a popup may have made transparent when it woke and
// which fades in as the popup opens, over a paused game too; a popup uncovered by a close shows it fully again.
TEST_F(KorvaneUITransitionManagerTest, APopupsBackdropFadesInAsItOpensAndIsWholeAgainWhenUncovered) {
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    engine::Object& wheel = UIWidgets::Popup(world, holder, "WheelPopup");
    UIWidgets::Popup(world, holder, "OptionsPopup");
    holder.SetActive(true);
    engine::Object& backdrop = *wheel.Find("background/bg_black_gradient");
    // Reads the tint from the sprite renderer, which is what gets drawn, and looks the renderer up
    // again on each call.
    const auto alpha = [&backdrop] { return backdrop.GetComponent<engine::SpriteRenderer>()->TintColor().a; };
    transitions->InitializeBackground(backdrop.GetTransform());
    ASSERT_EQ(alpha(), 0.0f);
    // With the time scale at 0, scaled time stands still, so a fade that ran on it would stay at 0
    // for the rest of the test.
    world.GetTime().SetTimeScale(0.0f);  // a paused game

    transitions->OpenPopup("WheelPopup");
    world.Step(1.0 / 60.0);
    EXPECT_GT(alpha(), 0.0f);
    EXPECT_LT(alpha(), 1.0f) << "fades, not a jump";
    // Another 30 frames are half a second, by which time the fade must have ended.
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_FLOAT_EQ(alpha(), 1.0f);

    // Opened again after a close (which fades it out first), it fades in from nothing once more.
    transitions->ClosePopup(nullptr);
    EXPECT_EQ(FrontName(), "WheelPopup") << "still fading out";
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(manager->PopupsInStack(), 0);
    transitions->OpenPopup("WheelPopup");
    // Checked before any step: the opening itself has to put the backdrop back to 0, or the fade
    // would start from whatever the close left.
    EXPECT_EQ(alpha(), 0.0f);
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_FLOAT_EQ(alpha(), 1.0f);

    transitions->OpenPopup("OptionsPopup");
    // OptionsPopup now covers the wheel. Without a reset on uncovering, the backdrop would still
    // be at 0.25 when the wheel is in front again.
    backdrop.SendMessage("setAlpha", 0.25f);  // as if covered halfway through its fade
    transitions->ClosePopup(nullptr);
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(FrontName(), "WheelPopup");
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(UIEnterExitAnimations::activeAnimationsCounter, 0) << "enters are not counted";
}

TEST_F(KorvaneUITransitionManagerTest, OpeningHidesThePopupBelowExceptForTheTwoThatOpenOverIt) {
    struct Case {
        const char* opened;
        bool belowStaysShown;
        bool blocksButtons;
    };
    // Hiding the popup below and blocking the buttons are separate rules, and the four rows cover
    // each combination of the two once.
    const Case cases[] = {
        {"OptionsPopup", false, true},       {"SingleButtonPopup", true, true},
        {"WheelFeedbackPopup", true, false}, {"RankFeedbackPopup", false, false},
    };
    // One popup serves as the lower one in all rows, so each close must show it again and each row
    // must end with an empty stack.
    UIPopup& below = MakePopup("CurrencyPopup", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        MakePopup(c.opened);
        manager->PushPopup(below, true);
        transitions->OpenPopup(c.opened);
        EXPECT_EQ(FrontName(), c.opened);
        EXPECT_TRUE(manager->FrontPopup()->GetObject().ActiveSelf());
        EXPECT_EQ(below.GetObject().ActiveSelf(), c.belowStaysShown);
        EXPECT_EQ(transitions->ButtonsCantWork(), c.blocksButtons);
        transitions->ClosePopup(nullptr);
        EXPECT_EQ(FrontName(), "CurrencyPopup");
        EXPECT_TRUE(below.GetObject().ActiveSelf());
        EXPECT_FALSE(transitions->ButtonsCantWork());
        manager->ClearPopups();
    }
}

TEST_F(KorvaneUITransitionManagerTest, OpenedPopupsNeverLeaveThePauseCountOtherThanItWas) {
    MakePopup("SingleButtonPopup");  // marked to pause, as a popup left at its default is
    MakePopup("PausePopup");

    // Opened and closed, then the game is paused: it pauses.
    transitions->OpenPopup("SingleButtonPopup");
    // The popup is marked to pause, yet the count stays at 0: OpenPopup leaves no pause behind,
    // while a direct PushPopup, as with PausePopup below, does take one.
    EXPECT_EQ(PauseCount(), 0);
    transitions->ClosePopup(nullptr);
    EXPECT_EQ(PauseCount(), 0);
    manager->PushPopup("PausePopup", true);
    EXPECT_TRUE(Master().IsPaused());

    // Over the pause popup: the pause stands while it is open and after it closed.
    transitions->OpenPopup("SingleButtonPopup");
    // Still 1 and not 2: the pause is the one PausePopup took, and the popup on top adds none.
    EXPECT_EQ(PauseCount(), 1);
    transitions->ClosePopup(nullptr);
    EXPECT_EQ(PauseCount(), 1);
    manager->PopPopup();
    EXPECT_EQ(PauseCount(), 0);

    // A pause of the lost focus is not the popup's to cancel.
    world.SetApplicationFocus(false);
    // Losing the focus holds one pause by itself. The checks after this mean nothing without it,
    // hence an assertion that ends the test.
    ASSERT_EQ(PauseCount(), 1);
    transitions->OpenPopup("SingleButtonPopup");
    EXPECT_EQ(PauseCount(), 1);
    transitions->ClosePopup(nullptr);
    EXPECT_EQ(PauseCount(), 1);
    world.SetApplicationFocus(true);
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(KorvaneUITransitionManagerTest, ACloseRunsItsCallbackAfterThePopWithInputBack) {
    MakePopup("HelpPopup", false);
    transitions->OpenPopup("HelpPopup");
    std::vector<std::string> seen;
    transitions->ClosePopup([&] {
        // Noted at the moment the callback runs. The name is empty once the popup has left the
        // stack, so the expected " free" proves both the pop and the unlocked input; a callback
        // run before the pop would note "HelpPopup free".
        seen.push_back(FrontName() + (manager->disableInputs ? " locked" : " free"));
    });
    EXPECT_EQ(seen, std::vector<std::string>{" free"});
    EXPECT_EQ(manager->PopupsInStack(), 0);
    EXPECT_FALSE(manager->disableInputs);
}

TEST_F(KorvaneUITransitionManagerTest, AChainedPopupOpensOnceAfterTheClose) {
    MakePopup("SingleButtonFeedbackPopup", false);
    MakePopup("SingleButtonPopup", false);
    transitions->OpenPopup("SingleButtonFeedbackPopup");
    transitions->ClosePopupAndOpen("SingleButtonPopup", "no more coins", false);
    EXPECT_EQ(FrontName(), "SingleButtonPopup");
    // One and not two: the chained popup takes the place of the closed one instead of lying on top
    // of it.
    EXPECT_EQ(manager->PopupsInStack(), 1);
    transitions->ClosePopup(nullptr);
    EXPECT_EQ(manager->PopupsInStack(), 0);  // nothing chained any more
}

TEST_F(KorvaneUITransitionManagerTest, NoMoreDiamondsTakesTheShopPathInsteadOfAPopup) {
    MakePopup("SingleButtonFeedbackPopup", false);
    // The popup does exist, so an empty stack afterwards shows that this name is treated
    // differently, not that no such popup was found.
    MakePopup("NoMoreDiamonds", false);
    transitions->OpenPopup("SingleButtonFeedbackPopup");
    transitions->ClosePopupAndOpen("NoMoreDiamonds", "text", true);
    EXPECT_EQ(manager->PopupsInStack(), 0);
    EXPECT_FALSE(manager->IsPopupInStack("NoMoreDiamonds"));
}

TEST_F(KorvaneUITransitionManagerTest, APageChangeEndsTheTransitionAndFreesTheInput) {
    // Both flags are set by hand, so the test depends on OnPageChanged alone to clear them.
    transitions->isInTransition = true;
    manager->disableInputs = true;
    EXPECT_TRUE(transitions->ButtonsCantWork());
    transitions->OnPageChanged("GaragePage", "StartPage");
    EXPECT_FALSE(transitions->isInTransition);
    EXPECT_FALSE(manager->disableInputs);
    EXPECT_FALSE(transitions->ButtonsCantWork());
}

// Popups whose backdrops fade out as they close, so a close takes its time; both hold a pause when pushed.
class AnimatedPopupsTest : public KorvaneUITransitionManagerTest {
protected:
    AnimatedPopupsTest() {
        engine::Object& holder = world.CreateObject("Holder");
        holder.SetActive(false);
        UIWidgets::Popup(world, holder, "A");
        UIWidgets::Popup(world, holder, "B");
        holder.SetActive(true);
        // Made with the default settings, so pushing it directly raises the pause count by one;
        // the cases below use it as the pause that must survive.
        MakePopup("PausePopup");
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0 / 60.0);
        }
    }

    // Names from the bottom to the front, joined by single spaces: A with B over it gives "A B",
    // and an empty stack gives an empty string.
    [[nodiscard]] std::string Stack() const {
        std::string out;
        for (const std::string& name : manager->PopupStackNames()) {
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
};

// Two closes started before the first one's popup has left: each runs its own callback once, and the second
// does not take the popup below with it.
TEST_F(AnimatedPopupsTest, TwoClosesInARowRunOneCallbackEachAndPopOnlyTheirPopup) {
    transitions->OpenPopup("A");
    transitions->OpenPopup("B");
    std::vector<std::string> ran;
    transitions->ClosePopup([&] { ran.push_back("first"); });
    // B is still on the stack and fading when this second close starts, so both closes are meant
    // for B. Popping once per close would take A as well.
    transitions->ClosePopup([&] { ran.push_back("second"); });
    EXPECT_EQ(Stack(), "A B") << "still fading out";
    // The input stays locked for as long as the fade runs and comes back with the pop.
    EXPECT_TRUE(manager->disableInputs);
    Frames(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Stack(), "A");
    EXPECT_FALSE(manager->disableInputs);
    EXPECT_EQ(PauseCount(), 0);
    // Half a second more, to catch a callback that fires again late.
    Frames(30);
    EXPECT_EQ(ran.size(), 2u) << "each ran once";
}

// One row: the operations run in order on an empty stack with no pause held, and the last two
// fields are what must be left.
struct PopupCase {
    const char* name;
    std::vector<const char*> ops;  // "open X", "close", "chain X", "push X", "pop", "focus off", "focus on"
    const char* stack;             // afterwards, bottom first
    int pauses;
};

// For example, pushing PausePopup brings the count to 1, opening A and B leaves it there, and the
// two closes take B and then A, so PausePopup remains with a count of 1. With the pause popup
// pushed over an open A the count goes 0, 1, then back to 0 at the pop, and the close removes A.
const PopupCase kPopupCases[] = {
    {"open and close", {"open A", "close"}, "", 0},
    {"opened twice, stacked once", {"open A", "open A"}, "A", 0},
    {"opened twice, one close takes it", {"open A", "open A", "close"}, "", 0},
    {"a stacked popup opened again comes to the front", {"open A", "open B", "open A"}, "B A", 0},
    {"over the pause popup the pause stands", {"push PausePopup", "open A", "open B", "close", "close"}, "PausePopup", 1},
    {"the pause popup pushed over an open popup", {"open A", "push PausePopup", "pop", "close"}, "", 0},
    {"a chained popup replaces the closed one", {"open A", "chain B"}, "B", 0},
    {"a chained popup opens once", {"open A", "chain B", "close", "close"}, "", 0},
    {"the focus pause is not the popups'", {"focus off", "open A", "open B", "close", "close"}, "", 1},
    {"the focus back after a close", {"focus off", "open A", "close", "focus on"}, "", 0},
    {"a close with nothing open", {"close"}, "", 0},
};

TEST_F(AnimatedPopupsTest, StackAndPauseCountAfterOpensAndCloses) {
    for (const PopupCase& c : kPopupCases) {
        SCOPED_TRACE(c.name);
        // Holds for each row only because the end of the loop gives back the focus and empties the
        // stack.
        ASSERT_EQ(PauseCount(), 0);
        // A copy on purpose: the table holds plain C strings, and each is turned into a
        // std::string for the comparisons below.
        for (const std::string op : c.ops) {
            // The word after the first space: "open A" gives "A". Without a space, find returns
            // npos, adding 1 wraps it to 0 and the whole word comes back, which does no harm
            // because "close" and "pop" don't use it.
            const std::string arg = op.substr(op.find(' ') + 1);
            if (op.starts_with("open")) {
                transitions->OpenPopup(arg);
            } else if (op == "close") {
                transitions->ClosePopup(nullptr);
            } else if (op.starts_with("chain")) {
                transitions->ClosePopupAndOpen(arg, "", false);
            } else if (op.starts_with("push")) {
                manager->PushPopup(arg, true);
            } else if (op == "pop") {
                manager->PopPopup();
            } else if (op == "focus off" || op == "focus on") {
                world.SetApplicationFocus(op == "focus on");
            }
            // Twenty frames are a third of a second, so each operation starts after the previous
            // one has settled; overlapping closes have their own test above.
            Frames(20);  // every fade over
        }
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(PauseCount(), c.pauses);
        // This also covers a close with nothing open, which must not leave the input locked.
        EXPECT_FALSE(manager->disableInputs);
        EXPECT_FALSE(UIEnterExitAnimations::ExitsRunning());
        // A row may end with the focus lost or with PausePopup still stacked, each holding a
        // pause. Both are undone here, so the next row starts from 0.
        world.SetApplicationFocus(true);
        manager->ClearPopups();
    }
}

}  // namespace
