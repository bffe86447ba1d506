#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

// std::mt19937's raw output is fixed by the standard, so the same seed gives the same draws everywhere.
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::uint32_t Draw() { return static_cast<std::uint32_t>(Generator()()); }

}  // namespace

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The span can exceed INT_MAX (INT_MIN..INT_MAX), so it is taken in 64 bits; it always fits 32.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below the threshold would make the low results more likely than the high ones; redraw them.
    // The threshold is 2^32 mod span, so at most half of the draws are rejected.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r = Draw();
    while (r < threshold) {
        r = Draw();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    if (t == 1.0f) {
        return maxInclusive;
    }
    // Double precision keeps (max - min) finite for any pair of floats; the clamp holds the result inside the
    // bounds when rounding would step past one.
    const double a = minInclusive;
    const double b = maxInclusive;
    const auto v = static_cast<float>(a + (b - a) * static_cast<double>(t));
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 exactly at the top draw.
    constexpr float kTop = 16777215.0f;
    return static_cast<float>(Draw() >> 8) / kTop;
}

}  // namespace engine
