/*
 * Evaluates curves at single times and compares the results with hand-computed values. The table
 * covers linear, smooth and constant curves, times outside the keys, two keys at one time, and a
 * curve with no keys.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationCurve.h"

namespace {

using engine::AnimationCurve;

TEST(AnimationCurveTest, InterpolationModes) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // For the smooth inner tangent, halfway through the first second the end values give 0.5. The
    // end slope of 1.5 is weighted by -0.125 and takes off 0.1875, leaving 0.3125.
    const Case cases[] = {
        {"linear between keys", AnimationCurve::Linear({{0.0f, 0.0f}, {2.0f, 4.0f}}), 0.5f, 1.0f},
        {"linear keys in any order", AnimationCurve::Linear({{2.0f, 4.0f}, {0.0f, 0.0f}}), 1.5f, 3.0f},
        {"held before the first key", AnimationCurve::Linear({{1.0f, 5.0f}, {2.0f, 6.0f}}), 0.0f, 5.0f},
        {"held after the last key", AnimationCurve::Linear({{1.0f, 5.0f}, {2.0f, 6.0f}}), 9.0f, 6.0f},
        // Flat end tangents: two keys ease in and out (3s^2 - 2s^3).
        {"smooth two keys", AnimationCurve::Smooth({{0.0f, 0.0f}, {1.0f, 1.0f}}), 0.25f, 0.15625f},
        // The middle key's tangent is the slope between its neighbours (1.5 per second).
        {"smooth inner tangent", AnimationCurve::Smooth({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 3.0f}}), 0.5f, 0.3125f},
        {"smooth passes through keys", AnimationCurve::Smooth({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 3.0f}}), 1.0f,
         1.0f},
        {"constant holds until the next key", AnimationCurve::Constant({{0.0f, 1.0f}, {1.0f, 0.0f}}), 0.99f, 1.0f},
        {"constant at the key", AnimationCurve::Constant({{0.0f, 1.0f}, {1.0f, 0.0f}}), 1.0f, 0.0f},
        {"jump: the later key holds at its time", AnimationCurve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}}),
         1.0f, 5.0f},
        {"jump: approached from before", AnimationCurve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}}), 0.5f,
         0.5f},
        {"no keys", AnimationCurve(), 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The row's label is printed on failure, since the loop shares one assertion.
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.what;
    }
}

TEST(AnimationCurveTest, ReadAsConstantWhateverItsMode) {
    const AnimationCurve curve = AnimationCurve::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_NEAR(curve.Evaluate(0.75f), 0.25f, 1e-6f);
    // The mode passed in overrides the curve's own for this call: at 0.75 the first key's value 1
    // still holds, where linear gives 0.25.
    EXPECT_EQ(curve.Evaluate(0.75f, AnimationCurve::Interpolation::Constant), 1.0f);
}

}  // namespace
