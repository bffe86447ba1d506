/*
 * Checks the conversion of floating-point values to 32-bit and 64-bit integers against tables of
 * inputs and results. Fractions are dropped toward zero, NaN gives 0, and values out of range stop
 * at the nearer limit. A plain C++ cast is undefined for NaN and out-of-range values, so callers
 * depend on these results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/Truncation.h"

namespace {

using XOL::Core::Truncation;

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TruncationTest, ToInt32IsTowardZeroWithNaNAsZeroAndSaturation) {
    struct Case {
        double in;
        std::int32_t out;
    };
    // 2147483647.9 is still in range and truncates to the limit, while 2147483648.0 is past it and
    // saturates.
    const Case cases[] = {
        {1.9, 1},           {-1.9, -1},         {0.0, 0},           {-0.0, 0},        {0.999999, 0},
        {kNaN, 0},          {kInf, kMax32},     {-kInf, kMin32},    {3e9, kMax32},    {-3e9, kMin32},
        {2147483647.9, kMax32}, {2147483648.0, kMax32}, {-2147483648.9, kMin32}, {-2147483649.0, kMin32},
        {-2147483647.5, -2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Truncation::ToInt32(c.in), c.out) << c.in;
        // The float call is made only if the value survives the trip through float, as rounding
        // could change the result. NaN never equals itself, so it needs its own test.
        if (static_cast<double>(static_cast<float>(c.in)) == c.in || c.in != c.in) {
            EXPECT_EQ(Truncation::ToInt32(static_cast<float>(c.in)), c.out) << "float " << c.in;
        }
    }
    EXPECT_EQ(Truncation::ToInt32(2147483648.0f), kMax32);  // the float nearest the limit lies above it
    EXPECT_EQ(Truncation::ToInt32(std::numeric_limits<float>::max()), kMax32);
}

TEST(TruncationTest, ToInt64IsTowardZeroWithNaNAsZeroAndSaturation) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // 9223372036854775808.0 is one more than kMax64 and saturates; its negative is exactly kMin64.
    const Case cases[] = {
        {-7.5, -7},          {kNaN, 0},           {kInf, kMax64},      {-kInf, kMin64},
        {1e19, kMax64},      {-1e19, kMin64},     {9.2e18, 9200000000000000000LL},
        {9223372036854775808.0, kMax64},          {-9223372036854775808.0, kMin64},
        {4.0e9, 4000000000LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Truncation::ToInt64(c.in), c.out) << c.in;
    }
    EXPECT_EQ(Truncation::ToInt64(std::numeric_limits<float>::infinity()), kMax64);
    EXPECT_EQ(Truncation::ToInt64(-1.5f), -1);
}

}  // namespace
