#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <span>
#include <vector>

// Builds light probes by hand: each probe holds real spherical harmonics of order 2, nine coefficients for
// each of red, green and blue (27 floats, the red ones first), into which ambient, directional and point
// lights are projected. Evaluating a probe in a direction gives the light arriving from there. The reverse
// step reduces probes to one directional light and an ambient colour each.
namespace XOL::Core {

class LightProbeUtils final {
public:
    static constexpr int kCoefficientsPerProbe = 27;

    /// Per probe: the direction its dominant light comes from (unit length, zero when it has none), that
    /// light's colour times intensity, and the ambient colour left over.
    struct ExtractedDirLights {
        std::vector<engine::Vector3> Directions;
        std::vector<engine::Color> Intensities;
        std::vector<engine::Color> Ambients;
    };

    LightProbeUtils() = delete;

    /// One entry per whole probe of 27 floats in `probes`.
    [[nodiscard]] static ExtractedDirLights ExtractDirectionalLights(std::span<const float> probes);
    /// `count` probes, all dark; none for a negative count.
    [[nodiscard]] static std::vector<float> AllocateProbes(int count);
    /// The probe's 27 coefficients back to 0.
    static void ResetProbe(std::span<float> probe);
    static void ResetProbes(std::span<float> probes);
    /// Light of `color` arriving equally from every direction.
    static void AddAmbientLight(std::span<float> probe, engine::Color color);
    /// Light arriving from `direction` (towards the light; need not be unit length).
    static void AddDirectionalLight(std::span<float> probe, engine::Vector3 direction, engine::Color color,
                                    float intensity);
    /// A point light at `lightPosition` seen from the probe at `probePosition`, fading with distance over its range.
    static void AddPointLight(std::span<float> probe, engine::Vector3 probePosition, engine::Vector3 lightPosition,
                              float range, engine::Color color, float intensity);
};

}  // namespace XOL::Core
