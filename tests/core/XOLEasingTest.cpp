/*
 * Runs every easing curve through the same checks, driven by a table of hand-calculated fractions.
 * Each row pairs a curve's name with its function pointer, and the parameterised tests check its
 * start, end, midpoint, quarter point, zero duration and lookup by name. A fraction f from the
 * table becomes the expected value b + c * f. Separate tests cover the size of the enum, unknown
 * names, and the exponential and circular curves where their formulas would miss an exact value or
 * leave their domain.
 */
#include "core/XOLEasing.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using XOL::Math::XOLEasing;
using EaseType = XOL::Math::XOLEasing::EaseType;

// Every curve runs from b = 2 by c = 3 over d = 4.
constexpr float kB = 2.0f;
// None of the three values is 0 or 1, so a curve that ignores its start, change or duration misses
// the expected results.
constexpr float kC = 3.0f;
constexpr float kD = 4.0f;

// The name does double duty: it is the text given to the lookup and the suffix of the generated
// test name. It must therefore match the enum spelling exactly and be unique.
struct EaseCase {
    const char* name;
    XOLEasing::EaseFunction function;
    float midpoint;  // the eased fraction at half the duration
    float quarter;   // the eased fraction at a quarter of the duration
};

// Fractions worked out from the curves' formulas by hand (b = 0, c = 1, d = 1).
const EaseCase kCases[] = {
    {"EaseNone", &XOLEasing::EaseNone, 0.5f, 0.25f},
    {"EaseInQuad", &XOLEasing::EaseInQuad, 0.25f, 0.0625f},
    {"EaseOutQuad", &XOLEasing::EaseOutQuad, 0.75f, 0.4375f},
    {"EaseInOutQuad", &XOLEasing::EaseInOutQuad, 0.5f, 0.125f},
    {"EaseOutInQuad", &XOLEasing::EaseOutInQuad, 0.5f, 0.375f},
    {"EaseInCubic", &XOLEasing::EaseInCubic, 0.125f, 0.015625f},
    {"EaseOutCubic", &XOLEasing::EaseOutCubic, 0.875f, 0.578125f},
    {"EaseInOutCubic", &XOLEasing::EaseInOutCubic, 0.5f, 0.0625f},
    {"EaseOutInCubic", &XOLEasing::EaseOutInCubic, 0.5f, 0.4375f},
    {"EaseInQuart", &XOLEasing::EaseInQuart, 0.0625f, 0.00390625f},
    {"EaseOutQuart", &XOLEasing::EaseOutQuart, 0.9375f, 0.68359375f},
    {"EaseInOutQuart", &XOLEasing::EaseInOutQuart, 0.5f, 0.03125f},
    {"EaseOutInQuart", &XOLEasing::EaseOutInQuart, 0.5f, 0.46875f},
    {"EaseInQuint", &XOLEasing::EaseInQuint, 0.03125f, 0.0009765625f},
    {"EaseOutQuint", &XOLEasing::EaseOutQuint, 0.96875f, 0.7626953f},
    {"EaseInOutQuint", &XOLEasing::EaseInOutQuint, 0.5f, 0.015625f},
    {"EaseOutInQuint", &XOLEasing::EaseOutInQuint, 0.5f, 0.484375f},
    {"EaseInSine", &XOLEasing::EaseInSine, 0.29289322f, 0.07612047f},
    {"EaseOutSine", &XOLEasing::EaseOutSine, 0.70710678f, 0.38268343f},
    {"EaseInOutSine", &XOLEasing::EaseInOutSine, 0.5f, 0.14644661f},
    {"EaseOutInSine", &XOLEasing::EaseOutInSine, 0.5f, 0.35355339f},
    // 2^-5 - 0.001; 1.001 (1 - 2^-5); the InOut second half 0.5 x 1.0005 x (2 - 1).
    {"EaseInExpo", &XOLEasing::EaseInExpo, 0.03025f, 0.0045242717f},
    {"EaseOutExpo", &XOLEasing::EaseOutExpo, 0.96971875f, 0.82404653f},
    {"EaseInOutExpo", &XOLEasing::EaseInOutExpo, 0.50025f, 0.015125f},
    {"EaseOutInExpo", &XOLEasing::EaseOutInExpo, 0.5f, 0.484859375f},
    {"EaseInCirc", &XOLEasing::EaseInCirc, 0.13397460f, 0.03175416f},
    {"EaseOutCirc", &XOLEasing::EaseOutCirc, 0.86602540f, 0.66143783f},
    {"EaseInOutCirc", &XOLEasing::EaseInOutCirc, 0.5f, 0.0669873f},
    {"EaseOutInCirc", &XOLEasing::EaseOutInCirc, 0.5f, 0.4330127f},
    // Period 0.3: sin(pi / 6) = 0.5 at both half points, so the curves miss the midpoint by 2^-5 / 2.
    {"EaseInElastic", &XOLEasing::EaseInElastic, -0.015625f, -0.0055242717f},
    {"EaseOutElastic", &XOLEasing::EaseOutElastic, 1.015625f, 0.91161165f},
    {"EaseInOutElastic", &XOLEasing::EaseInOutElastic, 0.5f, 0.011969444f},
    {"EaseOutInElastic", &XOLEasing::EaseOutInElastic, 0.5f, 0.5078125f},
    {"EaseInBack", &XOLEasing::EaseInBack, -0.0876975f, -0.06413656f},
    {"EaseOutBack", &XOLEasing::EaseOutBack, 1.0876975f, 0.8174097f},
    {"EaseInOutBack", &XOLEasing::EaseInOutBack, 0.5f, -0.09968184f},
    {"EaseOutInBack", &XOLEasing::EaseOutInBack, 0.5f, 0.54384875f},
    {"EaseInBounce", &XOLEasing::EaseInBounce, 0.234375f, 0.02734375f},
    {"EaseOutBounce", &XOLEasing::EaseOutBounce, 0.765625f, 0.47265625f},
    {"EaseInOutBounce", &XOLEasing::EaseInOutBounce, 0.5f, 0.1171875f},
    {"EaseOutInBounce", &XOLEasing::EaseOutInBounce, 0.5f, 0.3828125f},
};

class XOLEasingTest : public testing::TestWithParam<EaseCase> {};

TEST_P(XOLEasingTest, StartsAtBAndEndsAtBPlusC) {
    const EaseCase& e = GetParam();
    EXPECT_NEAR(e.function(0.0f, kB, kC, kD), kB, 1e-5f) << e.name;
    const std::string name = e.name;
    // The exponential In curves stop short by design: 0.1 % of the change, half that for OutIn.
    const float end = name == "EaseInExpo" ? kB + kC * 0.999f : name == "EaseOutInExpo" ? kB + kC * 0.9995f : kB + kC;
    // With b = 2 and c = 3, EaseInExpo ends at 4.997 and EaseOutInExpo at 4.9985, while the other
    // curves end at 5. The tolerance of 1e-5 is tight enough to tell these apart.
    EXPECT_NEAR(e.function(kD, kB, kC, kD), end, 1e-5f) << e.name;
}

// For EaseInQuad the midpoint is 2 + 3 * 0.25 = 2.75 and the quarter point 2 + 3 * 0.0625 =
// 2.1875. Two points are needed because many InOut and OutIn curves share the midpoint 0.5 and
// differ only at the quarter.
TEST_P(XOLEasingTest, PassesThroughItsMidpointAndQuarterPoint) {
    const EaseCase& e = GetParam();
    EXPECT_NEAR(e.function(kD / 2.0f, kB, kC, kD), kB + kC * e.midpoint, 1e-5f) << e.name;
    EXPECT_NEAR(e.function(kD / 4.0f, kB, kC, kD), kB + kC * e.quarter, 1e-5f) << e.name;
}

// Dividing time by duration would give 0 / 0 here, so each curve must return b + c = 5 directly.
// The comparison is exact, and it holds even for the two curves that otherwise stop short.
TEST_P(XOLEasingTest, ZeroDurationIsAlreadyFinished) {
    const EaseCase& e = GetParam();
    EXPECT_EQ(e.function(0.0f, kB, kC, 0.0f), kB + kC) << e.name;
}

// Goes from name to type to function and then from name straight to function. Both routes must
// reach the pointer in the row, so a swapped entry in either lookup shows up under the curve's
// name.
TEST_P(XOLEasingTest, IsFoundByItsNameAndType) {
    const EaseCase& e = GetParam();
    const auto type = XOLEasing::ParseEaseType(e.name);
    ASSERT_TRUE(type.has_value()) << e.name;
    EXPECT_EQ(XOLEasing::GetEaseFunction(*type), e.function) << e.name;
    EXPECT_EQ(XOLEasing::GetEaseFunction(std::string_view(e.name)), e.function) << e.name;
}

INSTANTIATE_TEST_SUITE_P(AllCurves, XOLEasingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// The table has 41 rows and the last enum value is 40, so the types are numbered from 0 without
// gaps. A new curve needs a row in the table as well, or the count no longer matches.
TEST(XOLEasingLookupTest, EveryTypeHasItsOwnFunction) {
    EXPECT_EQ(std::size(kCases), XOLEasing::kEaseTypeCount);
    EXPECT_EQ(XOLEasing::GetEaseFunction(EaseType::EaseNone), &XOLEasing::EaseNone);
    EXPECT_EQ(XOLEasing::GetEaseFunction(EaseType::EaseOutInBounce), &XOLEasing::EaseOutInBounce);
    EXPECT_EQ(static_cast<int>(EaseType::EaseOutInBounce), 40);
}

TEST(XOLEasingLookupTest, UnknownNameGivesNullAndAWarning) {
    engine::LogCapture log;
    // The lookup is case-sensitive: the lower-case first letter alone makes this name unknown.
    EXPECT_EQ(XOLEasing::GetEaseFunction(std::string_view("easeOutBounce")), nullptr);
    EXPECT_FALSE(XOLEasing::ParseEaseType("EaseLinear").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "easeOutBounce"));
}

TEST(XOLEasingEdgeTest, ExponentialEndCorrections) {
    // The plain formula gives 2^-10 - 0.001 at time zero, which would put the result about 0.00007
    // below b. The exact comparison requires the start to be returned as it is.
    EXPECT_EQ(XOLEasing::EaseInExpo(0.0f, kB, kC, kD), kB);
    // The factor 1.001 carries the curve slightly past its end just before time runs out, by about
    // 0.00005 here. The exact end in the next check therefore has to be a special case.
    EXPECT_GT(XOLEasing::EaseOutExpo(kD * 0.999f, kB, kC, kD), kB + kC);
    EXPECT_EQ(XOLEasing::EaseOutExpo(kD, kB, kC, kD), kB + kC);
    EXPECT_EQ(XOLEasing::EaseInOutExpo(kD, kB, kC, kD), kB + kC);
}

// Both curves take a square root of one minus a square. A time just past either end makes that
// square exceed 1, and the root of the negative rest would be NaN.
TEST(XOLEasingEdgeTest, CircleCurvesDoNotLeaveTheirDomainOnRounding) {
    const float past = kD * 1.0000002f;
    EXPECT_FALSE(std::isnan(XOLEasing::EaseInCirc(past, kB, kC, kD)));
    EXPECT_FALSE(std::isnan(XOLEasing::EaseOutCirc(-1e-6f, kB, kC, kD)));
}

}  // namespace
