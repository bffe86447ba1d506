/*
 * Pins down the conventions of XOLMatrix4x4, largely by comparing it with the platform matrix. Its
 * axes and translation lie in rows, so converting to or from the platform type transposes the
 * elements, yet a product still applies its right operand first in both types. Later tests take
 * matrices apart into rotation, scale and position, and invert them. The two inversion routes
 * differ in reach: Invert is tested on a projective matrix, InvertFast on affine ones, and both
 * leave the matrix as it was when they fail.
 */
#include "core/XOLMatrix4x4.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "tests/support/core/MathTestUtil.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace {

using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;
using XOL::Math::test::ExpectSameRotation;

// A move and a uniform doubling do not commute, so this pair reveals the order in which a product
// applies them.
const XOLMatrix4x4 kMoveX = XOLMatrix4x4::TRS({1.0f, 0.0f, 0.0f}, XOLQuaternion::identity, XOLVector3::one);
const XOLMatrix4x4 kDouble = XOLMatrix4x4::TRS(XOLVector3::zero, XOLQuaternion::identity, {2.0f, 2.0f, 2.0f});

TEST(XOLMatrix4x4Test, ProductAppliesRightOperandFirst) {
    const XOLVector3 p{1.0f, 1.0f, 1.0f};
    // Doubling first, then moving: (3, 2, 2); moving first, then doubling: (4, 2, 2).
    ExpectNear((kMoveX * kDouble) * p, {3.0f, 2.0f, 2.0f});
    ExpectNear((kDouble * kMoveX) * p, {4.0f, 2.0f, 2.0f});
}

// Append gives the same result as kMoveX * kDouble, and Prepend the same as kDouble * kMoveX.
// Swapping the two calls changes x from 3 to 4.
TEST(XOLMatrix4x4Test, AppendRunsTheArgumentFirstAndPrependRunsItLast) {
    const XOLVector3 p{1.0f, 1.0f, 1.0f};
    XOLMatrix4x4 appended = kMoveX;
    appended.Append(kDouble);
    ExpectNear(appended * p, {3.0f, 2.0f, 2.0f});
    XOLMatrix4x4 prepended = kMoveX;
    prepended.Prepend(kDouble);
    ExpectNear(prepended * p, {4.0f, 2.0f, 2.0f});
}

TEST(XOLMatrix4x4Test, ProductMatchesThePlatformOperator) {
    const engine::Matrix4x4 a =
        engine::Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, engine::Quaternion::Euler(10.0f, 70.0f, -20.0f), {1.0f, 2.0f, 0.5f});
    const engine::Matrix4x4 b =
        engine::Matrix4x4::TRS({-4.0f, 0.5f, 8.0f}, engine::Quaternion::Euler(-35.0f, 5.0f, 40.0f), {3.0f, 1.0f, 1.0f});
    // The conversion transposes both factors but the operands keep their order, so the product
    // must allow for the row layout itself. A plain row-by-column product of the stored elements
    // would apply them the other way round.
    ExpectNear((XOLMatrix4x4::FromEngine(a) * XOLMatrix4x4::FromEngine(b)).ToEngine(), a * b, 1e-4f);
}

TEST(XOLMatrix4x4Test, PlatformMatrixConvertsToTheSameMap) {
    const engine::Vector3 t{5.0f, -2.0f, 7.5f};
    const engine::Matrix4x4 local =
        engine::Matrix4x4::TRS(t, engine::Quaternion::Euler(30.0f, -60.0f, 15.0f), {2.0f, 1.0f, 3.0f});
    const XOLMatrix4x4 converted = XOLMatrix4x4::FromEngine(local);

    EXPECT_EQ(converted.position(), XOLVector3::FromEngine(t));  // the translation lands in the fourth row
    EXPECT_EQ(converted.m03, 0.0f);
    EXPECT_EQ(converted.m33, 1.0f);
    for (const engine::Vector3 p : {engine::Vector3{1.0f, 0.0f, 0.0f}, engine::Vector3{-3.0f, 4.0f, 0.25f}}) {
        ExpectNear(converted.MultiplyPoint3x4(XOLVector3::FromEngine(p)),
                   XOLVector3::FromEngine(local.MultiplyPoint3x4(p)), 1e-4f);
        // A vector is a direction, so the translation of (5, -2, 7.5) must affect the point above
        // but not this result.
        ExpectNear(converted.MultiplyVector(XOLVector3::FromEngine(p)), XOLVector3::FromEngine(local.MultiplyVector(p)),
                   1e-4f);
    }
}

TEST(XOLMatrix4x4Test, ConversionsRoundTripEveryFloat) {
    // Sixteen different values make any swapped or dropped element visible. The constructor takes
    // them row by row, so 4 is m03 and 13 is the first element of the fourth row.
    const XOLMatrix4x4 m{1.0f, 2.0f,  3.0f,  4.0f,  5.0f,  6.0f,  7.0f,  8.0f,
                         9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f};
    EXPECT_EQ(XOLMatrix4x4::FromEngine(m.ToEngine()), m);
    const engine::Matrix4x4 e = m.ToEngine();
    EXPECT_EQ(e.m[0][3], 13.0f);  // row 3 here is column 3 there
    EXPECT_EQ(e.m[3][0], 4.0f);
}

// Agreement with the platform fixes the order of the parts: scale first, then rotation, then
// translation. The uneven scale and the tilted axis make any other order give a different matrix.
TEST(XOLMatrix4x4Test, TRSMatchesThePlatformTRS) {
    const XOLVector3 t{1.0f, -2.0f, 3.0f};
    const XOLQuaternion q = XOLQuaternion::AngleAxis(75.0f, {1.0f, 2.0f, -0.5f});
    const XOLVector3 s{0.5f, 2.0f, 4.0f};
    ExpectNear(XOLMatrix4x4::TRS(t, q, s).ToEngine(), engine::Matrix4x4::TRS(t.ToEngine(), q.ToEngine(), s.ToEngine()),
               1e-5f);
}

class XOLMatrix4x4RotationTest : public testing::TestWithParam<XOLQuaternion> {};

// The three axes have lengths 2, 0.5 and 3, so the scale has to be taken out before the rotation
// can be read. The quaternion may come back with the opposite sign, which is the same rotation.
TEST_P(XOLMatrix4x4RotationTest, DecomposesRotationAndScale) {
    const XOLQuaternion q = GetParam().normalized();
    const XOLMatrix4x4 m = XOLMatrix4x4::TRS({4.0f, 5.0f, 6.0f}, q, {2.0f, 0.5f, 3.0f});
    ExpectSameRotation(m.rotation(), q);
    ExpectNear(m.scale(), {2.0f, 0.5f, 3.0f});
}

// Names of the rotations below, in their order.
std::string RotationName(const testing::TestParamInfo<XOLQuaternion>& info) {
    // The index is the position in the list of rotations below, so a new rotation needs its name
    // at the same place; without one the read would run past the array.
    static constexpr const char* kNames[] = {"Identity", "Y40", "X180", "Y180", "Z180", "Oblique170", "ObliqueMinus120"};
    return kNames[info.index];
}

// Half turns exercise every branch of the matrix-to-quaternion conversion.
INSTANTIATE_TEST_SUITE_P(Rotations, XOLMatrix4x4RotationTest,
                         testing::Values(XOLQuaternion::identity, XOLQuaternion::AngleAxis(40.0f, {0.0f, 1.0f, 0.0f}),
                                         XOLQuaternion::AngleAxis(180.0f, {1.0f, 0.0f, 0.0f}),
                                         XOLQuaternion::AngleAxis(180.0f, {0.0f, 1.0f, 0.0f}),
                                         XOLQuaternion::AngleAxis(180.0f, {0.0f, 0.0f, 1.0f}),
                                         XOLQuaternion::AngleAxis(170.0f, {1.0f, 1.0f, 0.2f}),
                                         XOLQuaternion::AngleAxis(-120.0f, {-0.3f, 0.4f, 2.0f})),
                         RotationName);

// The new rotation replaces the old one instead of adding to it. The result must equal a matrix
// built afresh from the same position and scale.
TEST(XOLMatrix4x4Test, SetRotationKeepsScaleAndPosition) {
    XOLMatrix4x4 m =
        XOLMatrix4x4::TRS({1.0f, 2.0f, 3.0f}, XOLQuaternion::AngleAxis(30.0f, XOLVector3::up), {2.0f, 3.0f, 4.0f});
    const XOLQuaternion q = XOLQuaternion::AngleAxis(-75.0f, {1.0f, 0.0f, 1.0f});
    m.SetRotation(q);
    ExpectNear(m, XOLMatrix4x4::TRS({1.0f, 2.0f, 3.0f}, q, {2.0f, 3.0f, 4.0f}));
}

// Setting an axis clears the fourth element of its row, so m13 goes from 8 to 0. Setting the
// position leaves m33 alone, so it stays 16.
TEST(XOLMatrix4x4Test, RowSettersFollowTheirFourthElementRules) {
    XOLMatrix4x4 m{1.0f, 2.0f,  3.0f,  4.0f,  5.0f,  6.0f,  7.0f,  8.0f,
                   9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f};
    m.SetYAxis({-1.0f, -2.0f, -3.0f});
    m.SetPosition({7.0f, 8.0f, 9.0f});
    EXPECT_EQ(m.yAxis(), XOLVector3(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(m.m13, 0.0f);
    EXPECT_EQ(m.position(), XOLVector3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(m.m33, 16.0f);
}

// The target lies 10 units along x, so the z axis becomes right, and up crossed with it gives back
// for the x axis. The axes have unit length whatever the distance: one step forward from (1, 2, 3)
// ends at (2, 2, 3).
TEST(XOLMatrix4x4Test, LookAtPointsTheZAxisAtTheTarget) {
    const XOLMatrix4x4 m = XOLMatrix4x4::LookAt({1.0f, 2.0f, 3.0f}, {11.0f, 2.0f, 3.0f}, XOLVector3::up);
    ExpectNear(m.zAxis(), XOLVector3::right);
    ExpectNear(m.xAxis(), XOLVector3::back);
    ExpectNear(m.yAxis(), XOLVector3::up);
    ExpectNear(m * XOLVector3::forward, {2.0f, 2.0f, 3.0f});
    ExpectSameRotation(m.rotation(), XOLQuaternion::LookRotation(XOLVector3::right));
}

// With m33 = 2 the point gets w = 2, and only MultiplyPoint divides by it. MultiplyPoint3x4
// ignores w, so it suits affine matrices.
TEST(XOLMatrix4x4Test, MultiplyPointDividesByW) {
    XOLMatrix4x4 m = XOLMatrix4x4::identity;
    m.m33 = 2.0f;
    ExpectNear(m.MultiplyPoint({2.0f, 4.0f, 6.0f}), {1.0f, 2.0f, 3.0f});
    ExpectNear(m.MultiplyPoint3x4({2.0f, 4.0f, 6.0f}), {2.0f, 4.0f, 6.0f});
    m.m33 = 0.0f;  // w = 0: the point is left undivided instead of becoming infinite
    ExpectNear(m.MultiplyPoint({2.0f, 4.0f, 6.0f}), {2.0f, 4.0f, 6.0f});
}

TEST(XOLMatrix4x4Test, DeterminantOfTRSIsTheScaleVolume) {
    const XOLMatrix4x4 m =
        XOLMatrix4x4::TRS({3.0f, 1.0f, 2.0f}, XOLQuaternion::AngleAxis(33.0f, {1.0f, 1.0f, 1.0f}), {2.0f, 3.0f, 4.0f});
    // The volume factor is 2 * 3 * 4 = 24. The rotation contributes a factor of 1 and the
    // translation nothing.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-4f);
}

// The perspective factor makes w depend on the point, so the full inverse is needed. The product
// is checked from both sides.
TEST(XOLMatrix4x4Test, InverseUndoesAProjectiveMatrix) {
    const XOLMatrix4x4 m =
        XOLMatrix4x4::FromEngine(engine::Matrix4x4::Perspective(60.0f, 1.5f, 0.3f, 100.0f)) *
        XOLMatrix4x4::TRS({1.0f, 2.0f, -5.0f}, XOLQuaternion::AngleAxis(20.0f, XOLVector3::up), XOLVector3::one);
    ExpectNear(m * m.inverse(), XOLMatrix4x4::identity, 1e-4f);
    ExpectNear(m.inverse() * m, XOLMatrix4x4::identity, 1e-4f);
}

TEST(XOLMatrix4x4Test, InvertOfASingularMatrixLeavesItUnchanged) {
    // The second row is twice the first, so the determinant is 0 and no inverse exists.
    XOLMatrix4x4 m{1.0f, 2.0f, 3.0f, 4.0f, 2.0f, 4.0f, 6.0f, 8.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const XOLMatrix4x4 before = m;
    EXPECT_FALSE(m.Invert());
    EXPECT_EQ(m, before);
    // The copying form hands back the original matrix on failure, so a caller who needs to know
    // must use Invert and look at its result.
    EXPECT_EQ(m.inverse(), before);
}

// The uneven scale matters here, because transposing the 3x3 part would invert a pure rotation but
// not this matrix. The result is compared with the full inverse and then used to bring a moved
// point back.
TEST(XOLMatrix4x4Test, InvertFastInvertsAnAffineMatrix) {
    XOLMatrix4x4 m = XOLMatrix4x4::TRS({4.0f, -1.0f, 2.5f}, XOLQuaternion::AngleAxis(65.0f, {0.2f, 1.0f, -0.4f}),
                                       {2.0f, 0.5f, 1.5f});
    const XOLMatrix4x4 original = m;
    EXPECT_TRUE(m.InvertFast());
    ExpectNear(m, original.inverse(), 1e-5f);
    const XOLVector3 p{3.0f, -7.0f, 0.5f};
    ExpectNear(m * (original * p), p, 1e-4f);
    ExpectNear(original.inverseFast(), m);
}

// Scaling y by 0 flattens space, and the lost coordinate cannot be recovered. As with Invert, the
// copying form returns the unchanged matrix.
TEST(XOLMatrix4x4Test, InvertFastRefusesAZeroAxis) {
    XOLMatrix4x4 m = XOLMatrix4x4::TRS({1.0f, 2.0f, 3.0f}, XOLQuaternion::identity, {1.0f, 0.0f, 1.0f});
    const XOLMatrix4x4 before = m;
    EXPECT_FALSE(m.InvertFast());
    EXPECT_EQ(m, before);
    EXPECT_EQ(m.inverseFast(), before);
}

}  // namespace
