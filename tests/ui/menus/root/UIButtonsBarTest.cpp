/*
 * Exercises the button bar and the arrow pair through the handlers their buttons call. The fixture
 * builds a bar of four buttons at known heights; tests then call the bar's handlers with one of
 * them and step frames until the manager shows the result. The two flags on the transitions decide
 * whether the bar reacts at all, so tests set or check them around a press. For the arrows, small
 * listener components on two pages record which messages get through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/menus/root/MenuChromeTestWorld.h"

#include "ui/menus/root/UIArrowButtons.h"
#include "ui/menus/root/UIButtonsBar.h"

#include "race/objects/BounceBehaviour.h"

#include "ui/framework/UITextField.h"

#include "data/PlayerPersistentData.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"

// The bottom bar's page buttons and the garage's arrows, on the root and transitions with stand-in pages.
namespace {

class UIButtonsBarTest : public menustest::MenuChromeTestWorld {
protected:
    UIButtonsBarTest() {
        engine::Object& holder = world.CreateObject("BarHolder", rootObject);
        // Inactive while the buttons are added and placed, since the bar takes their resting
        // heights as it wakes; a button moved afterwards would be put back to its earlier height
        // by a reset.
        holder.SetActive(false);
        barObject = &world.CreateObject("ButtonsBar", &holder);
        float y = 0.1f;
        for (const char* name : {"btTiers", "btGarage", "btTrucks", "SpinWheelButton"}) {
            UIButton& button = MakeButton(*barObject, name);
            button.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
            // Resting heights are 0.1, 0.2, 0.3 and 0.4 in the order of the names; later checks
            // compute them again from the index.
            y += 0.1f;
            buttons.push_back(&button);
        }
        bar = &barObject->AddComponent<UIButtonsBar>();
        holder.SetActive(true);
    }

    // Throws on an unknown name, so a mistyped one ends the test there instead of handing out a
    // null reference.
    UIButton& Button(const std::string& name) {
        for (UIButton* button : buttons) {
            if (button->GetObject().Name() == name) {
                return *button;
            }
        }
        throw std::logic_error(name);
    }

    engine::Object* barObject = nullptr;
    UIButtonsBar* bar = nullptr;
    std::vector<UIButton*> buttons;
};

TEST_F(UIButtonsBarTest, TheButtonsLeadToTheirPagesAndPopups) {
    MakePages({"StartPage", "GaragePage", "TrucksPage"});
    MakePopups({"WheelPopup"});
    // One press: the button, the page it is pressed on, and the page and popup stack expected
    // afterwards.
    struct Case {
        const char* button;
        const char* fromPage;
        const char* expectedPage;
        std::vector<std::string> expectedStack;
    };
    const std::vector<Case> cases = {
        {"btTiers", "GaragePage", "StartPage", {}},
        {"btTrucks", "GaragePage", "TrucksPage", {}},
        {"btGarage", "TrucksPage", "GaragePage", {}},
        {"btGarage", "GaragePage", "GaragePage", {}},  // already there: nothing but the reset
        {"SpinWheelButton", "GaragePage", "GaragePage", {"WheelPopup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The cases share one world, so popups left by an earlier case are removed before the next
        // one sets its page.
        manager->ClearPopups();
        manager->GoToPage(c.fromPage);
        // Set to something other than the expected GaragePage, so the value checked below must
        // have been written by the press.
        root->lastPageShown = "StartPage";
        bar->Signal_OnChangePage(&Button(c.button));
        // The page change is not finished inside the handler; two frames let it complete and clear
        // isInTransition.
        Frames(2);
        EXPECT_EQ(manager->ActivePageName(), c.expectedPage);
        EXPECT_EQ(Stack(), c.expectedStack);
        EXPECT_EQ(root->lastPageShown, "GaragePage") << "home goes back to the garage";
        EXPECT_FALSE(transitions->isInTransition);
    }
}

TEST_F(UIButtonsBarTest, PressesDuringATransitionDoNothingAtAll) {
    MakePages({"StartPage", "GaragePage"});
    manager->GoToPage("GaragePage");
    root->lastPageShown = "StartPage";
    UIButton& tiers = Button("btTiers");
    // The button is raised first because a press normally resets the bar: if the reset ran in
    // spite of the block, the height would fall back to 0.1.
    bar->OnButtonActive(&tiers);
    const float raised = tiers.GetTransform().LocalPosition().y;
    ASSERT_FLOAT_EQ(raised, 0.1f + bar->selectedDeltaPos);

    // The first pass has isInTransition set and popupOpened clear, the second the reverse, so each
    // flag is shown to block alone.
    for (const bool inTransition : {true, false}) {
        transitions->isInTransition = inTransition;
        transitions->popupOpened = !inTransition;  // either one blocks the bar
        bar->Signal_OnChangePage(&tiers);
        // When allowed, hovering scales a button to 1.1; the scale of 1 checked below shows that
        // this handler is blocked too.
        bar->Signal_OnOver(&tiers);
        Frames(2);
        EXPECT_EQ(manager->ActivePageName(), "GaragePage");
        EXPECT_EQ(root->lastPageShown, "StartPage");
        EXPECT_FLOAT_EQ(tiers.GetTransform().LocalPosition().y, raised) << "not even the reset runs";
        EXPECT_FLOAT_EQ(tiers.GetTransform().LocalScale().x, 1.0f);
    }
    transitions->isInTransition = false;
    transitions->popupOpened = false;
    // The same call on the same button now goes through, so the flags alone held it back before.
    bar->Signal_OnChangePage(&tiers);
    Frames(2);
    EXPECT_EQ(manager->ActivePageName(), "StartPage");
    EXPECT_FLOAT_EQ(tiers.GetTransform().LocalPosition().y, 0.1f) << "back at its resting height";
}

TEST_F(UIButtonsBarTest, AButtonRaisedTwiceStaysOneStepUpAndTheResetPutsEveryButtonBack) {
    UIButton& trucks = Button("btTrucks");
    // The button rests at 0.3. Raised twice it must be at 0.3 plus one selectedDeltaPos, so the
    // height is derived from the resting place and not added to the current one.
    bar->OnButtonActive(&trucks);
    bar->OnButtonActive(&trucks);
    EXPECT_FLOAT_EQ(trucks.GetTransform().LocalPosition().y, 0.3f + bar->selectedDeltaPos);
    // A second button is enlarged as well, which gives the reset both a height and a scale to
    // undo.
    bar->Signal_OnOver(&Button("btTiers"));
    EXPECT_FLOAT_EQ(Button("btTiers").GetTransform().LocalScale().x, 1.1f);
    barObject->SendMessage("OnReset");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Index 0 belongs at 0.1 and index 3 at 0.4, the heights given in the constructor.
        EXPECT_FLOAT_EQ(buttons[i]->GetTransform().LocalPosition().y, 0.1f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(buttons[i]->GetTransform().LocalScale().x, 1.0f);
    }
}

TEST_F(UIButtonsBarTest, APageOrPopupTheSceneLacksIsNotLeftFor) {
    MakePages({"StartPage", "GaragePage"});
    manager->GoToPage("GaragePage");
    // Neither the trucks page nor the wheel popup has been made in this test, so the bar has to
    // find that out before it starts a change.
    bar->Signal_OnChangePage(&Button("btTrucks"));  // no trucks page
    bar->Signal_OnChangePage(&Button("SpinWheelButton"));  // no wheel
    Frames(2);
    EXPECT_EQ(manager->ActivePageName(), "GaragePage") << "the garage stays shown";
    // Had the change been begun without a target to finish it, this flag could stay set and block
    // later presses on the bar.
    EXPECT_FALSE(transitions->isInTransition) << "no change was begun";
    EXPECT_FALSE(manager->disableInputs);
    EXPECT_TRUE(Logged("\"TrucksPage\""));
}

TEST_F(UIButtonsBarTest, ABarOfMoreButtonsThanPlacesLeavesTheRestAlone) {
    engine::Object& holder = world.CreateObject("WideHolder");
    holder.SetActive(false);
    engine::Object& wide = world.CreateObject("ButtonsBar", &holder);
    std::vector<UIButton*> many;
    // Ten buttons, two more than the bar has places for, all at 0.5 when it wakes.
    for (int i = 0; i < 10; ++i) {
        many.push_back(&MakeButton(wide, "b" + std::to_string(i)));
        many.back()->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    }
    UIButtonsBar& crowded = wide.AddComponent<UIButtonsBar>();
    holder.SetActive(true);
    EXPECT_EQ(crowded.ButtonCount(), UIButtonsBar::kMaxButtons);
    // The tenth button, b9, has no place, so its new height of 2 must survive the reset, while the
    // first one still stands at 0.5.
    many.back()->GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    crowded.OnReset();
    EXPECT_FLOAT_EQ(many.back()->GetTransform().LocalPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(many.front()->GetTransform().LocalPosition().y, 0.5f);
    EXPECT_TRUE(Logged("more than 8 buttons"));
}

TEST_F(UIButtonsBarTest, TheWheelButtonCountsTheExtraSpinsAndHidesTheCounterWithoutThem) {
    engine::Object& wheel = Button("SpinWheelButton").GetObject();
    engine::Object& remaining = world.CreateObject("Remaining", &wheel);
    UITextField& count = world.CreateObject("tfRemaining", &remaining).AddComponent<UITextField>();
    count.font = world.Service<engine::RenderDevice>().DefaultFont();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // Three spins come first so the counter is shown and reads "3"; zero then has to hide it. The
    // text is not checked while the counter is hidden.
    for (const std::int32_t spins : {3, 0}) {
        record.SetExtraSpin(spins);
        barObject->SendMessage("RefreshSpinWheelButton");
        EXPECT_EQ(remaining.ActiveSelf(), spins > 0);
        if (spins > 0) {
            EXPECT_EQ(count.text, "3");
        }
    }
    // The refresh also sets the wheel button bouncing exactly while the daily bonus's extra spins say so.
    for (const bool bounce : {true, true, false}) {
        // True is given twice so that a repeated refresh is caught adding a second
        // BounceBehaviour. False must remove it at once, as no frame is stepped before the count.
        root->SetCanSpinWheelButtonBounce(bounce);
        barObject->SendMessage("RefreshSpinWheelButton");
        EXPECT_EQ(wheel.GetComponents<BounceBehaviour>().size(), bounce ? 1u : 0u);
    }
    // The record is a shared instance, so it is reset to keep the spins set here out of other
    // tests.
    PlayerPersistentData::ResetInstance();
}

// Hears what the arrows tell the page.
class PageEars final : public engine::Component {
public:
    // Messages in the order received, kept as short words that the test can compare as one list.
    std::vector<std::string> heard;
    void Left() { heard.emplace_back("left"); }
    void Right() { heard.emplace_back("right"); }
    void LeftUp() { heard.emplace_back("left up"); }
    void RightUp() { heard.emplace_back("right up"); }
    // Ties each message name to its method. Messages find their receiver by these names, so they
    // must match what the arrows send, letter for letter.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnMoveSelectedCarLeft", &PageEars::Left>, engine::Answer<"OnMoveSelectedCarRight", &PageEars::Right>,
        engine::Answer<"OnLeftArrowReleased", &PageEars::LeftUp>,
        engine::Answer<"OnRightArrowReleased", &PageEars::RightUp>>{};
};

TEST_F(UIButtonsBarTest, TheArrowsPageTheActivePageAndTellOnlyTheGarageTheyLetGo) {
    PageEars& garage = MakePage("GaragePage").GetObject().AddComponent<PageEars>();
    PageEars& start = MakePage("StartPage").GetObject().AddComponent<PageEars>();
    engine::Object& arrowsObject = world.CreateObject("ArrowsButtons", rootObject);
    UIButton& left = MakeButton(arrowsObject, "ArrowLeftButton");
    UIButton& right = MakeButton(arrowsObject, "ArrowRightButton");
    // Press and release are wired by hand to messages on the parent object, where the arrow
    // component answers and passes them on to the active page.
    left.onPressedEvent.AddTarget(arrowsObject, "Signal_OnMoveSelectedCarLeft");
    left.onReleaseEvent.AddTarget(arrowsObject, "Signal_OnLeftArrowReleased");
    right.onPressedEvent.AddTarget(arrowsObject, "Signal_OnMoveSelectedCarRight");
    right.onReleaseEvent.AddTarget(arrowsObject, "Signal_OnRightArrowReleased");
    UIArrowButtons& arrows = arrowsObject.AddComponent<UIArrowButtons>();
    // The test assigns neither handle: the component has found both buttons by the time
    // AddComponent returns.
    ASSERT_EQ(arrows.leftArrow.Get(), &left);
    ASSERT_EQ(arrows.rightArrow.Get(), &right);

    for (PageEars* page : {&garage, &start}) {
        manager->GoToPage(page == &garage ? "GaragePage" : "StartPage");
        for (UIButton* arrow : {&left, &right}) {
            // Each arrow is pressed and let go in turn, which makes four events per page. The
            // garage hears all four, the start page just the two presses.
            arrow->onPressedEvent.Invoke(arrow);
            arrow->onReleaseEvent.Invoke(arrow);
        }
    }
    EXPECT_EQ(garage.heard, (std::vector<std::string>{"left", "left up", "right", "right up"}));
    EXPECT_EQ(start.heard, (std::vector<std::string>{"left", "right"}));

    // Both arrows are hidden first, so that being active afterwards must come from the message.
    left.GetObject().SetActive(false);
    right.GetObject().SetActive(false);
    arrowsObject.SendMessage("OnShowArrowButtons");
    EXPECT_TRUE(left.GetObject().ActiveSelf());
    EXPECT_TRUE(right.GetObject().ActiveSelf());
}

}  // namespace
