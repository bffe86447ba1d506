/*
 * Checks the engine's shared random generator for replay, exact values, range edges and evenness.
 * Its state is static and outlives a test, so each test seeds before its first draw and does not
 * depend on which tests ran earlier. Fixed seeds also make the loops of many draws repeat exactly,
 * so a failure can be reproduced.
 */
#include <gtest/gtest.h>

#include "engine/math/Random.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

using engine::Random;

// Mixes the three kinds of draw, so a change in how many raw draws one of them takes shifts
// everything after it. A double holds each int and float exactly, so comparing the lists loses
// nothing.
std::vector<double> MixedSequence(std::uint32_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(Random::Range(-50, 50));
        out.push_back(Random::Range(-2.5f, 7.25f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
    const auto first = MixedSequence(1234);
    EXPECT_EQ(MixedSequence(1234), first);
    EXPECT_NE(MixedSequence(1235), first);
}

// Fixed values for a fixed seed: they change if the mapping from raw draws changes, e.g. to a standard
// library distribution, whose results differ between implementations.
TEST(RandomTest, SeedGivesTheSameValuesOnEveryPlatform) {
    Random::Seed(5489);
    EXPECT_EQ(Random::Range(0, 10), 2);
    EXPECT_EQ(Random::Range(0, 10), 2);
    EXPECT_EQ(Random::Range(-100, 100), 34);
    // Hexadecimal literals name the exact float, so even a last-bit difference fails. The order of
    // calls matters too, as each draw moves the generator on.
    EXPECT_EQ(Random::Value(), 0x1.ab864p-1f);
    EXPECT_EQ(Random::Range(10.0f, 20.0f), 0x1.68a2c2p+3f);
}

TEST(RandomTest, IntegerRangeEdges) {
    Random::Seed(7);
    // When the upper bound is not above the lower one, the first argument comes back.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(7, 8), 7);
    }

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(Random::Range(-3, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));

    std::set<int> low;
    for (int i = 0; i < 200; ++i) {
        low.insert(Random::Range(INT_MIN, INT_MIN + 2));
        // This span is 2^32 - 1, too wide for a signed int subtraction.
        EXPECT_NE(Random::Range(INT_MIN, INT_MAX), INT_MAX);
    }
    EXPECT_EQ(low, (std::set<int>{INT_MIN, INT_MIN + 1}));
}

// A span of 3 * 2^30 is where a plain modulo of a 32-bit draw is most uneven: the lowest third of the span
// would come up half of the time instead of a third.
TEST(RandomTest, IntegerRangeIsNotBiasedTowardsLowValues) {
    Random::Seed(99);
    constexpr int kMin = INT_MIN;
    // The 3LL keeps the product in 64 bits: 3 * 2^30 does not fit an int, but the sum, 2^30, does.
    constexpr int kMax = static_cast<int>(INT_MIN + 3LL * (1 << 30));
    constexpr int kThird = INT_MIN + (1 << 30);
    int lowThird = 0;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = Random::Range(kMin, kMax);
        ASSERT_GE(v, kMin);
        ASSERT_LT(v, kMax);
        lowThird += v < kThird ? 1 : 0;
    }
    // An even spread gives about 1000 of 3000, and 850 to 1150 pass. The biased modulo would give
    // about 1500.
    EXPECT_NEAR(static_cast<double>(lowThird) / kDraws, 1.0 / 3.0, 0.05);
}

TEST(RandomTest, FloatRangeStaysWithinItsBounds) {
    struct Case {
        float a;
        float b;
    };
    // Includes a reversed pair and one whose width, 2 * FLT_MAX, overflows to infinity in float
    // arithmetic.
    const Case cases[] = {{0.0f, 1.0f}, {0.1f, 0.3f}, {2.0f, 1.0f}, {-FLT_MAX, FLT_MAX}, {1e-30f, 1e-29f}};
    Random::Seed(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
        const float lo = std::fmin(c.a, c.b);
        const float hi = std::fmax(c.a, c.b);
        for (int i = 0; i < 5000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
