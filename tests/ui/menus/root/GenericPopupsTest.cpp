/*
 * Opens the generic popups over a page and another popup, then closes them by button or back key
 * and checks what is left on the stack. Some openings go through the transition manager, whose
 * closing takes several frames and blocks the buttons meanwhile, so those tests let frames pass
 * before looking at the stack. The popups are built once per test and reused, which means that
 * state left on a button by one opening is still there at the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UITextField.h"
#include "ui/menus/root/GenericPopupScreens.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UILoadingPopup.h"
#include "ui/menus/root/UIMsgPopup.h"
#include "ui/menus/root/UIRoot.h"
#include "ui/menus/root/UISingleButtonPopup.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace {

// Records the buttons whose release signal it is a target of.
class Presses final : public engine::Component {
public:
    std::vector<std::string> pressed;
    // A missing sender is recorded as the text "null", so it shows up in a comparison instead of
    // crashing the test.
    void Pressed(UIButton* button) { pressed.push_back(button != nullptr ? button->GetObject().Name() : "null"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Pressed", &Presses::Pressed>>{};
};

// The generic popups as the main scene builds them, with the screen root and the transitions, over a page.
class GenericPopupsTest : public uitest::UITestWorld {
protected:
    GenericPopupsTest() {
        engine::Object& root = world.CreateObject("UIRoot", &manager->GetObject());
        root.AddComponent<UIRoot>();
        transitions = &root.AddComponent<KorvaneUITransitionManager>();
        engine::Object& screens = world.CreateObject("Screens", &manager->GetObject());
        screens.SetActive(false);  // built asleep, as a scene is, so settings are in place when they wake
        GenericPopupScreens::BuildAll(world, screens);
        MakePopup("UnderPopup", false);
        // Woken only after the popups are built, and before the first page is opened.
        screens.SetActive(true);
        MakePage("GaragePage");
        manager->GoToPage("GaragePage");
        presses = &world.CreateObject("Presses").AddComponent<Presses>();
        world.Step();
    }

    // An empty name means that the stack is empty, which lets a failed comparison report it.
    [[nodiscard]] std::string FrontName() const {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : "";
    }
    // Needs a popup on the stack, as the pointer is not checked. The tests therefore assert the
    // front's name first or push a popup just before.
    engine::Object& Front() { return manager->FrontPopup()->GetObject(); }
    // The path is relative to the front popup and must lead to an object with a button; neither
    // step is checked for null.
    UIButton& ButtonOf(const char* path) { return *Front().Find(path)->GetComponent<UIButton>(); }
    std::string TextAt(engine::Object& popup, const char* path) {
        return popup.Find(path)->GetComponent<UITextField>()->text;
    }
    void Release(UIButton& button) { button.onReleaseEvent.Invoke(&button); }
    /// Frames enough for any close to run its exit animations.
    void Settle() {
        // 120 frames of a sixtieth are two seconds.
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0 / 60.0);
        }
    }

    KorvaneUITransitionManager* transitions = nullptr;
    Presses* presses = nullptr;
};

TEST_F(GenericPopupsTest, EveryPopupHasThePartsItsOpenersAddress) {
    // Openers find these parts by their exact paths, so renaming an object breaks them. The
    // spelling "titletText" is part of such a path.
    const std::vector<std::pair<std::string, std::vector<std::string>>> parts = {
        {"SinglePopup", {"content/popupTextField", "content/OkButton/TextField", "content/CancelButton/TextField"}},
        {"AreYouSurePopup", {"content/popupTextField", "content/OkButton/TextField", "content/CancelButton/TextField"}},
        {"SingleButtonPopup", {"content/popupTextField", "content/OkButton/TextField", "fireworks"}},
        {"SingleButtonFeedbackPopup", {"content/titletText", "content/descriptionTextField", "content/ResumeButton/TextField"}},
        {"MsgPopup", {"content/descriptionText", "content/ResumeButton/TextField"}},
        {"LoadingPopup", {"content/icon_purchase", "content/popupTextField"}},
    };
    for (const auto& [name, paths] : parts) {
        SCOPED_TRACE(name);
        // Without this, the popups of the earlier cases would stay on the stack beneath the one
        // being tested.
        manager->ClearPopups();
        manager->PushPopup(name, true);
        ASSERT_EQ(FrontName(), name);
        EXPECT_FALSE(Master().IsPaused());  // none of them holds the game
        for (const std::string& path : paths) {
            EXPECT_NE(Front().Find(path), nullptr) << path;
        }
    }
}

TEST_F(GenericPopupsTest, TheBackKeyPressesCancelThenOkThenCloses) {
    struct Case {
        const char* name;
        bool cancelEnabled;
        bool okEnabled;
        std::vector<std::string> pressed;  // besides the popup's own handlers
    };
    // A disabled button is passed over: with cancel disabled the key goes to OK, and with both
    // disabled no button is pressed and the popup closes itself.
    const std::vector<Case> cases = {
        {"both buttons", true, true, {"CancelButton"}},
        {"cancel disabled", false, true, {"OkButton"}},
        {"neither", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ClearPopups();
        manager->PushPopup("UnderPopup", true);
        transitions->OpenPopup("SinglePopup");
        ASSERT_EQ(FrontName(), "SinglePopup");
        UIButton& cancel = ButtonOf("content/CancelButton");
        UIButton& ok = ButtonOf("content/OkButton");
        cancel.SetState(c.cancelEnabled ? UIButton::StateType::Normal : UIButton::StateType::Disabled);
        ok.SetState(c.okEnabled ? UIButton::StateType::Normal : UIButton::StateType::Disabled);
        cancel.onReleaseEvent.AddTarget(presses->GetObject(), "Pressed");
        ok.onReleaseEvent.AddTarget(presses->GetObject(), "Pressed");
        // The recorder is shared by all cases, so the presses of the case before are dropped.
        presses->pressed.clear();

        Front().SendMessage("OnBackButtonAction");
        Settle();
        EXPECT_EQ(presses->pressed, c.pressed);
        // Cancel and the fallback close the popup; OK does only what its opener bound to it.
        EXPECT_EQ(FrontName(), c.pressed == std::vector<std::string>{"OkButton"} ? "SinglePopup" : "UnderPopup");
        // The next case opens this same popup object again. A target left here would be added a
        // second time and record each press twice.
        cancel.onReleaseEvent.RemoveTarget(presses->GetObject());
        ok.onReleaseEvent.RemoveTarget(presses->GetObject());
        // Puts both buttons back to normal so that no case depends on the states set by the one
        // before.
        cancel.SetState(UIButton::StateType::Normal);
        ok.SetState(UIButton::StateType::Normal);
    }
}

TEST_F(GenericPopupsTest, TheSingleButtonPopupOpensOverThePopupBelowAndItsOkClosesOnlyIt) {
    manager->PushPopup("UnderPopup", true);
    transitions->OpenPopup("SingleButtonPopup");
    ASSERT_EQ(FrontName(), "SingleButtonPopup");
    // The popup below stays active while it is covered.
    EXPECT_TRUE(manager->GetObject().GetWorld().Find("UnderPopup")->ActiveSelf());
    EXPECT_EQ(TextAt(Front(), "content/OkButton/TextField"), "ok");
    // Buttons are blocked while the popup is open over the other one, and must be free again once
    // the close has settled.
    EXPECT_TRUE(transitions->ButtonsCantWork());
    Release(ButtonOf("content/OkButton"));
    Settle();
    // The whole stack is compared, so closing the popup below as well would fail here.
    EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"UnderPopup"});
    EXPECT_FALSE(transitions->ButtonsCantWork());
}

TEST_F(GenericPopupsTest, TheMessagePopupShowsItsTextAndGoesAtOnceOnItsButtonOrTheBackKey) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "button");
        manager->ClearPopups();
        manager->PushPopup("UnderPopup", true);
        transitions->OpenPopup("MsgPopup");
        ASSERT_EQ(FrontName(), "MsgPopup");
        // The text is sent as a message to the popup's object, so the sender needs no knowledge of
        // the popup's type.
        Front().SendMessage("SetPopupText", std::string("Thank you for your purchase"));
        EXPECT_EQ(TextAt(Front(), "content/descriptionText"), "Thank you for your purchase");
        EXPECT_EQ(TextAt(Front(), "content/ResumeButton/TextField"), "ok");
        if (backKey) {
            Front().SendMessage("OnBackButtonAction");
        } else {
            Release(ButtonOf("content/ResumeButton"));
        }
        // Popped directly, without a close: in the same frame and with the input left working.
        EXPECT_EQ(FrontName(), "UnderPopup");
        // A close through the transitions would need frames to pass; here none are stepped, so
        // inputs left disabled would show.
        EXPECT_FALSE(manager->disableInputs);
    }
}

TEST_F(GenericPopupsTest, TheBackKeyOnTheBoughtItemPopupClosesItOnceAndUnhooksTheTransitions) {
    // The second round is the one that matters: it reopens the same popup and reveals whatever the
    // first round left hooked to its button.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        manager->ClearPopups();
        manager->PushPopup("UnderPopup", true);
        transitions->OpenBuyPopup("Great!", "You bought the Bigfoot");
        ASSERT_EQ(FrontName(), "SingleButtonFeedbackPopup");
        EXPECT_EQ(TextAt(Front(), "content/titletText"), "Great!");
        EXPECT_EQ(TextAt(Front(), "content/descriptionTextField"), "You bought the Bigfoot");
        EXPECT_EQ(TextAt(Front(), "content/ResumeButton/TextField"), "ok");
        Front().SendMessage("OnBackButtonAction");
        Settle();
        // A target left on the button from the opening before would close the popup below too.
        EXPECT_EQ(manager->PopupStackNames(), std::vector<std::string>{"UnderPopup"});
    }
}

TEST_F(GenericPopupsTest, TheLoadingPopupShowsNoTextAndItsIconTurnsOnTheGamesClock) {
    manager->PushPopup("LoadingPopup", true);
    engine::Object& popup = Front();
    auto& loading = *popup.GetComponent<UILoadingPopup>();
    UITextField& text = *popup.Find("content/popupTextField")->GetComponent<UITextField>();
    // Filled beforehand, so that the empty text afterwards proves that SetText cleared it and did
    // not merely leave it alone.
    text.text = "old";
    loading.SetText("Logging in...");
    EXPECT_EQ(text.text, "");

    engine::Transform& icon = popup.Find("content/icon_purchase")->GetTransform();
    const float before = loading.zRotation;
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    // 30 frames are half a second, hence half of the hourly-free per-second turn.
    EXPECT_NEAR(loading.zRotation - before, 0.5f * UILoadingPopup::kDegreesPerSecond, 0.5f);
    // Clockwise: seen from the camera, a turn by a negative angle about z.
    const float sum = std::fmod(icon.LocalEulerAngles().z + loading.zRotation + 720.0f, 360.0f);
    EXPECT_TRUE(sum < 0.5f || sum > 359.5f) << icon.LocalEulerAngles().z;

    // The game paused: the icon stands still.
    const float paused = loading.zRotation;
    Master().Pause();
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 60.0);
    }
    // The clock runs again before the popup is popped below, so the standstill checked there comes
    // from the popup being hidden and not from the pause.
    Master().Resume();
    // Compared exactly: a paused clock must add nothing at all, not just very little.
    EXPECT_EQ(loading.zRotation, paused);

    manager->PopPopup();
    const float hidden = loading.zRotation;
    world.Step(1.0 / 60.0);
    EXPECT_EQ(loading.zRotation, hidden);
}

}  // namespace
