/*
 * Checks quaternion construction, products, interpolation and integration, partly against fixed
 * numbers and partly against the engine's own quaternion as a reference. Angles go in and come out
 * in degrees, while angular velocity is in radians per second. Most comparisons are made on
 * rotations rather than components, because q and -q turn a vector the same way. Several cases pin
 * what happens where the maths has no answer: a tiny quaternion, the axis of no rotation, or a
 * zero look direction.
 */
#include "core/XOLQuaternion.h"

#include "engine/math/Quaternion.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using XOL::Math::XOLAngleAxis;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;
using XOL::Math::test::ExpectSameRotation;

TEST(XOLQuaternionTest, ConversionsCopyTheFourFloats) {
    const engine::Quaternion e{0.1f, -0.2f, 0.3f, 0.9f};
    const XOLQuaternion q = XOLQuaternion::FromEngine(e);
    EXPECT_EQ(q, XOLQuaternion(0.1f, -0.2f, 0.3f, 0.9f));
    EXPECT_EQ(q.ToEngine(), e);
}

TEST(XOLQuaternionTest, AngleAxisAndProductAgreeWithThePlatform) {
    const XOLQuaternion a = XOLQuaternion::AngleAxis(70.0f, {1.0f, 2.0f, 3.0f});
    const XOLQuaternion b = XOLQuaternion::AngleAxis(-25.0f, {0.0f, 1.0f, -1.0f});
    const engine::Quaternion ea = engine::Quaternion::AngleAxis(70.0f, {1.0f, 2.0f, 3.0f});
    const engine::Quaternion eb = engine::Quaternion::AngleAxis(-25.0f, {0.0f, 1.0f, -1.0f});
    ExpectSameRotation(a, XOLQuaternion::FromEngine(ea));
    ExpectSameRotation(a * b, XOLQuaternion::FromEngine(ea * eb));
    const XOLVector3 v{0.5f, -4.0f, 2.0f};
    // Rotating by the product must equal rotating by b and then by a, which ties the product order
    // to the engine's.
    ExpectNear((a * b) * v, XOLVector3::FromEngine(ea.Rotate(eb.Rotate(v.ToEngine()))), 1e-5f);
}

TEST(XOLQuaternionTest, ProductAppliesTheRightOperandFirst) {
    const XOLQuaternion yaw = XOLQuaternion::AngleAxis(90.0f, XOLVector3::up);
    const XOLQuaternion roll = XOLQuaternion::AngleAxis(90.0f, XOLVector3::forward);
    const XOLVector3 v = XOLVector3::right;
    // The two orders really differ here: roll first takes right to up, which yaw leaves alone,
    // while yaw first takes right to back, which roll leaves alone.
    ExpectNear((yaw * roll) * v, yaw * (roll * v));
    ExpectNear((roll * yaw) * v, roll * (yaw * v));
}

TEST(XOLQuaternionTest, InverseIsTheConjugateWithoutDividing) {
    // The squared length here is 30, and a true inverse would divide by it. Only the signs of x, y
    // and z change, so the result undoes a rotation only for a unit quaternion.
    EXPECT_EQ(XOLQuaternion(1.0f, 2.0f, 3.0f, 4.0f).inverse(), XOLQuaternion(-1.0f, -2.0f, -3.0f, 4.0f));
    const XOLQuaternion q = XOLQuaternion::AngleAxis(50.0f, {1.0f, 1.0f, 0.0f});
    ExpectSameRotation(q * q.inverse(), XOLQuaternion::identity);
}

TEST(XOLQuaternionTest, NormalizingATinyQuaternionGivesTheIdentity) {
    // A length this small gives no usable direction, so the result is a valid rotation instead of
    // a division by almost zero.
    EXPECT_EQ(XOLQuaternion(1e-6f, 0.0f, 0.0f, 0.0f).normalized(), XOLQuaternion::identity);
    const XOLQuaternion q = XOLQuaternion(0.0f, 3.0f, 0.0f, 4.0f).normalized();
    EXPECT_NEAR(q.y, 0.6f, 1e-6f);
    EXPECT_NEAR(q.w, 0.8f, 1e-6f);
}

TEST(XOLQuaternionTest, AngleAxisPropertyRoundTrips) {
    const XOLAngleAxis read = XOLQuaternion::AngleAxis(120.0f, {1.0f, 2.0f, 3.0f}).angleAxis();
    EXPECT_NEAR(read.angle, 120.0f, 1e-3f);
    ExpectNear(read.axis, XOLVector3(1.0f, 2.0f, 3.0f).normalized());
    // No rotation has no axis of its own; callers get angle 0 with right, which is still a usable
    // unit axis.
    const XOLAngleAxis none = XOLQuaternion::identity.angleAxis();
    EXPECT_EQ(none.angle, 0.0f);
    EXPECT_EQ(none.axis, XOLVector3::right);
}

TEST(XOLQuaternionTest, SlerpOfOppositeSignsStaysOnTheRotation) {
    const XOLQuaternion q = XOLQuaternion::AngleAxis(80.0f, {0.3f, 1.0f, 0.0f});
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        // The dot product of q and -q is -1, so one end must be negated first, or the blend would
        // pass through zero halfway. Components are compared here because the sign matters: even
        // at t = 1 the result is q, not -q.
        const XOLQuaternion r = XOLQuaternion::Slerp(q, -q, t);
        EXPECT_NEAR(r.x, q.x, 1e-6f) << t;
        EXPECT_NEAR(r.y, q.y, 1e-6f) << t;
        EXPECT_NEAR(r.z, q.z, 1e-6f) << t;
        EXPECT_NEAR(r.w, q.w, 1e-6f) << t;
    }
}

TEST(XOLQuaternionTest, SlerpFollowsTheArcOnBothPaths) {
    // 90 degrees apart takes the spherical path, 10 degrees apart the normalised linear one.
    for (const float angle : {90.0f, 10.0f}) {
        const XOLQuaternion end = XOLQuaternion::AngleAxis(angle, XOLVector3::up);
        // Halfway must be 45 and 5 degrees. A switch between the two paths must not show up as a
        // jump in the angle.
        ExpectSameRotation(XOLQuaternion::Slerp(XOLQuaternion::identity, end, 0.5f),
                           XOLQuaternion::AngleAxis(angle / 2.0f, XOLVector3::up), 1e-6f);
        ExpectSameRotation(XOLQuaternion::Slerp(XOLQuaternion::identity, end, 1.0f), end, 1e-6f);
    }
}

TEST(XOLQuaternionTest, LookRotationTurnsForwardAndKeepsUpInItsPlane) {
    const XOLVector3 forward{1.0f, 0.5f, 1.0f};
    const XOLQuaternion q = XOLQuaternion::LookRotation(forward);
    ExpectNear(q * XOLVector3::forward, forward.normalized());
    const XOLVector3 up = q * XOLVector3::up;
    // The cross product is perpendicular to the plane of forward and world up, so a zero dot keeps
    // the turned up vector in that plane, without roll. The sign check after it rules out the
    // upside-down solution.
    EXPECT_NEAR(XOLVector3::Dot(up, XOLVector3::Cross(forward, XOLVector3::up)), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    ExpectSameRotation(q, XOLQuaternion::FromEngine(engine::Quaternion::LookRotation(forward.ToEngine())));
}

TEST(XOLQuaternionTest, LookRotationHandlesDegenerateInput) {
    // A zero vector has no direction to look in, so the identity stands in for an undefined
    // rotation.
    EXPECT_EQ(XOLQuaternion::LookRotation(XOLVector3::zero), XOLQuaternion::identity);
    // Up along forward: any roll will do, but forward must still come out right.
    const XOLQuaternion q = XOLQuaternion::LookRotation(XOLVector3::up, XOLVector3::up);
    ExpectNear(q * XOLVector3::forward, XOLVector3::up);
}

TEST(XOLQuaternionTest, IntegrateTurnsByTheAngularVelocity) {
    XOLQuaternion q = XOLQuaternion::identity;
    for (int i = 0; i < 100; ++i) {
        q = XOLQuaternion::Integrate(q, {0.0f, 1.0f, 0.0f}, 0.01f);  // 1 rad/s about y for 1 s
    }
    // One radian is 57.29578 degrees; the tolerance leaves room for the error that a hundred small
    // steps add up.
    EXPECT_NEAR(q.angleAxis().angle, 57.29578f, 0.05f);
    ExpectNear(q.angleAxis().axis, XOLVector3::up, 1e-4f);
}

TEST(XOLQuaternionTest, TextForm) {
    // Whole numbers print without a decimal point and fractions without trailing zeros.
    EXPECT_EQ(XOLQuaternion(0.5f, -1.0f, 0.0f, 2.25f).ToString(), "(0.5, -1, 0, 2.25)");
}

}  // namespace
