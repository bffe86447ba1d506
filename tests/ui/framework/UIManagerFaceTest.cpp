/*
 * Calls the screens through the IUIManager interface and checks the outcome on the manager and its
 * popups. The fixture puts a UIManagerFace on the manager's object, and the lookup through Face
 * finds that same component. Callers pass plain objects, and a call that finds no popup, no field
 * or no manager answers false or null.
 */
#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UITextField.h"

#include "faces/Face.h"
#include "faces/IUIManager.h"

#include <string>
#include <vector>

// The popups the race stacks of its own (the tutorial's) through the screens' face: stacked over the front
// popup, which stays shown; their pause as the race asks; taken out wherever they are; their texts written.
namespace {

class UIManagerFaceTest : public uitest::UITestWorld {
protected:
    // The face is a component beside the manager, so it can outlive it, which the last test relies
    // on.
    UIManagerFaceTest() { face = &manager->GetObject().AddComponent<UIManagerFace>(); }

    faces::IUIManager& Screens() { return faces::Face<faces::IUIManager>::Get(); }

    UIManagerFace* face = nullptr;
};

TEST_F(UIManagerFaceTest, APopupPushedThroughTheFaceGoesOverTheFrontOneWithThePauseItWasAskedFor) {
    // Made without a pause of its own, so that the pause counts below speak for the tutorial popup
    // alone.
    UIPopup& front = MakePopup("PausePopup", false);
    UIPopup& tutorial = MakePopup("TutorialPopup");
    manager->PushPopup(front, true);
    TakeEvents();
    ASSERT_EQ(&Screens(), static_cast<faces::IUIManager*>(face));
    // Set before the push, since that is when a popup takes its pause; MakePopup made this one
    // pausing.
    Screens().SetPopupPausesGame(tutorial.GetObject(), false);
    EXPECT_TRUE(Screens().PushPopup(tutorial.GetObject()));
    EXPECT_EQ(manager->FrontPopup(), &tutorial);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"show:TutorialPopup"}) << "the front popup stays shown";
    EXPECT_EQ(PauseCount(), 0) << "it holds no pause of its own";
    EXPECT_TRUE(Screens().RemovePopupFromStack(tutorial.GetObject()));
    EXPECT_EQ(manager->FrontPopup(), &front);
    EXPECT_FALSE(Screens().RemovePopupFromStack(tutorial.GetObject())) << "no longer stacked";

    // The same popup, now asked to pause: the push takes the count from 0 to 1 and the removal
    // gives it back.
    Screens().SetPopupPausesGame(tutorial.GetObject(), true);
    EXPECT_TRUE(Screens().PushPopup(tutorial.GetObject()));
    EXPECT_EQ(PauseCount(), 1);
    EXPECT_TRUE(Screens().RemovePopupFromStack(tutorial.GetObject()));
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(UIManagerFaceTest, AnObjectWithoutAPopupIsNeitherPushedNorRemoved) {
    engine::Object& plain = world.CreateObject("NotAPopup");
    EXPECT_FALSE(Screens().PushPopup(plain));
    EXPECT_FALSE(Screens().RemovePopupFromStack(plain));
    EXPECT_EQ(manager->PopupsInStack(), 0);
}

TEST_F(UIManagerFaceTest, TextsAreWrittenIntoTheFieldAtThePathAndAMissingFieldAnswersFalse) {
    engine::Object& popup = world.CreateObject("TutorialPopup");
    engine::Object& content = world.CreateObject("content", &popup);
    UITextField& title = world.CreateObject("popupTitle", &content).AddComponent<UITextField>();
    // The path names children below the popup, without the popup's own name.
    EXPECT_TRUE(Screens().SetText(popup, "content/popupTitle", "Dodge"));
    EXPECT_EQ(title.text, "Dodge");
    EXPECT_FALSE(Screens().SetText(popup, "content/popupTextField", "nothing there"));
    EXPECT_FALSE(Screens().SetText(popup, "", "the root holds no field"));
}

TEST_F(UIManagerFaceTest, TheManagersObjectAndClockAreTheUIManagersAndNoneWithoutIt) {
    world.Step(1.0 / 60.0);  // the manager makes its clock when it starts
    EXPECT_EQ(Screens().ManagerObject(), &manager->GetObject());
    EXPECT_EQ(Screens().UITimeSource(), manager->UITimeSource().get());
    EXPECT_NE(Screens().UITimeSource(), nullptr);
    // Made while the manager still lives, so that the refused push at the end is due to the
    // missing manager and not to a missing popup.
    UIPopup& popup = MakePopup("TutorialPopup");
    // Destroys only the manager component; its object and the face on it remain to answer.
    world.DestroyImmediate(*manager);
    EXPECT_EQ(Screens().ManagerObject(), nullptr);
    EXPECT_EQ(Screens().UITimeSource(), nullptr);
    EXPECT_FALSE(Screens().PushPopup(popup.GetObject()));
}

}  // namespace
