/*
 * Projects lights into spherical-harmonic probes and reduces probes back to one light plus
 * ambient. The adders accumulate onto what a probe already holds, so it must start zeroed, and
 * lights may then come in any order. A point light becomes a directional one with reduced
 * intensity. Writers and extraction share one layout: coefficient k of channel ch sits at ch * 9 +
 * k.
 */
#include "core/LightProbeUtils.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace XOL::Core {
namespace {

constexpr float kBand0 = 0.282095f;
constexpr float kBand1 = 0.488603f;
constexpr float kBand2 = 1.092548f;
constexpr float kBand2Zonal = 0.315392f;
constexpr float kBand2Sectoral = 0.546274f;
constexpr std::size_t kPerChannel = 9;

// The nine basis functions at a unit direction; the order is y, z, x in band 1.
std::array<float, kPerChannel> Basis(engine::Vector3 d) {
    // For d = (0, 0, 1) slot 2 is 0.488603 and slot 6 is 0.315392 * 2 = 0.630784; apart from the
    // constant slot 0 the rest are 0.
    return {kBand0,
            kBand1 * d.y,
            kBand1 * d.z,
            kBand1 * d.x,
            kBand2 * d.x * d.y,
            kBand2 * d.y * d.z,
            kBand2Zonal * (3.0f * d.z * d.z - 1.0f),
            kBand2 * d.x * d.z,
            kBand2Sectoral * (d.x * d.x - d.y * d.y)};
}

// A longer span passes too; the adders then touch its first 27 floats.
bool WholeProbe(std::span<const float> probe) {
    if (probe.size() < static_cast<std::size_t>(LightProbeUtils::kCoefficientsPerProbe)) {
        engine::Log::Warning("LightProbeUtils", "a probe needs 27 coefficients; light not added");
        return false;
    }
    return true;
}

float Channel(engine::Color c, std::size_t channel) { return channel == 0 ? c.r : (channel == 1 ? c.g : c.b); }

}  // namespace

LightProbeUtils::ExtractedDirLights LightProbeUtils::ExtractDirectionalLights(std::span<const float> probes) {
    ExtractedDirLights out;
    // Integer division drops an incomplete last probe: 60 floats give 2 probes and the last 6 are
    // ignored.
    const std::size_t count = probes.size() / kCoefficientsPerProbe;
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const float> p = probes.subspan(i * kCoefficientsPerProbe, kCoefficientsPerProbe);
        std::array<engine::Vector3, 3> band1;  // per channel, as (x, y, z)
        for (std::size_t ch = 0; ch < 3; ++ch) {
            // Undoes the stored y, z, x order.
            band1[ch] = {p[ch * kPerChannel + 3], p[ch * kPerChannel + 1], p[ch * kPerChannel + 2]};
        }
        // The direction the light's luminance comes from.
        const engine::Vector3 direction = (band1[0] * 0.3f + band1[1] * 0.59f + band1[2] * 0.11f).Normalized();
        float light[3];
        float ambient[3];
        for (std::size_t ch = 0; ch < 3; ++ch) {
            // One light of strength c along d stores kBand1 * c * d, so the dot product over
            // kBand1 gives c back. A channel pointing away from the shared direction is clamped to
            // 0.
            light[ch] = std::max(0.0f, engine::Vector3::Dot(band1[ch], direction) / kBand1);
            // Removes the light's share of the constant band, then evaluates the rest. Light 1
            // plus ambient 0.5 stores 0.2821 + 1.7725 = 2.0546, which comes back as 0.5. The
            // result is not clamped and can be negative.
            ambient[ch] = (p[ch * kPerChannel] - light[ch] * kBand0) * kBand0;
        }
        out.Directions.push_back(direction);
        out.Intensities.push_back({light[0], light[1], light[2], 1.0f});
        out.Ambients.push_back({ambient[0], ambient[1], ambient[2], 1.0f});
    }
    return out;
}

std::vector<float> LightProbeUtils::AllocateProbes(int count) {
    if (count < 0) {
        engine::Log::Warning("LightProbeUtils", "a negative number of probes was asked for; none made");
        return {};
    }
    // The cast comes first so that the product is not computed in int.
    return std::vector<float>(static_cast<std::size_t>(count) * kCoefficientsPerProbe, 0.0f);
}

void LightProbeUtils::ResetProbe(std::span<float> probe) {
    std::fill_n(probe.begin(), std::min<std::size_t>(probe.size(), kCoefficientsPerProbe), 0.0f);
}

void LightProbeUtils::ResetProbes(std::span<float> probes) { std::fill(probes.begin(), probes.end(), 0.0f); }

void LightProbeUtils::AddAmbientLight(std::span<float> probe, engine::Color color) {
    if (!WholeProbe(probe)) {
        return;
    }
    for (std::size_t ch = 0; ch < 3; ++ch) {
        // Touching just the constant band leaves the direction that extraction finds unchanged.
        probe[ch * kPerChannel] += Channel(color, ch) / kBand0;  // evaluates back to the colour everywhere
    }
}

void LightProbeUtils::AddDirectionalLight(std::span<float> probe, engine::Vector3 direction, engine::Color color,
                                          float intensity) {
    if (!WholeProbe(probe)) {
        return;
    }
    const engine::Vector3 d = direction.Normalized();
    // Relies on a zero vector normalising to zero.
    if (d == engine::Vector3{}) {
        engine::Log::Warning("LightProbeUtils", "a directional light without direction; not added");
        return;
    }
    const std::array<float, kPerChannel> basis = Basis(d);
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const float c = Channel(color, ch) * intensity;
        for (std::size_t k = 0; k < kPerChannel; ++k) {
            probe[ch * kPerChannel + k] += basis[k] * c;
        }
    }
}

void LightProbeUtils::AddPointLight(std::span<float> probe, engine::Vector3 probePosition, engine::Vector3 lightPosition,
                                    float range, engine::Color color, float intensity) {
    const engine::Vector3 offset = lightPosition - probePosition;
    const float distanceSq = engine::Vector3::Dot(offset, offset);
    const float distance = std::sqrt(distanceSq);
    // The negated comparisons also refuse NaN, which a plain <= 0 test would let through.
    if (!(distance > 0.0f) || !(range > 0.0f)) {
        // A light on the probe has no direction, and one without range reaches nothing.
        engine::Log::Warning("LightProbeUtils", "a point light on the probe or without range; not added");
        return;
    }
    // At distance 5 with range 10 this is 1 / 7.25, about 0.14; at the full range it is 1 / 26.
    // There is no cut-off, so lights beyond their range still add a little.
    const float attenuation = 1.0f / (1.0f + 25.0f * distanceSq / (range * range));
    AddDirectionalLight(probe, offset * (1.0f / distance), color, intensity * attenuation);
}

}  // namespace XOL::Core
