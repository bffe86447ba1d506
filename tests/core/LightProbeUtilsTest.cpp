/*
 * Checks the arithmetic on light probes, stored as 27 floats each: nine spherical harmonics
 * coefficients for red, then nine for green and nine for blue. Lights are added into a probe, and
 * the tests either evaluate the red channel in chosen directions, extract the lights again, or
 * compare two probes float by float. Several probes lie end to end in one vector, so a span of 27
 * floats picks one of them out.
 */
#include "core/LightProbeUtils.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/platform/Log.h"

namespace {

using XOL::Core::LightProbeUtils;

// The light a probe gives in a direction, from its coefficients (red channel).
float RedToward(const std::vector<float>& p, engine::Vector3 d) {
    // The nine basis functions up to the second degree, in the order the coefficients are stored:
    // constant, y, z, x, then the quadratic terms. They hold for directions of length 1, so
    // callers must pass unit vectors.
    const float basis[9] = {0.282095f,
                            0.488603f * d.y,
                            0.488603f * d.z,
                            0.488603f * d.x,
                            1.092548f * d.x * d.y,
                            1.092548f * d.y * d.z,
                            0.315392f * (3.0f * d.z * d.z - 1.0f),
                            1.092548f * d.x * d.z,
                            0.546274f * (d.x * d.x - d.y * d.y)};
    float sum = 0.0f;
    for (int k = 0; k < 9; ++k) {
        sum += p[static_cast<std::size_t>(k)] * basis[k];
    }
    return sum;
}

TEST(LightProbeUtilsTest, AllocatesDarkProbesOfTwentySevenFloats) {
    // Three probes of 27 floats make 81; a negative count gives an empty vector and one warning.
    EXPECT_EQ(LightProbeUtils::AllocateProbes(3), std::vector<float>(81, 0.0f));
    engine::LogCapture log;
    EXPECT_TRUE(LightProbeUtils::AllocateProbes(-1).empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(LightProbeUtilsTest, AmbientLightIsTheSameFromEveryDirection) {
    std::vector<float> probe = LightProbeUtils::AllocateProbes(1);
    LightProbeUtils::AddAmbientLight(probe, {0.5f, 0.25f, 1.0f, 1.0f});
    // The constant coefficient has to be 0.5 / 0.282095, about 1.772, so that multiplying by the
    // basis gives 0.5 back in both directions.
    EXPECT_NEAR(RedToward(probe, {0, 1, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(RedToward(probe, {1, 0, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(probe[9] * 0.282095f, 0.25f, 1e-5f);  // green
    EXPECT_NEAR(probe[18] * 0.282095f, 1.0f, 1e-5f);  // blue
    LightProbeUtils::ResetProbe(probe);
    EXPECT_EQ(probe, std::vector<float>(27, 0.0f));
}

TEST(LightProbeUtilsTest, DirectionalLightIsBrightestFromItsDirection) {
    std::vector<float> probe = LightProbeUtils::AllocateProbes(1);
    LightProbeUtils::AddDirectionalLight(probe, {0, 3, 0}, engine::Color::White(), 1.0f);
    const float toward = RedToward(probe, {0, 1, 0});
    EXPECT_GT(toward, RedToward(probe, {1, 0, 0}));
    EXPECT_GT(toward, RedToward(probe, {0, -1, 0}));
    // (0, 0.6, 0.8) has length 1, so the comparison is fair; it lies about 53 degrees away from
    // the light.
    EXPECT_GT(toward, RedToward(probe, {0, 0.6f, 0.8f}));
}

TEST(LightProbeUtilsTest, ExtractionGivesBackTheLightsThatWentIn) {
    std::vector<float> probes = LightProbeUtils::AllocateProbes(2);
    std::span<float> first(probes.data(), 27);
    LightProbeUtils::AddAmbientLight(first, {0.2f, 0.3f, 0.4f, 1.0f});
    // The direction has length 2 but counts as (0, 0, -1). Its length does not scale the light:
    // the extracted intensity is colour times 2.0, which is 2, 1 and 0.5.
    LightProbeUtils::AddDirectionalLight(first, {0, 0, -2}, {1.0f, 0.5f, 0.25f, 1.0f}, 2.0f);
    // The second probe starts at float 27, right after the first.
    LightProbeUtils::AddAmbientLight(std::span<float>(probes.data() + 27, 27), {0.1f, 0.1f, 0.1f, 1.0f});

    const auto lights = LightProbeUtils::ExtractDirectionalLights(probes);
    ASSERT_EQ(lights.Directions.size(), 2u);
    EXPECT_NEAR(lights.Directions[0].z, -1.0f, 1e-5f);
    EXPECT_NEAR(lights.Intensities[0].r, 2.0f, 1e-4f);
    EXPECT_NEAR(lights.Intensities[0].g, 1.0f, 1e-4f);
    EXPECT_NEAR(lights.Intensities[0].b, 0.5f, 1e-4f);
    EXPECT_NEAR(lights.Ambients[0].r, 0.2f, 1e-4f);
    EXPECT_NEAR(lights.Ambients[0].b, 0.4f, 1e-4f);
    // A probe with ambient light only has no direction.
    EXPECT_EQ(lights.Directions[1], engine::Vector3{});
    EXPECT_EQ(lights.Intensities[1].r, 0.0f);
    EXPECT_NEAR(lights.Ambients[1].g, 0.1f, 1e-5f);
}

TEST(LightProbeUtilsTest, PointLightIsADirectionalLightFadingWithDistance) {
    std::vector<float> point = LightProbeUtils::AllocateProbes(1);
    std::vector<float> directional = LightProbeUtils::AllocateProbes(1);
    // The direction runs from the second argument to the third, (0, 0, 4), so the probe sits at
    // (1, 1, 1) with the light above it in z.
    LightProbeUtils::AddPointLight(point, {1, 1, 1}, {1, 1, 5}, 8.0f, engine::Color::White(), 3.0f);
    // Distance 4 over range 8: 1 / (1 + 25 x 16 / 64).
    LightProbeUtils::AddDirectionalLight(directional, {0, 0, 1}, engine::Color::White(), 3.0f / (1.0f + 6.25f));
    for (std::size_t i = 0; i < 27; ++i) {
        EXPECT_NEAR(point[i], directional[i], 1e-6f) << i;
    }
}

TEST(LightProbeUtilsTest, LightsWithoutDirectionOrOnShortProbesAreRefused) {
    std::vector<float> probe = LightProbeUtils::AllocateProbes(1);
    std::vector<float> tooShort(10, 0.0f);
    engine::LogCapture log;
    // The light sits exactly on the probe, so there is no direction to normalise.
    LightProbeUtils::AddPointLight(probe, {2, 2, 2}, {2, 2, 2}, 5.0f, engine::Color::White(), 1.0f);
    // The fading divides by the squared range, so a zero range is refused.
    LightProbeUtils::AddPointLight(probe, {0, 0, 0}, {2, 2, 2}, 0.0f, engine::Color::White(), 1.0f);
    LightProbeUtils::AddDirectionalLight(probe, {}, engine::Color::White(), 1.0f);
    LightProbeUtils::AddAmbientLight(tooShort, engine::Color::White());
    // Each of the four refused calls logs one warning and leaves its probe unchanged, including
    // the 10-float one that is too short to hold 27.
    EXPECT_EQ(probe, std::vector<float>(27, 0.0f));
    EXPECT_EQ(tooShort, std::vector<float>(10, 0.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u);
}

}  // namespace
