/*
 * Checks the row of page dots by calling ShowMarks and SetPageMark, or the root's ShowPagesMarks,
 * and then reading the marks back. The fixture supplies a hidden template with two children and a
 * fixed spacing, which lets the expected positions be worked out by hand. Two helpers turn the
 * current marks into plain lists, one of highlight states and one of x positions, both in row
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/menus/root/MenuChromeTestWorld.h"

#include "ui/menus/root/UIMark.h"
#include "ui/menus/root/UIPageMarks.h"

#include "engine/scene/Transform.h"

// The page dots: made from their template in a row centred under their object, one highlighted, made anew
// each time they are shown; the root shows them through its setter.
namespace {

class UIPageMarksTest : public menustest::MenuChromeTestWorld {
protected:
    UIPageMarksTest() {
        marksObject = &world.CreateObject("PagesMarks", rootObject);
        engine::Object& dot = world.CreateObject("markTemplate", marksObject);
        world.CreateObject("active", &dot);
        world.CreateObject("inactive", &dot);
        // Added after the two children, so that they exist when the mark looks for them.
        dot.AddComponent<UIMark>();
        dot.SetActive(false);
        marks = &marksObject->AddComponent<UIPageMarks>();
        marks->markTemplate = dot.GetHandle();
        marks->markWidth = 0.3f;
        // The parent is moved off the origin, so that positions local to it can be told from world
        // positions.
        marksObject->GetTransform().SetLocalPosition({1.0f, -2.0f, 0.0f});
    }

    /// Which marks are highlighted, as 0 and 1 in order.
    [[nodiscard]] std::vector<int> Highlighted() const {
        std::vector<int> out;
        for (const auto& handle : marks->Marks()) {
            const UIMark* mark = handle.Get();
            const bool on = mark->activeObj.Get()->ActiveSelf();
            // Despite its name the "inactive" child is expected to be on for the lit dot and off
            // for the others, just like "active".
            EXPECT_EQ(on, mark->inactiveObj.Get()->ActiveSelf()) << "both children show or hide together";
            out.push_back(on ? 1 : 0);
        }
        return out;
    }

    [[nodiscard]] std::vector<float> LocalX() const {
        std::vector<float> out;
        for (const auto& handle : marks->Marks()) {
            out.push_back(handle.Get()->GetTransform().LocalPosition().x);
        }
        return out;
    }

    engine::Object* marksObject = nullptr;
    UIPageMarks* marks = nullptr;
};

TEST_F(UIPageMarksTest, TheDotsAreCentredUnderTheirParentAndOnlyTheCurrentOneIsLit) {
    marks->ShowMarks(3, 1);
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 1, 0}));
    const std::vector<float> x = LocalX();
    // Stops the test on a wrong count, before the list is indexed.
    ASSERT_EQ(x.size(), 3u);
    // Dot i of n stands at (i - (n - 1) / 2) times the width: with three dots of 0.3 that gives
    // -0.3, 0 and 0.3.
    EXPECT_FLOAT_EQ(x[0], -0.3f);
    EXPECT_FLOAT_EQ(x[1], 0.0f);
    EXPECT_FLOAT_EQ(x[2], 0.3f);
    for (const auto& handle : marks->Marks()) {
        EXPECT_EQ(handle.Get()->GetObject().Parent(), marksObject);
        EXPECT_FLOAT_EQ(handle.Get()->GetTransform().LocalPosition().y, 0.0f);
    }
    // Moves the highlight along the existing row; pages count from 0, so 2 is the last dot.
    marks->SetPageMark(2);
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 0, 1}));
}

TEST_F(UIPageMarksTest, ShownAgainTheyReplaceTheEarlierDots) {
    marks->ShowMarks(4, 0);
    marks->ShowMarks(2, 1);
    Frames(1);  // the old dots go at the end of the frame
    EXPECT_EQ(marksObject->ChildCount(), 3u) << "the template and two dots";
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 1}));
    const std::vector<float> x = LocalX();
    // An even count has no dot in the middle: two dots stand half a width, 0.15, to either side.
    EXPECT_FLOAT_EQ(x[0], -0.15f);
    EXPECT_FLOAT_EQ(x[1], 0.15f);
    EXPECT_FALSE(marks->markTemplate.Get()->ActiveSelf()) << "the template itself stays hidden";
}

TEST_F(UIPageMarksTest, NoPagesANegativePageOrAPageWithoutADotChangeNothing) {
    marks->ShowMarks(3, 1);
    // Both bad calls are refused before the row is touched, so the three dots with the middle one
    // lit remain.
    marks->ShowMarks(0, 0);
    EXPECT_TRUE(Logged("Impossible to set marks with number of page = 0"));
    marks->ShowMarks(3, -1);
    EXPECT_TRUE(Logged("WARNING: currentPage can't be < 0"));
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 1, 0}));
    // Three dots cover pages 0 to 2. Page 3 has none, so the highlight goes out everywhere and a
    // line is logged.
    marks->SetPageMark(3);
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Logged("page 3 has no mark"));
}

TEST_F(UIPageMarksTest, TheRootShowsTheDotsAndHidesThemWithoutMakingNewOnes) {
    root->ShowPagesMarks(true, 5, 4);
    EXPECT_TRUE(marksObject->ActiveSelf());
    EXPECT_EQ(Highlighted(), (std::vector<int>{0, 0, 0, 0, 1}));
    // The count of 2 is ignored when hiding: the five earlier marks are still there.
    root->ShowPagesMarks(false, 2, 0);
    EXPECT_FALSE(marksObject->ActiveSelf());
    EXPECT_EQ(marks->Marks().size(), 5u);
}

}  // namespace
