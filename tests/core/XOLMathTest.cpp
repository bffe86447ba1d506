#include "core/XOLMath.h"

#include "core/XOLBounds.h"
#include "core/XOLVector3.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using XOL::Math::XOLBounds;
using XOL::Math::XOLMath;
using ClipStatus = XOL::Math::XOLMath::ClipStatus;

struct TestRect {
    float x;
    float y;
    float width;
    float height;
};

TEST(XOLMathTest, SignAndMinMaxEdges) {
    EXPECT_EQ(XOLMath::Sign(0.0f), 1.0f);
    EXPECT_EQ(XOLMath::Sign(-0.0f), 1.0f);
    EXPECT_EQ(XOLMath::Sign(-2.0f), -1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(XOLMath::Max(nan, 1.0f), 1.0f);
    EXPECT_EQ(XOLMath::Min(nan, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(XOLMath::Frac(-1.25f), 0.75f);
}

TEST(XOLMathTest, RateLimitCapsEachDirection) {
    EXPECT_EQ(XOLMath::RateLimit(10.0f, 20.0f, 3.0f, 1.0f), 13.0f);
    EXPECT_EQ(XOLMath::RateLimit(10.0f, 0.0f, 3.0f, 1.0f), 9.0f);
    EXPECT_EQ(XOLMath::RateLimit(10.0f, 12.0f, 3.0f, 1.0f), 12.0f);
    EXPECT_EQ(XOLMath::RateLimit(10.0f, 9.5f, 3.0f, 1.0f), 9.5f);
}

struct RectCase {
    const char* name;
    TestRect a;
    TestRect b;
    ClipStatus expected;
};

class XOLMathRectTest : public testing::TestWithParam<RectCase> {};

TEST_P(XOLMathRectTest, ClipStatus) {
    EXPECT_EQ(XOLMath::GetClipStatus(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, XOLMathRectTest,
    testing::Values(RectCase{"Inside", {0, 0, 10, 10}, {2, 2, 3, 3}, ClipStatus::Inside},
                    RectCase{"EdgesMayCoincide", {0, 0, 10, 10}, {0, 0, 10, 10}, ClipStatus::Inside},
                    RectCase{"OverACorner", {0, 0, 10, 10}, {8, 8, 5, 5}, ClipStatus::Overlapping},
                    RectCase{"AroundTheOther", {2, 2, 3, 3}, {0, 0, 10, 10}, ClipStatus::Overlapping},
                    RectCase{"TouchingCounts", {0, 0, 10, 10}, {10, 0, 5, 5}, ClipStatus::Overlapping},
                    RectCase{"Beside", {0, 0, 10, 10}, {10.5f, 0, 5, 5}, ClipStatus::Outside},
                    RectCase{"Below", {0, 0, 10, 10}, {0, -6, 5, 5}, ClipStatus::Outside}),
    CaseName{});

TEST(XOLMathTest, BoxClipStatus) {
    const XOLBounds big({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    EXPECT_EQ(XOLMath::GetClipStatus(big, XOLBounds({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f})), ClipStatus::Inside);
    // Unlike rectangles, a box does not contain an identical box.
    EXPECT_EQ(XOLMath::GetClipStatus(big, big), ClipStatus::Overlapping);
    EXPECT_EQ(XOLMath::GetClipStatus(big, XOLBounds({20.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})), ClipStatus::Outside);
}

}  // namespace

namespace smoothdamp {

using XOL::Math::XOLMath;
using XOL::Math::XOLVector3;

struct DampCase {
    const char* what;
    float from;
    float to;
    float smoothTime;
    float maxSpeed;
    float dt;
};

// Every frame the value moves towards the target without passing it, no faster than the limit; it lands
// exactly on the target and then rests there with zero velocity.
TEST(XOLMathTest, SmoothDampApproachesWithoutOvershootAndLandsExactly) {
    const DampCase cases[] = {
        {"from below", 0.0f, 10.0f, 0.3f, XOLMath::Infinity, 1.0f / 60.0f},
        {"from above", 10.0f, -2.5f, 0.3f, XOLMath::Infinity, 1.0f / 60.0f},
        {"long frames", 0.0f, 10.0f, 0.1f, XOLMath::Infinity, 0.2f},
        {"speed limited", 0.0f, 100.0f, 0.5f, 20.0f, 1.0f / 60.0f},
        {"speed limited from above", 50.0f, 0.0f, 0.2f, 5.0f, 1.0f / 30.0f},
        {"tiny smooth time", 1.0f, 2.0f, 0.0f, XOLMath::Infinity, 1.0f / 60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float x = c.from;
        float velocity = 0.0f;
        bool landed = false;
        float elapsed = 0.0f;
        for (int i = 0; i < 6000 && !landed; ++i) {
            const float next = XOLMath::SmoothDamp(x, c.to, velocity, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_GE((next - c.to) * (c.from - c.to), 0.0f) << "passed the target at step " << i;
            ASSERT_LE(std::fabs(next - c.to), std::fabs(x - c.to)) << "moved away at step " << i;
            ASSERT_LE(std::fabs(next - x), c.maxSpeed * c.dt * 1.001f) << "too fast at step " << i;
            x = next;
            elapsed += c.dt;
            landed = x == c.to;
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(velocity, 0.0f);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(XOLMath::SmoothDamp(x, c.to, velocity, c.smoothTime, c.maxSpeed, c.dt), c.to);
        }
        EXPECT_EQ(velocity, 0.0f);
    }
}

// A critically damped approach covers most of the way in a few smooth times; with a limit, a long way
// is driven at the limit.
TEST(XOLMathTest, SmoothDampTakesAboutTheSmoothTimeOrTheSpeedLimit) {
    float x = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 54; ++i) {  // 0.9 s = three smooth times
        x = XOLMath::SmoothDamp(x, 10.0f, velocity, 0.3f, XOLMath::Infinity, 1.0f / 60.0f);
    }
    EXPECT_GT(x, 9.5f);
    EXPECT_LT(x, 10.0f);

    x = 0.0f;
    velocity = 0.0f;
    for (int i = 0; i < 120; ++i) {  // two seconds towards a target 100 away at 10 a second
        x = XOLMath::SmoothDamp(x, 100.0f, velocity, 0.2f, 10.0f, 1.0f / 60.0f);
    }
    // It builds up to the limit within a few smooth times and then holds just under it.
    EXPECT_GT(x, 15.0f);
    EXPECT_LE(x, 20.0f);
    EXPECT_GT(velocity, 9.0f);
    EXPECT_LE(velocity, 10.0f);
}

TEST(XOLMathTest, SmoothDampWithoutElapsedTimeChangesNothing) {
    for (const float dt : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        float velocity = 3.0f;
        EXPECT_EQ(XOLMath::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, XOLMath::Infinity, dt), 1.0f);
        EXPECT_EQ(velocity, 3.0f);
        engine::Vector3 v{1, 2, 3};
        EXPECT_EQ(XOLMath::SmoothDamp(engine::Vector3{}, engine::Vector3{1, 1, 1}, v, 0.3f, 1.0f, dt),
                  engine::Vector3{});
        EXPECT_EQ(v, (engine::Vector3{1, 2, 3}));
    }
}

// The vector form chases a target that moves sideways: it never passes the target along the line from the
// current point, its speed stays under the limit, and once the target stops it lands exactly on it.
TEST(XOLMathTest, SmoothDampVectorFollowsAMovingTargetAndLandsExactly) {
    const float dt = 1.0f / 60.0f;
    const float maxSpeed = 30.0f;
    XOLVector3 x{0.0f, 2.0f, -5.0f};
    XOLVector3 velocity{};
    XOLVector3 target{4.0f, 0.0f, 10.0f};
    for (int i = 0; i < 60; ++i) {
        target = target + XOLVector3{0.05f, 0.0f, 0.2f};
        const XOLVector3 next = XOLVector3::SmoothDamp(x, target, velocity, 0.25f, maxSpeed, dt);
        ASSERT_LE(XOLVector3::Dot(target - x, next - target), 0.0f) << "passed the target at step " << i;
        ASSERT_LE(XOLVector3::Distance(next, x), maxSpeed * dt * 1.001f) << "too fast at step " << i;
        x = next;
    }
    bool landed = false;
    for (int i = 0; i < 6000 && !landed; ++i) {
        x = XOLVector3::SmoothDamp(x, target, velocity, 0.25f, maxSpeed, dt);
        landed = x == target;
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(velocity, XOLVector3::zero);
}

}  // namespace smoothdamp
