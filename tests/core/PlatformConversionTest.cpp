/*
 * Checks colour interpolation, with its factor limited to 0 to 1, and the conversion between
 * centre-and-extents boxes and min/max boxes.
 */
#include <gtest/gtest.h>

#include "core/ColorLerp.h"
#include "core/XOLBounds.h"

namespace {

TEST(ColorLerp, ClampsAndInterpolatesEveryChannel) {
    const XOL::Math::ColorLerp lerp;
    const engine::Color a{0.0f, 0.2f, 1.0f, 0.0f};
    const engine::Color b{1.0f, 0.4f, 0.0f, 1.0f};
    const engine::Color mid = lerp.Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.3f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_EQ(lerp.Lerp(a, b, 2.0f), b);
    EXPECT_EQ(lerp.Lerp(a, b, -1.0f), a);
}

TEST(XOLBounds, ConvertsToAndFromThePlatformBoxByCentreAndExtents) {
    // Centre (1, 2, 3) with extents (0.5, 1, 2) gives z from 3 - 2 = 1 to 3 + 2 = 5, and
    // converting back must restore the same box.
    const engine::Bounds box{{1.0f, 2.0f, 3.0f}, {0.5f, 1.0f, 2.0f}};
    const XOL::Math::XOLBounds b = XOL::Math::XOLBounds::FromEngine(box);
    EXPECT_EQ(b.min, XOL::Math::XOLVector3(0.5f, 1.0f, 1.0f));
    EXPECT_EQ(b.max, XOL::Math::XOLVector3(1.5f, 3.0f, 5.0f));
    EXPECT_EQ(b.ToEngine(), box);
}

}  // namespace
