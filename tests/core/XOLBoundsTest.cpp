/*
 * Checks a box that is built from a centre and a full size but stored as its min and max corners.
 * The tests cover containment, intersection, growth by points and boxes, corner order,
 * transformation and the text form.
 */
#include "core/XOLBounds.h"

#include "core/XOLMatrix4x4.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

namespace {

using XOL::Math::XOLBounds;
using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;

TEST(XOLBoundsTest, CentreAndSize) {
    const XOLBounds b({1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 8.0f});
    // Half the size goes to each side of the centre: in x, 1 - 4/2 = -1 and 1 + 4/2 = 3. The
    // extents are these half sizes.
    EXPECT_EQ(b.min, XOLVector3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(b.max, XOLVector3(3.0f, 5.0f, 7.0f));
    EXPECT_EQ(b.center(), XOLVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(b.extents(), XOLVector3(2.0f, 3.0f, 4.0f));
}

TEST(XOLBoundsTest, ContainmentIsStrictOnTheLowSideOnly) {
    const XOLBounds box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    EXPECT_FALSE(box.Contains(box));
    XOLBounds sharesTop = box;
    // Only min moves, so the max corners still coincide at 1 and the box counts as contained.
    // Equal min corners, as in the other two checks, rule it out.
    sharesTop.min = {-0.5f, -0.5f, -0.5f};
    EXPECT_TRUE(box.Contains(sharesTop));
    XOLBounds sharesBottom = box;
    sharesBottom.max = {0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(box.Contains(sharesBottom));
}

TEST(XOLBoundsTest, BoxesSharingAFaceIntersect) {
    const XOLBounds a({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    // This box starts at x = 2 - 1 = 1, just where a ends; at 2.01 a gap of 0.01 opens.
    EXPECT_TRUE(a.Intersect(XOLBounds({2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));
    EXPECT_FALSE(a.Intersect(XOLBounds({2.01f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));
    EXPECT_FALSE(a.Intersect(XOLBounds({0.0f, 0.0f, -2.5f}, {2.0f, 2.0f, 2.0f})));
}

TEST(XOLBoundsTest, ResetThenEncapsulateTakesTheFirstPoint) {
    XOLBounds b;
    // A default box has its min at the origin, so without Reset min.x would stay 0 instead of
    // becoming 3.
    b.Reset();
    b.Encapsulate(3.0f, -1.0f, 2.0f);
    EXPECT_EQ(b.min, XOLVector3(3.0f, -1.0f, 2.0f));
    EXPECT_EQ(b.max, XOLVector3(3.0f, -1.0f, 2.0f));
    b.Encapsulate(XOLBounds({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(b.min, XOLVector3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(b.max, XOLVector3(3.0f, 1.0f, 2.0f));
}

TEST(XOLBoundsTest, VerticesInFaceOrder) {
    XOLBounds b;
    b.min = {0.0f, 0.0f, 0.0f};
    b.max = {1.0f, 2.0f, 3.0f};
    // Corners go round each z face in turn, so index 3 is (0, 2, 0) and index 4 starts the face at
    // max z.
    const auto v = b.GetVertices();
    EXPECT_EQ(v[1], XOLVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(v[3], XOLVector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(v[4], XOLVector3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(v[6], XOLVector3(1.0f, 2.0f, 3.0f));
}

TEST(XOLBoundsTest, TransformBoundsTheMappedCorners) {
    XOLBounds b({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 4.0f});
    // Half sizes (1, 1, 2) become (2, 1, 1), and the move by 10 puts x between 8 and 12.
    b.Transform(
        XOLMatrix4x4::TRS({10.0f, 0.0f, 0.0f}, XOLQuaternion::AngleAxis(90.0f, XOLVector3::up), XOLVector3::one));
    // A quarter turn about y swaps the x and z extents.
    ExpectNear(b.min, {8.0f, -1.0f, -1.0f});
    ExpectNear(b.max, {12.0f, 1.0f, 1.0f});
}

TEST(XOLBoundsTest, TextForm) {
    XOLBounds b;
    // min is left alone, so the zeros in the text come from the default constructor.
    b.max = {1.0f, 2.0f, 3.5f};
    EXPECT_EQ(b.ToString(), "min: (0, 0, 0), max: (1, 2, 3.5)");
}

}  // namespace
