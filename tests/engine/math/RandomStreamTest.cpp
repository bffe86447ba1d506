#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/math/RandomStream.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::RandomStream;
using engine::Vector3;

static_assert(std::uniform_random_bit_generator<RandomStream>);

std::vector<double> Draws(RandomStream stream, int count = 100) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(stream.Range(0, 1000));
        out.push_back(stream.Range(-1.0f, 1.0f));
        out.push_back(stream.Next());
    }
    return out;
}

class RandomStreamTest : public ::testing::Test {
protected:
    ~RandomStreamTest() override { engine::Random::Seed(0); }
};

TEST_F(RandomStreamTest, SameSeedAndNameReplayDifferentNamesOrSeedsDoNot) {
    const auto first = Draws(RandomStream(7, "NeverendingTrack"));
    EXPECT_EQ(Draws(RandomStream(7, "NeverendingTrack")), first);
    // Names and seeds that differ by one character or one unit still give unrelated sequences.
    EXPECT_NE(Draws(RandomStream(7, "NeverendingTrackB")), first);
    EXPECT_NE(Draws(RandomStream(7, "neverendingTrack")), first);
    EXPECT_NE(Draws(RandomStream(8, "NeverendingTrack")), first);
    EXPECT_NE(Draws(RandomStream(7, "")), first);

    // Two streams never share a draw position: no name's sequence is another's shifted by a few draws.
    RandomStream a(7, "cargo");
    RandomStream b(7, "roadblocks");
    std::vector<std::uint32_t> fromA;
    std::vector<std::uint32_t> fromB;
    for (int i = 0; i < 64; ++i) {
        fromA.push_back(a.Next());
        fromB.push_back(b.Next());
    }
    for (int shift = 0; shift < 32; ++shift) {
        EXPECT_FALSE(std::equal(fromA.begin() + shift, fromA.begin() + shift + 16, fromB.begin()));
        EXPECT_FALSE(std::equal(fromB.begin() + shift, fromB.begin() + shift + 16, fromA.begin()));
    }
}

TEST_F(RandomStreamTest, NamedStreamsFollowTheRunSeedAndNothingElse) {
    engine::Random::Seed(1234);
    EXPECT_EQ(engine::Random::RunSeed(), 1234u);
    RandomStream named("cargo");
    EXPECT_EQ(named, RandomStream(1234, "cargo"));

    // Draws from the shared generator or another stream do not move this stream.
    RandomStream other("roadblocks");
    for (int i = 0; i < 10; ++i) {
        (void)engine::Random::Value();
        (void)other.Next();
    }
    EXPECT_EQ(Draws(named), Draws(RandomStream(1234, "cargo")));

    engine::Random::Seed(99);
    named.Reseed("cargo");
    EXPECT_EQ(named, RandomStream(99, "cargo"));
}

// Fixed values for a fixed seed and name: they change only if the generator or the seeding does, which
// would change every recorded run.
TEST_F(RandomStreamTest, SeedAndNameGiveTheSameValuesOnEveryPlatform) {
    RandomStream s(42, "pinned");
    const std::uint32_t raw[] = {s.Next(), s.Next(), s.Next()};
    EXPECT_EQ(raw[0], 385793041u);
    EXPECT_EQ(raw[1], 2270106429u);
    EXPECT_EQ(raw[2], 1970984603u);
    EXPECT_EQ(s.Range(0, 10), 6);
    EXPECT_EQ(s.Value(), 0x1.dfc1fep-1f);
}

TEST_F(RandomStreamTest, RangesCoverTheirBoundsAndOnlyThem) {
    RandomStream s(3, "ranges");
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(s.Range(-3, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(s.Range(5, 5), 5);
    EXPECT_EQ(s.Range(5, 3), 5);
    for (int i = 0; i < 2000; ++i) {
        const float v = s.Range(2.0f, 0.5f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 2.0f);
        const float u = s.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}

// A uniform ball holds 1/8 of its points within half the radius; a uniform sphere has a quarter of its area
// above z = 0.5. Both are centred. A generator that is uniform in the radius, or in the polar angle,
// fails these.
TEST_F(RandomStreamTest, SpherePointsAreUniformInTheBallAndOnTheSurface) {
    struct Case {
        const char* what;
        bool surface;
    };
    for (const Case& c : {Case{"inside", false}, Case{"on", true}}) {
        SCOPED_TRACE(c.what);
        RandomStream s(11, c.what);
        constexpr int kDraws = 20000;
        int near = 0;
        int high = 0;
        Vector3 sum{};
        for (int i = 0; i < kDraws; ++i) {
            const Vector3 p = c.surface ? s.OnUnitSphere() : s.InsideUnitSphere();
            const float length = p.Magnitude();
            ASSERT_LE(length, 1.0f + 1e-6f);
            if (c.surface) {
                ASSERT_NEAR(length, 1.0f, 1e-5f);
            }
            near += length <= 0.5f ? 1 : 0;
            high += p.z > 0.5f ? 1 : 0;
            sum += p;
        }
        const Vector3 mean = sum / static_cast<float>(kDraws);
        EXPECT_LT(mean.Magnitude(), 0.02f);
        if (c.surface) {
            EXPECT_NEAR(static_cast<double>(high) / kDraws, 0.25, 0.015);
        } else {
            EXPECT_NEAR(static_cast<double>(near) / kDraws, 0.125, 0.01);
        }
    }
    engine::Random::Seed(5);
    EXPECT_NEAR(engine::Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    EXPECT_LE(engine::Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
}

}  // namespace
