#pragma once

#include <cstdint>

// The game's one random generator. Seeding it makes a test or a headless run replay exactly; unseeded, it
// starts from the system's entropy. Draws are mapped to ranges here, not by the standard library's
// distributions, whose results differ between implementations.
namespace engine {

class Random {
public:
    static void Seed(std::uint32_t seed);

    /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform between the two bounds, both included (either order).
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform in [0, 1], both ends included.
    static float Value();
};

}  // namespace engine
