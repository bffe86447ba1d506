/*
 * Checks that XOLLerp gives the expected result with each interpolation policy plugged in as its
 * second template argument. The linear policies are tried on platform and own vectors, inside and
 * beyond the range 0 to 1. The spherical ones are tried on both quaternion types at the halfway
 * point.
 */
#include "core/XOLLerp.h"

#include "core/QuaternionSlerp.h"
#include "core/Vector2Lerp.h"
#include "core/Vector3Lerp.h"
#include "core/XOLQuaternionSlerp.h"
#include "core/XOLVector3Lerp.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

namespace {

using XOL::Math::QuaternionSlerp;
using XOL::Math::Vector2Lerp;
using XOL::Math::Vector3Lerp;
using XOL::Math::XOLLerp;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLQuaternionSlerp;
using XOL::Math::XOLVector3;
using XOL::Math::XOLVector3Lerp;
using XOL::Math::test::ExpectSameRotation;

// Without clamping, 1.5 would give (4, -4) for the 2D pair and -1 would give (-1, 6). The
// comparisons can be exact because the halves of these inputs have exact float values.
TEST(XOLLerpTest, LinearImplementationsClampTheParameter) {
    const engine::Vector2 a2{1.0f, 2.0f};
    const engine::Vector2 b2{3.0f, -2.0f};
    EXPECT_EQ((XOLLerp<engine::Vector2, Vector2Lerp>::Lerp(a2, b2, 1.5f)), b2);
    EXPECT_EQ((XOLLerp<engine::Vector2, Vector2Lerp>::Lerp(a2, b2, -1.0f)), a2);
    EXPECT_EQ((XOLLerp<engine::Vector2, Vector2Lerp>::Lerp(a2, b2, 0.5f)), (engine::Vector2{2.0f, 0.0f}));

    const engine::Vector3 a3{1.0f, 2.0f, 3.0f};
    const engine::Vector3 b3{3.0f, -2.0f, 5.0f};
    EXPECT_EQ((XOLLerp<engine::Vector3, Vector3Lerp>::Lerp(a3, b3, 1.5f)), b3);
    EXPECT_EQ((XOLLerp<engine::Vector3, Vector3Lerp>::Lerp(a3, b3, -1.0f)), a3);
    EXPECT_EQ((XOLLerp<engine::Vector3, Vector3Lerp>::Lerp(a3, b3, 0.5f)), (engine::Vector3{2.0f, 0.0f, 4.0f}));

    const XOLVector3 a{1.0f, 2.0f, 3.0f};
    const XOLVector3 b{3.0f, -2.0f, 5.0f};
    EXPECT_EQ((XOLLerp<XOLVector3, XOLVector3Lerp>::Lerp(a, b, 1.5f)), b);
    EXPECT_EQ((XOLLerp<XOLVector3, XOLVector3Lerp>::Lerp(a, b, -1.0f)), a);
    EXPECT_EQ((XOLLerp<XOLVector3, XOLVector3Lerp>::Lerp(a, b, 0.5f)), XOLVector3(2.0f, 0.0f, 4.0f));
}

// Half of a 120 degree turn about one axis is 60 degrees about the same axis. The results are
// compared as rotations because q and -q describe the same one.
TEST(XOLLerpTest, SphericalImplementationsMeetHalfway) {
    const XOLQuaternion end = XOLQuaternion::AngleAxis(120.0f, XOLVector3::up);
    const XOLQuaternion half = XOLQuaternion::AngleAxis(60.0f, XOLVector3::up);
    ExpectSameRotation(XOLLerp<XOLQuaternion, XOLQuaternionSlerp>::Lerp(XOLQuaternion::identity, end, 0.5f), half);
    ExpectSameRotation(XOLQuaternion::FromEngine(XOLLerp<engine::Quaternion, QuaternionSlerp>::Lerp(
                           engine::Quaternion::Identity(), end.ToEngine(), 0.5f)),
                       half);
}

}  // namespace
