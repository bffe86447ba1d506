/*
 * Checks a PID force calculation whose state lives with the caller. Each call receives the
 * previous error and the running integral by reference, so a second call continues from what the
 * first one stored. The same template runs on two vector types, each paired with its own helper
 * type.
 */
#include "core/XOLPID.h"

#include "core/Vector3PID.h"
#include "core/XOLVector3PID.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

namespace {

using XOL::Math::Vector3PID;
using XOL::Math::XOLPID;
using XOL::Math::XOLVector3;
using XOL::Math::XOLVector3PID;
using XOL::Math::test::ExpectNear;

using Controller = XOLPID<XOLVector3, XOLVector3PID>;

TEST(XOLPIDTest, SumsTheThreeTermsAndKeepsTheState) {
    XOLVector3 prevError;
    XOLVector3 integral;
    // error (1, 2, 0); derivative error / 0.5; integral error x 0.5.
    const XOLVector3 first =
        Controller::GetForce(XOLVector3::zero, {1.0f, 2.0f, 0.0f}, 0.5f, 2.0f, 1.0f, 0.5f, prevError, integral);
    // With gains 2, 1 and 0.5 the x part is 2 x 1 + 1 x 0.5 + 0.5 x 2 = 3.5.
    ExpectNear(first, {3.5f, 7.0f, 0.0f});
    ExpectNear(prevError, {1.0f, 2.0f, 0.0f});
    ExpectNear(integral, {0.5f, 1.0f, 0.0f});
    // Closer to the target: a smaller error, a braking derivative and a growing integral.
    const XOLVector3 second =
        Controller::GetForce({0.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, 0.5f, 2.0f, 1.0f, 0.5f, prevError, integral);
    // The x error halves to 0.5, so the derivative is (0.5 - 1) / 0.5 = -1, and its gain turns
    // that into -0.5.
    ExpectNear(second, {1.0f + 0.75f - 0.5f, 2.0f + 1.5f - 1.0f, 0.0f});
    ExpectNear(integral, {0.75f, 1.5f, 0.0f});
}

TEST(XOLPIDTest, NoTimeStepGivesNoForceAndKeepsTheState) {
    XOLVector3 prevError{1.0f, 1.0f, 1.0f};
    XOLVector3 integral{2.0f, 2.0f, 2.0f};
    EXPECT_EQ(Controller::GetForce(XOLVector3::zero, XOLVector3::one, 0.0f, 1.0f, 1.0f, 1.0f, prevError, integral),
              XOLVector3::zero);
    EXPECT_EQ(prevError, XOLVector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(integral, XOLVector3(2.0f, 2.0f, 2.0f));

    engine::Vector3 platformError{};
    engine::Vector3 platformIntegral{};
    // A step of 1e-6 is positive but still counts as no time, which avoids a huge derivative.
    EXPECT_EQ((XOLPID<engine::Vector3, Vector3PID>::GetForce({}, {1.0f, 0.0f, 0.0f}, 1e-6f, 1.0f, 1.0f, 1.0f,
                                                             platformError, platformIntegral)),
              engine::Vector3{});
    EXPECT_EQ(platformError, engine::Vector3{});
}

}  // namespace
