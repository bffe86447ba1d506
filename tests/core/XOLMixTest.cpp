/*
 * Checks the weighted sum that XOLMix forms from chosen buffer entries, with the type-specific
 * arithmetic supplied by a policy class. Indices and ratios run in parallel, and the result is the
 * sum of each chosen value times its ratio.
 */
#include "core/XOLMix.h"

#include "core/Vector2Mix.h"
#include "core/Vector3Mix.h"
#include "core/XOLVector3Mix.h"
#include "engine/platform/Log.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using XOL::Math::Vector2Mix;
using XOL::Math::Vector3Mix;
using XOL::Math::XOLMix;
using XOL::Math::XOLVector3;
using XOL::Math::XOLVector3Mix;
using XOL::Math::test::ExpectNear;

TEST(XOLMixTest, BlendsTheChosenEntries) {
    const std::vector<XOLVector3> values{
        {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 10.0f}};
    // Index 1 appears twice and both shares count: half of (0, 0, 10) plus twice a quarter of (10,
    // 0, 0) gives (5, 0, 5).
    const std::vector<int> indices{3, 1, 1};
    const std::vector<float> ratios{0.5f, 0.25f, 0.25f};
    ExpectNear(XOLMix<XOLVector3, XOLVector3Mix>::Mix(values, indices, ratios), {5.0f, 0.0f, 5.0f});

    const std::vector<engine::Vector3> platform{{2.0f, 4.0f, 6.0f}, {4.0f, 8.0f, 2.0f}};
    const std::vector<int> two{0, 1};
    const std::vector<float> halves{0.5f, 0.5f};
    EXPECT_EQ((XOLMix<engine::Vector3, Vector3Mix>::Mix(platform, two, halves)), (engine::Vector3{3.0f, 6.0f, 4.0f}));
    const std::vector<engine::Vector2> uvs{{0.0f, 1.0f}, {1.0f, 0.0f}};
    EXPECT_EQ((XOLMix<engine::Vector2, Vector2Mix>::Mix(uvs, two, halves)), (engine::Vector2{0.5f, 0.5f}));
}

// Indices 1 and -1 miss the single entry, and each logs a warning. The remaining ratio of 2 is
// used as given, without scaling the ratios to a sum of 1, so (1, 2, 3) becomes (2, 4, 6).
TEST(XOLMixTest, SkipsAnIndexOutsideTheBuffer) {
    engine::LogCapture log;
    const std::vector<XOLVector3> values{{1.0f, 2.0f, 3.0f}};
    const std::vector<int> indices{0, 1, -1};
    const std::vector<float> ratios{2.0f, 1.0f, 1.0f};
    ExpectNear(XOLMix<XOLVector3, XOLVector3Mix>::Mix(values, indices, ratios), {2.0f, 4.0f, 6.0f});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
