/*
 * Checks a plane stored as a normal and a distance, where points on it satisfy dot(normal, point)
 * + distance = 0.
 */
#include "core/XOLPlane.h"

#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

namespace {

using XOL::Math::XOLPlane;
using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;

TEST(XOLPlaneTest, ThreePointsKeepTheUnnormalisedNormal) {
    const XOLPlane p({0.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 3.0f});
    // (2, 0, 0) x (0, 0, 3) = (0, -6, 0), through y = 2.
    EXPECT_EQ(p.normal, XOLVector3(0.0f, -6.0f, 0.0f));
    // The distance is -dot(normal, point) = -(-6 x 2) = 12, so it carries the same factor 6 as the
    // normal.
    EXPECT_EQ(p.distance, 12.0f);
    EXPECT_EQ(p.GetDistanceToPoint({5.0f, 2.0f, -1.0f}), 0.0f);
}

TEST(XOLPlaneTest, ProjectsAndReflectsAcrossAUnitPlane) {
    const XOLPlane p(XOLVector3::up, XOLVector3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(p.distance, -1.0f);
    // The point lies 4 - 1 = 3 above the plane: projecting takes off 3 once, reflecting takes it
    // off twice. The vector forms below ignore the plane's distance.
    ExpectNear(p.ProjectPoint({3.0f, 4.0f, 5.0f}), {3.0f, 1.0f, 5.0f});
    ExpectNear(p.ReflectPoint({3.0f, 4.0f, 5.0f}), {3.0f, -2.0f, 5.0f});
    ExpectNear(p.ProjectVector({3.0f, 4.0f, 5.0f}), {3.0f, 0.0f, 5.0f});
    ExpectNear(p.ReflectVector({3.0f, 4.0f, 5.0f}), {3.0f, -4.0f, 5.0f});
}

TEST(XOLPlaneTest, NormalizeScalesBothParts) {
    XOLPlane p({0.0f, -6.0f, 0.0f}, 12.0f);
    p.Normalize();
    EXPECT_EQ(p.normal, XOLVector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(p.distance, 2.0f);
    // A zero normal has no length to divide by, so both parts stay as they were.
    XOLPlane degenerate(XOLVector3::zero, 3.0f);  // from three collinear points
    degenerate.Normalize();
    EXPECT_EQ(degenerate.normal, XOLVector3::zero);
    EXPECT_EQ(degenerate.distance, 3.0f);
}

TEST(XOLPlaneTest, TextForm) { EXPECT_EQ(XOLPlane(XOLVector3::up, 2.5f).ToString(), "( 0, 1, 0, 2.5)"); }

}  // namespace
