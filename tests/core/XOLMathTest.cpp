#include "core/XOLMath.h"

#include "core/XOLBounds.h"

#include <gtest/gtest.h>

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
    testing::Values(RectCase{{0, 0, 10, 10}, {2, 2, 3, 3}, ClipStatus::Inside},
                    RectCase{{0, 0, 10, 10}, {0, 0, 10, 10}, ClipStatus::Inside},  // edges may coincide
                    RectCase{{0, 0, 10, 10}, {8, 8, 5, 5}, ClipStatus::Overlapping},
                    RectCase{{2, 2, 3, 3}, {0, 0, 10, 10}, ClipStatus::Overlapping},
                    RectCase{{0, 0, 10, 10}, {10, 0, 5, 5}, ClipStatus::Overlapping},  // touching counts
                    RectCase{{0, 0, 10, 10}, {10.5f, 0, 5, 5}, ClipStatus::Outside},
                    RectCase{{0, 0, 10, 10}, {0, -6, 5, 5}, ClipStatus::Outside}));

TEST(XOLMathTest, BoxClipStatus) {
    const XOLBounds big({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    EXPECT_EQ(XOLMath::GetClipStatus(big, XOLBounds({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f})), ClipStatus::Inside);
    // Unlike rectangles, a box does not contain an identical box.
    EXPECT_EQ(XOLMath::GetClipStatus(big, big), ClipStatus::Overlapping);
    EXPECT_EQ(XOLMath::GetClipStatus(big, XOLBounds({20.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})), ClipStatus::Outside);
}

}  // namespace
