#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/math/Vector3.h"

// How raw 32-bit draws become ranges and points. The global generator and every random stream share these
// mappings, so both replay the same way on every platform (the standard library's distributions differ
// between implementations).
namespace engine::detail {

/// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
template <class Draw>
int DrawRange(Draw&& draw, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The span can exceed INT_MAX (INT_MIN..INT_MAX), so it is taken in 64 bits; it always fits 32.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below the threshold would make the low results more likely than the high ones; redraw them.
    // The threshold is 2^32 mod span, so at most half of the draws are rejected.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r = draw();
    while (r < threshold) {
        r = draw();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

/// Uniform in [0, 1], both ends included.
template <class Draw>
float DrawValue(Draw&& draw) {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 exactly at the top draw.
    constexpr float kTop = 16777215.0f;
    return static_cast<float>(draw() >> 8) / kTop;
}

/// Uniform between the two bounds, both included (either order).
template <class Draw>
float DrawRange(Draw&& draw, float minInclusive, float maxInclusive) {
    const float t = DrawValue(draw);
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

/// Uniform over the unit sphere's surface: a uniform height and a uniform longitude.
template <class Draw>
Vector3 DrawOnUnitSphere(Draw&& draw) {
    const float z = DrawRange(draw, -1.0f, 1.0f);
    const float phi = DrawRange(draw, 0.0f, 2.0f * std::numbers::pi_v<float>);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(phi), ring * std::sin(phi), z};
}

/// Uniform over the unit ball, its surface included: a direction scaled by the cube root of a uniform draw,
/// which gives every shell its share of the volume. A fixed number of draws, unlike rejection sampling.
template <class Draw>
Vector3 DrawInsideUnitSphere(Draw&& draw) {
    const Vector3 direction = DrawOnUnitSphere(draw);
    const float reach = std::min(1.0f, std::cbrt(DrawValue(draw)));
    return direction * reach;
}

}  // namespace engine::detail
