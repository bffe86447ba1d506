/*
 * Drives the manager frame by frame through its fades, its choice of resource batches, popup input
 * and its own clock, and tests the popup stack and the state controller on their own.
 * Configuration is handed to StartManager as a function that fills in the manager's fields, with
 * the textures registered beforehand. Steps last a sixtieth of a second, so the loop counts below
 * are durations: 30 steps are half a second.
 */
#include "ui/framework/overlays/UIManager_OLD.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/ImmediateGUI.h"
#include "ui/framework/overlays/Popup.h"
#include "ui/framework/overlays/PopupsHolder.h"
#include "ui/framework/overlays/UIController.h"

#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IUIManager_OLD.h"

namespace {

using XOL::UI::Popup;

class UIManager_OLDTest : public OverlayFixture {};

TEST_F(UIManager_OLDTest, AFadeRunsOnRealTimeAndCallsBackOnceAtItsEnd) {
    StartManager();
    int completed = 0;
    manager->StartFadeOut(1.0f, [&completed] { ++completed; });
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    // 30 of the 60 frames have passed, so the fade is half done; the tolerance covers about one
    // frame, 1/60 = 0.017.
    EXPECT_NEAR(manager->FadeAlpha(), 0.5f, 0.02f);
    EXPECT_EQ(completed, 0);
    // One frame more than the remaining 30, so the end is passed even if the summed frame times
    // fall slightly short of a second. The extra frame must not bring a second callback.
    for (int i = 0; i < 31; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(manager->FadeAlpha(), 1.0f);
    EXPECT_EQ(completed, 1);
    // The black quad covers the screen above the other quads.
    const auto* drawn = world.Service<engine::RenderDevice>().FindDrawn("Fade_1000");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->screenRect, (engine::Rect{0, 0, 960, 640}));
    EXPECT_FLOAT_EQ(drawn->color.a, 1.0f);

    // Fading back in starts from where it is and hides the quad at the end.
    manager->StartFadeIn(0.5f);
    // The half second takes 30 frames; the other ten make sure that it is over.
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(manager->FadeAlpha(), 0.0f);
    EXPECT_EQ(world.Service<engine::RenderDevice>().FindDrawn("Fade_1000"), nullptr);
    // The callback belonged to the fade-out alone: finishing a later fade that was given none must
    // not call it again.
    EXPECT_EQ(completed, 1);
}

TEST_F(UIManager_OLDTest, BelowTheScreensItsFadeIsReachedThroughItsFace) {
    StartManager();
    int completed = 0;
    EXPECT_TRUE(faces::Face<faces::IUIManager_OLD>::Get().FadeScreenOut(0.5f, [&completed] { ++completed; }));
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(manager->FadeAlpha(), 1.0f);
    EXPECT_EQ(completed, 1);
    // An empty callback is accepted, and the fade still runs to its end.
    EXPECT_TRUE(faces::Face<faces::IUIManager_OLD>::Get().FadeScreenIn(0.5f, {}));
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(manager->FadeAlpha(), 0.0f);
}

TEST_F(UIManager_OLDTest, RetinaScreensTakeOnlyTheDoubleSizedResourcesUnderTheirPlainNames) {
    UIResources::RegisterTexture("Atlas", {Picture("Atlas"), {{"coin", {0, 0, 8, 8}}}});
    // Both atlases name the same sprite but with different rects, so the rect returned later tells
    // which atlas was used.
    UIResources::RegisterTexture("Atlas@x2", {Picture("Atlas@x2"), {{"coin", {0, 0, 16, 16}}}});
    StartManager([](UIManager_OLD& m) {
        m.multipleResBehavior = UIManager_OLD::MultipleResolutionsBehavior::MultipleBatches;
        m.resourceBatches = {"Atlas", "Atlas@x2"};
    });
    // 960 px is at least 800: the retina simulation.
    EXPECT_EQ(manager->deviceSim, UIManager_OLD::DeviceSim::iPhoneRetina);
    EXPECT_EQ(manager->GetResourceName("Atlas"), "Atlas@x2");
    ASSERT_TRUE(manager->HasBatch("Atlas"));
    // Callers keep asking for the plain name, and the batch they get is the one built from the
    // double-sized atlas.
    EXPECT_EQ(manager->GetBatch("Atlas")->GetObject().Name(), "Atlas@x2");
    EXPECT_EQ(manager->GetOverlayRect("Atlas", "coin"), (engine::Rect{0, 0, 16, 16}));
    EXPECT_EQ(layer->Batches().size(), 2u);  // the double-sized atlas and the fade
}

TEST_F(UIManager_OLDTest, WithoutResolutionsOnlyPlainResourcesAreTaken) {
    UIResources::RegisterTexture("Atlas", {Picture("Atlas"), {{"coin", {0, 0, 8, 8}}}});
    UIResources::RegisterTexture("Atlas@x2", {Picture("Atlas@x2"), {}});
    // "Missing" was never registered; naming it must not keep the manager from starting with the
    // others.
    StartManager([](UIManager_OLD& m) { m.resourceBatches = {"Atlas", "Atlas@x2", "Missing"}; });
    EXPECT_EQ(manager->GetResourceName("Atlas"), "Atlas");
    EXPECT_EQ(manager->GetOverlayRect("Atlas", "coin"), (engine::Rect{0, 0, 8, 8}));
    // The double-sized atlas is registered and listed, yet no batch is made of it when resolutions
    // are not in use.
    EXPECT_EQ(manager->GetBatch("Atlas@x2"), nullptr);
    EXPECT_FLOAT_EQ(manager->GetDeviceSimScaling(), 1.0f);
}

TEST_F(UIManager_OLDTest, AnAnimationTakesTheNumberedSpritesOfItsBatch) {
    UIResources::RegisterTexture("Fx", {Picture("Fx"), {{"spark1", {0, 0, 8, 8}}, {"spark2", {8, 0, 8, 8}},
                                                         {"spark3", {16, 0, 8, 8}}}});
    StartManager([](UIManager_OLD& m) { m.resourceBatches = {"Fx"}; });
    // Both bounds are included, and the number is appended to the prefix: spark1, spark2, spark3,
    // in that order.
    const XOL::UI::UIAnimation spark = manager->CreateUIAnimation("Fx", "spark", 1, 3);
    EXPECT_EQ(spark.frames, (std::vector<engine::Rect>{{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}}));
    EXPECT_EQ(spark.batch.Get(), manager->GetBatch("Fx"));
}

TEST_F(UIManager_OLDTest, APopupsGuiButtonClickedByTheFingerIsRecordedUntilTheNextUpdate) {
    StartManager();
    XOL::UI::PopupsHolder& holder = manager->RegisterPopupsHolder("menu");
    Popup& quit = holder.CreatePopup("quit");
    quit.AddGUIButton({"yes", {100, 100, 120, 40}, "Yes", "button", true});
    quit.AddGUIText({1, {100, 50, 200, 30}, "Really quit?", "label", true});
    ASSERT_TRUE(holder.Push("quit"));

    // The button spans x 100 to 220 and y 100 to 140, so this point is inside it.
    Tap({150, 120});
    EXPECT_EQ(quit.GUIButtonClicked(), "yes");
    Step();
    // The name is held for one update only, so a click has to be read before the next step or it
    // is lost.
    EXPECT_EQ(quit.GUIButtonClicked(), "");

    // Down outside, up inside is no click; nor is a click on a hidden popup.
    Down({500, 500});
    Step();
    Up({150, 120});
    Step();
    EXPECT_EQ(quit.GUIButtonClicked(), "");
    // The pass draws the label and the button's text on the gui camera.
    const auto* gui = CameraRecord("__ImmediateGUI");
    ASSERT_NE(gui, nullptr);
    // Counting by kind leaves out whatever else the pass draws, such as a button's background.
    int texts = 0;
    for (const auto& item : gui->items) {
        texts += item.kind == engine::RendererKind::Text ? 1 : 0;
    }
    EXPECT_EQ(texts, 2);
    holder.Pop();
    // The same tap that clicked the button before now finds nothing, because popping hid the
    // popup.
    Tap({150, 120});
    EXPECT_EQ(quit.GUIButtonClicked(), "");
    EXPECT_EQ(manager->GUI()->DrawnCount(), 0u);
}

TEST(PopupsHolderTest, TheStackShowsOnlyItsFrontWithItsItem) {
    XOL::UI::PopupsHolder holder;
    Popup& a = holder.CreatePopup("a");
    Popup& b = holder.CreatePopup("b");
    EXPECT_FALSE(holder.Push("missing"));
    // The second argument is the item the popup is shown with. It has to survive while another
    // popup covers this one, and is read back after the pop.
    ASSERT_TRUE(holder.Push("a", "coins"));
    ASSERT_TRUE(holder.Push("b"));
    EXPECT_FALSE(a.IsVisible());
    EXPECT_TRUE(b.IsVisible());
    EXPECT_EQ(holder.FrontPopup(), &b);
    ASSERT_TRUE(holder.Pop());
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(a.CurrentItem(), "coins");
    holder.Push("b");
    // The stack is a, b at this point. Taking out the lower entry must leave the front popup
    // showing.
    EXPECT_TRUE(holder.Remove("a"));  // from below the front
    EXPECT_TRUE(b.IsVisible());
    EXPECT_FALSE(holder.IsInStack("a"));
    holder.Clear();
    EXPECT_EQ(holder.FrontPopup(), nullptr);
    EXPECT_FALSE(b.IsVisible());
    // Popping an empty stack reports failure instead of touching a popup.
    EXPECT_FALSE(holder.Pop());
}

TEST(UIControllerTest, SwitchingStateSelectsItsDrawingFunction) {
    XOL::UI::UIController controller(nullptr);
    std::vector<std::string> calls;
    // The functions are given in the order enter, execute, exit, draw, and any of them may be left
    // empty. State 2 has only an execute function, so entering and drawing it add nothing to the
    // list.
    controller.AddState(
        1, [&calls](XOL::UI::UIController&, float) { calls.emplace_back("enter 1"); }, {},
        [&calls](XOL::UI::UIController&, float) { calls.emplace_back("exit 1"); },
        [&calls](XOL::UI::UIController&, ImmediateGUI&) { calls.emplace_back("draw 1"); });
    controller.AddState(2, {}, [&calls](XOL::UI::UIController&, float) { calls.emplace_back("exec 2"); }, {}, {});
    engine::World world;
    ImmediateGUI& gui = world.CreateObject("gui").AddComponent<ImmediateGUI>();
    controller.GUIUpdate(gui);  // no state: nothing
    controller.SetState(1);
    controller.GUIUpdate(gui);
    controller.SetState(2);
    controller.Update();
    controller.GUIUpdate(gui);  // state 2 draws nothing
    // The order matters as much as the contents: state 1 is entered before it is drawn, and left
    // before state 2 executes.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter 1", "draw 1", "exit 1", "exec 2"}));
    EXPECT_EQ(controller.State(), 2);
}

TEST_F(UIManager_OLDTest, TheScreenClockIsSteppedByTheTimeManagerAndKeepsGoingWhileTheGameIsPaused) {
    world.CreateObject("TimeManager").AddComponent<TimeManager>();
    StartManager();
    // Only the master source is paused. The screen clock is a separate source, so menus can still
    // animate.
    TimeManager::Instance()->MasterSource()->Pause();
    const float before = manager->TimeSource()->TotalTime();
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    // Ten frames of a sixtieth each, about 0.167 seconds, compared as a difference because the
    // clock need not start at zero.
    EXPECT_NEAR(manager->TimeSource()->TotalTime() - before, 10.0f / 60.0f, 1e-3f);
}

}  // namespace
