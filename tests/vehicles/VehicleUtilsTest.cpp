#include <gtest/gtest.h>

#include "vehicles/VehicleUtils.h"

namespace {

TEST(VehicleUtilsTest, SpeedFactorsAreInverse) {
    EXPECT_NEAR(VehicleUtils::ToKmh * VehicleUtils::ToMetersPerSecs, 1.0f, 1e-6f);
    EXPECT_NEAR(VehicleUtils::ToMph / VehicleUtils::ToKmh, 0.6213712f, 1e-6f);  // miles per kilometre
}

TEST(VehicleUtilsTest, LinearCurvesJoinKeysStraightAutoCurvesSmoothThem) {
    const std::vector<engine::AnimationCurve::Key> keys{{0, 0}, {1, 1}, {2, 0}};
    const auto linear = VehicleUtils::CreateCurve(keys, VehicleUtils::CurveSmooth::Linear);
    const auto smooth = VehicleUtils::CreateCurve(keys, VehicleUtils::CurveSmooth::Auto);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 0.5f);
    // Smoothed, the peak key is flat (its neighbours' slope is 0), so the curve bulges above the straight line.
    EXPECT_GT(smooth.Evaluate(0.9f), linear.Evaluate(0.9f));
    EXPECT_FLOAT_EQ(smooth.Evaluate(1.0f), 1.0f);
    // The keys were copied: both pass through every key.
    for (const auto& k : keys) {
        EXPECT_FLOAT_EQ(linear.Evaluate(k.time), k.value);
        EXPECT_FLOAT_EQ(smooth.Evaluate(k.time), k.value);
    }
}

}  // namespace
