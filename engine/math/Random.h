#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

// The run's seed and the engine's shared generator. Seeding sets the run's seed (every RandomStream made
// afterwards derives from it) and restarts the shared generator from it, so a test or a headless run replays
// exactly. Until seeded, the run's seed is 0: nothing draws from a clock or the system's entropy. Game code
// that draws for itself takes a named RandomStream instead of this shared sequence, so that one subsystem's
// draws never shift another's.
namespace engine {

class Random {
public:
    static void Seed(std::uint32_t seed);
    /// The seed of the run (0 until Seed is called).
    [[nodiscard]] static std::uint32_t RunSeed();

    /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform between the two bounds, both included (either order).
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// A uniform point of the unit ball (its surface included).
    static Vector3 InsideUnitSphere();
    /// A uniform point of the unit sphere's surface.
    static Vector3 OnUnitSphere();
};

}  // namespace engine
