#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/math/Vector3.h"

// One named sequence of random draws. A stream is seeded from the run's seed (Random::Seed, from --seed)
// and its name, so each subsystem that draws for itself (the road builder, the cargo draw, the road-block
// shuffle) replays exactly on the same seed without shifting another's draws: the same seed and name give
// the same draws, different names give unrelated ones. Plain value: copy it to fork a sequence, keep one
// per owner. The generator is PCG32 (64 bits of state, 2^63 selectable sequences); it also meets the
// standard's uniform random bit generator requirements, so it can drive std::shuffle-style helpers.
namespace engine {

class RandomStream {
public:
    using result_type = std::uint32_t;

    /// Seeded from the run's seed as it is now and the name.
    explicit RandomStream(std::string_view name);
    RandomStream(std::uint32_t runSeed, std::string_view name);

    /// Starts the sequence over from the run's seed as it is now (after a new Random::Seed).
    void Reseed(std::string_view name);
    void Reseed(std::uint32_t runSeed, std::string_view name);

    /// The next raw 32-bit draw.
    std::uint32_t Next();
    std::uint32_t operator()() { return Next(); }
    static constexpr std::uint32_t min() { return 0; }
    static constexpr std::uint32_t max() { return std::numeric_limits<std::uint32_t>::max(); }

    /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform between the two bounds, both included (either order).
    float Range(float minInclusive, float maxInclusive);
    /// Uniform in [0, 1], both ends included.
    float Value();
    /// A uniform point of the unit ball (its surface included).
    Vector3 InsideUnitSphere();
    /// A uniform point of the unit sphere's surface.
    Vector3 OnUnitSphere();

    bool operator==(const RandomStream&) const = default;

private:
    std::uint64_t state = 0;
    std::uint64_t increment = 1;  // odd; selects the sequence
};

}  // namespace engine
