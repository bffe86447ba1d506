/*
 * Tests the manager's stack of popups with the pauses they hold on the master clock, its switching
 * between pages, and the camera and clock it keeps for the screens. Most stack rules sit in a
 * table of short scripts: Run carries out each operation on the manager and repeats it on a plain
 * list, and the two are compared afterwards. The other tests follow the signals of popups and
 * pages through TakeEvents, where each call gives what was raised since the one before, so the
 * calls between checks matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "engine/render/Camera.h"
#include "engine/platform/Log.h"

namespace {

using uitest::UITestWorld;

class UIManagerTest : public UITestWorld {
protected:
    // The map is sorted by name, so the result is in name order however the popups are stacked: B
    // pushed below A still reads "A B".
    std::string Visible() {
        std::string out;
        for (const auto& [name, popup] : popups) {
            if (popup->GetObject().ActiveSelf()) {
                out += out.empty() ? name : " " + name;
            }
        }
        return out;
    }

    // Runs "push A", "push A keep" (the popup below stays shown), "pop", "remove A", "front A",
    // "enqueue A", "clear"; keeps `order` in step with what the stack must hold.
    void Run(const std::string& op) {
        // Words that are missing leave their strings empty, so "push A" has no flag and hides the
        // popup below, and "pop" needs no name.
        std::istringstream in(op);
        std::string verb;
        std::string name;
        std::string flag;
        in >> verb >> name >> flag;
        if (verb == "push") {
            manager->PushPopup(name, flag != "keep");
            std::erase(order, name);  // a stacked popup pushed again only comes to the front
            order.push_back(name);
        } else if (verb == "pop") {
            // The expected answer is taken from the list before it is shortened: a pop succeeds
            // exactly when something was stacked.
            EXPECT_EQ(manager->PopPopup(), !order.empty());
            if (!order.empty()) {
                order.pop_back();
            }
        } else if (verb == "remove") {
            manager->RemovePopupFromStack(name);
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                if (*it == name) {
                    // A reverse iterator's base points one past its element, so the next one's
                    // base is the element itself: in A C B, with it at C, it.base() is B and
                    // std::next(it).base() is C. Erasing invalidates it, hence the break.
                    order.erase(std::next(it).base());
                    break;
                }
            }
        } else if (verb == "front") {
            manager->BringPopupToFront(name);
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                if (*it == name) {
                    // Taken out and added at the end, the popup becomes the front while the others
                    // keep their order. A name that isn't stacked changes nothing, as with remove.
                    order.erase(std::next(it).base());
                    order.push_back(name);
                    break;
                }
            }
        } else if (verb == "enqueue") {
            manager->EnqueuePopup(name);
            // The end of the list is the front of the stack, so an enqueued popup goes in at the
            // beginning, below all others. On an empty list this is the same as a push.
            order.insert(order.begin(), name);
        } else if (verb == "clear") {
            manager->ClearPopups();
            order.clear();
        } else {
            // FAIL returns from the function, which gtest permits only in one that returns void,
            // so Run can't be given a result.
            FAIL() << "unknown operation " << op;
        }
    }

    // Made once by the table test and used again by its later cases.
    std::map<std::string, UIPopup*> popups;
    // The expected stack from bottom to front; the last entry is what FrontPopup must give.
    std::vector<std::string> order;
};

struct StackCase {
    const char* name;
    // Passed to Run one by one, in this order.
    std::vector<const char*> ops;
    const char* visible;  // popups shown afterwards, by name order
    int pauses;           // the master clock's pause count afterwards
    // Empty when nothing is left in the stack.
    const char* front;
};

// A and B pause the game, C does not.
const StackCase kStackCases[] = {
    {"two pausing popups hold two pauses", {"push A", "push B"}, "B", 2, "B"},
    {"popping the front shows the one below and keeps its pause", {"push A", "push B", "pop"}, "A", 1, "A"},
    {"the last pop lets the game run", {"push A", "push B", "pop", "pop"}, "", 0, ""},
    {"a kept popup below stays shown", {"push A", "push B keep"}, "A B", 2, "B"},
    {"removing the middle one keeps the others as they were",
     {"push A", "push C keep", "push B keep", "remove C"}, "A B", 2, "B"},
    {"removing the front shows the new front", {"push A", "push B", "remove B"}, "A", 1, "A"},
    {"removing an unstacked popup changes nothing", {"push A", "remove B"}, "A", 1, "A"},
    {"bringing to front hides the old front and keeps the pauses", {"push A", "push B keep", "front A"}, "A", 2, "A"},
    {"bringing the front to front changes nothing", {"push A", "push B", "front B"}, "B", 2, "B"},
    {"a popup pushed twice is stacked once, with one pause", {"push A", "push A"}, "A", 1, "A"},
    {"a popup pushed twice leaves with one pop", {"push A", "push A", "pop"}, "", 0, ""},
    {"a stacked popup pushed again comes to the front and hides the old one", {"push A", "push B", "push A"}, "A", 2, "A"},
    {"a stacked popup pushed again over a kept front", {"push A", "push B", "push A keep"}, "A B", 2, "A"},
    {"a popup that does not pause pushed again takes no pause", {"push C", "push A", "push C"}, "C", 1, "C"},
    {"a popup that does not pause holds nothing", {"push C", "push A", "pop"}, "C", 0, "C"},
    {"enqueue on an empty stack is a push", {"enqueue A"}, "A", 1, "A"},
    {"an enqueued popup waits hidden but holds its pause at once", {"push C", "enqueue A"}, "C", 1, "C"},
    {"an enqueued popup shows when the ones above leave", {"push C", "enqueue A", "pop"}, "A", 1, "A"},
    {"an enqueued popup's pause ends with it", {"push C", "enqueue A", "pop", "pop"}, "", 0, ""},
    {"clearing releases every pause", {"push A", "enqueue B", "push C", "clear"}, "", 0, ""},
    {"a pop on an empty stack is refused", {"pop"}, "", 0, ""},
};

TEST_F(UIManagerTest, StackAndPauseCountTable) {
    for (const StackCase& c : kStackCases) {
        SCOPED_TRACE(c.name);
        // The world lives on through the whole table, so each case first empties both the
        // manager's stack and the list it is compared with.
        manager->ClearPopups();
        order.clear();
        for (const char* name : {"A", "B", "C"}) {
            if (popups.count(name) == 0) {
                popups[name] = &MakePopup(name, std::string(name) != "C");
            }
        }
        // A pause left over from the case before would shift every count that follows, so the test
        // stops here instead of reporting them all as wrong.
        ASSERT_EQ(PauseCount(), 0);
        for (const char* op : c.ops) {
            Run(op);
        }
        EXPECT_EQ(Visible(), c.visible);
        // Pauses go with being stacked, not with being shown: after "push C", "enqueue A" only C
        // is visible, yet the count is 1, held by the waiting A. In the same way "push A", "push
        // B" shows B alone and counts 2.
        EXPECT_EQ(PauseCount(), c.pauses);
        const UIPopup* front = manager->FrontPopup();
        EXPECT_EQ(front != nullptr ? front->GetObject().Name() : "", c.front);
        EXPECT_EQ(manager->PopupsInStack(), static_cast<int>(order.size()));
        // Pop what is left and check the order on the way down.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            ASSERT_NE(manager->FrontPopup(), nullptr);
            EXPECT_EQ(manager->FrontPopup()->GetObject().Name(), *it);
            // Pops straight from the manager and not through Run, which would shorten the list
            // while this loop is walking it.
            manager->PopPopup();
        }
        EXPECT_EQ(PauseCount(), 0);
    }
}

TEST_F(UIManagerTest, PushAndPopRaiseShowHideAndRemovalInOrder) {
    MakePopup("A");
    MakePopup("B");
    EXPECT_TRUE(TakeEvents().empty());  // waking hides them silently
    manager->PushPopup("A", true);
    manager->PushPopup("B", true);
    // The old front is hidden before the new popup is shown.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"show:A", "hide:A", "show:B"}));
    EXPECT_TRUE(manager->PopPopup());
    // The leaving popup is hidden and reported as removed before the one below is shown again.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"hide:B", "removed:B", "show:A"}));
    // Already at the front, it answers true without hiding or showing anything.
    EXPECT_TRUE(manager->BringPopupToFront("A"));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(manager->RemovePopupFromStack("A"));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"hide:A", "removed:A"}));
    EXPECT_FALSE(manager->RemovePopupFromStack("A"));
    EXPECT_FALSE(manager->BringPopupToFront("A"));
    // A name with no popup behind it adds nothing to the stack.
    manager->PushPopup("Nobody", true);
    EXPECT_EQ(manager->PopupsInStack(), 0);
    EXPECT_FALSE(manager->IsPopupInStack("Nobody"));
}

TEST_F(UIManagerTest, APopupShownOnWakeIsPushedWithoutItsShowSignal) {
    // The last argument has the popup show itself on waking. It is stacked and takes its pause
    // like any other, though no show signal is raised.
    UIPopup& popup = MakePopup("Welcome", true, true);
    EXPECT_EQ(manager->FrontPopup(), &popup);
    EXPECT_TRUE(popup.GetObject().ActiveSelf());
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(PauseCount(), 1);
}

TEST_F(UIManagerTest, ADestroyedPopupLeavesTheStackWithItsPauses) {
    UIPopup& a = MakePopup("A");
    MakePopup("B");
    manager->PushPopup("B", true);
    // Pushed last, A is the front and B is hidden, so destroying A must also bring B back, just as
    // a pop would.
    manager->PushPopup("A", true);
    ASSERT_EQ(PauseCount(), 2);
    world.DestroyImmediate(a.GetObject());
    EXPECT_EQ(PauseCount(), 1);
    ASSERT_NE(manager->FrontPopup(), nullptr);
    EXPECT_EQ(manager->FrontPopup()->GetObject().Name(), "B");
    EXPECT_TRUE(manager->FrontPopup()->GetObject().ActiveSelf());
    EXPECT_FALSE(manager->IsPopupInStack("A"));
}

TEST_F(UIManagerTest, ReleasingAPushsPauseLeavesOtherPausesAlone) {
    UIPopup& a = MakePopup("A");
    Master().Pause();  // the window lost its focus
    manager->PushPopup(a, true);
    // One pause from the focus and one from the push.
    ASSERT_EQ(PauseCount(), 2);
    EXPECT_TRUE(manager->ReleasePopupPause(a));
    // The push's pause is given back once; a second release answers false and must not take the
    // focus pause in its place.
    EXPECT_FALSE(manager->ReleasePopupPause(a));
    EXPECT_EQ(PauseCount(), 1);
    // The popup no longer holds a pause, so leaving the stack must not lower the count again.
    manager->PopPopup();
    EXPECT_EQ(PauseCount(), 1);  // the focus pause stands
}

TEST_F(UIManagerTest, PageSwitchesRecordThePreviousPageOnlyByName) {
    MakePage("A");
    UIPage& b = MakePage("B");
    MakePage("C");
    EXPECT_EQ(manager->ActivePageName(), "");

    manager->GoToPage("A");
    manager->GoToPage("B");
    EXPECT_EQ(manager->ActivePageName(), "B");
    EXPECT_EQ(manager->PreviousPageName(), "A");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"enter:A", "exit:A", "enter:B"}));

    manager->GoToPage(b);  // the same page again: left and entered again, the previous page kept
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"exit:B", "enter:B"}));
    EXPECT_EQ(manager->PreviousPageName(), "A");
    EXPECT_TRUE(b.GetObject().ActiveSelf());

    // The current page is left before the name is looked up: B exits and becomes the previous
    // page, and with nothing found no page is active.
    manager->GoToPage("Missing");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"exit:B"}));
    EXPECT_EQ(manager->ActivePageName(), "");
    EXPECT_EQ(manager->PreviousPageName(), "B");
    EXPECT_FALSE(b.GetObject().ActiveSelf());
    EXPECT_EQ(manager->GetPage("C")->GetObject().Name(), "C");
    EXPECT_EQ(manager->GetPage("c"), nullptr);  // names are case-sensitive
}

TEST_F(UIManagerTest, APageShownOnWakeRaisesNoEnterForThatShow) {
    UIPage& page = MakePage("StartPage", true);
    EXPECT_EQ(manager->ActivePage(), &page);
    EXPECT_TRUE(page.GetObject().ActiveSelf());
    EXPECT_TRUE(TakeEvents().empty());
    MakePage("GaragePage");
    manager->GoToPage("GaragePage");
    // Only the enter of the first show is silent; leaving that page signals as usual.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"exit:StartPage", "enter:GaragePage"}));
}

TEST_F(UIManagerTest, ADestroyedActivePageReadsAsNone) {
    UIPage& page = MakePage("A");
    manager->GoToPage("A");
    // Destroyed without telling the manager, which from then on must neither hand the page out nor
    // find it by name.
    world.DestroyImmediate(page.GetObject());
    EXPECT_EQ(manager->ActivePage(), nullptr);
    EXPECT_EQ(manager->ActivePageName(), "");
    EXPECT_EQ(manager->GetPage("A"), nullptr);
    manager->GoToPage("A");  // nothing to leave, nothing to find
    EXPECT_EQ(manager->ActivePageName(), "");
}

TEST_F(UIManagerTest, TheCameraShowsTheDesignHeightAboveEveryOtherCamera) {
    const engine::Camera* camera = manager->UICamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetObject().Name(), "uiCamera_UIManager");
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 3.2f);  // 640 / 2 pixels at 100 pixels per unit
    // The greatest depth a float can hold, so no other camera can be drawn after this one by
    // having a higher value.
    EXPECT_EQ(camera->Depth(), std::numeric_limits<float>::max());
    // Clearing depth alone leaves the picture of the cameras below in place, and the mask has a
    // single bit set, so only the UI layer is drawn over it.
    EXPECT_EQ(camera->ClearFlags(), engine::CameraClearFlags::DepthOnly);
    EXPECT_EQ(camera->CullingMask(), 1u << engine::PhysicsLayers::kUI);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.0f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 1.0f);

    // Disabled, the manager takes its camera away; enabled again, it makes a new one.
    manager->SetEnabled(false);
    EXPECT_EQ(manager->UICamera(), nullptr);
    EXPECT_EQ(world.Find("uiCamera_UIManager"), nullptr);
    manager->SetEnabled(true);
    // Asked for again, because the pointer taken at the start belongs to the camera that was
    // removed.
    EXPECT_NE(manager->UICamera(), nullptr);
}

TEST_F(UIManagerTest, TheScreenClockRunsWhilePopupsPauseTheGame) {
    world.Step();  // the manager starts and registers its clock
    ASSERT_NE(manager->UITimeSource(), nullptr);
    MakePopup("PausePopup");
    manager->PushPopup("PausePopup", true);
    // Both times are read after the push, when the pause already holds, so the game clock must not
    // move at all while the screen clock gains the two steps of 0.05 s.
    const float gameTime = Master().TotalTime();
    const float screenTime = manager->UITimeSource()->TotalTime();
    world.Step(0.05);
    world.Step(0.05);
    EXPECT_FLOAT_EQ(Master().TotalTime(), gameTime);
    EXPECT_NEAR(manager->UITimeSource()->TotalTime() - screenTime, 0.1f, 1e-4f);
}

}  // namespace
