/*
 * Tests the pictures the generator paints (solid, gradient, rounded panel) by reading single
 * pixels back from the finished textures. Pixels are addressed with y counted upwards from the
 * bottom row, so a vertical gradient has its first colour at y = 0. Sizes the generator refuses
 * come back as null, which is why the tests assert on the pointer before reading pixels.
 */
#include "engine/render/TextureGenerator.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Channels are stored as bytes, so a colour read back may differ from the requested one by
// rounding; the default tolerance is one byte step.
void ExpectColor(Color actual, Color expected, float eps = 1.0f / 255.0f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

TEST(TextureGeneratorTest, SolidFillsEveryPixelAndCountsRowsFromTheBottom) {
    const auto t = TextureGenerator::Solid(3, 2, Color::FromBytes(10, 20, 30, 40), "flat");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "flat");
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) ExpectColor(t->GetPixel(x, y), Color::FromBytes(10, 20, 30, 40));
    }
    ExpectColor(t->GetPixel(3, 0), Color::Clear());  // outside
    // The image keeps rows top first: texture row 0 is the image's last row.
    const auto g = TextureGenerator::Gradient(1, 2, Color::Black(), Color::White());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetImage().Pixels()[0], 255);  // image row 0 = top = white
    ExpectColor(g->GetPixel(0, 0), Color::Black());
}

TEST(TextureGeneratorTest, GradientsHitBothEndColoursExactly) {
    const Color from = Color::FromBytes(255, 0, 0);
    // The end colour has alpha 0, so the checks also show that alpha is blended along with the
    // colour channels.
    const Color to = Color::FromBytes(0, 0, 255, 0);
    const auto v = TextureGenerator::Gradient(4, 5, from, to, GradientDirection::Vertical);
    ASSERT_NE(v, nullptr);
    for (int x = 0; x < 4; ++x) {
        ExpectColor(v->GetPixel(x, 0), from);
        ExpectColor(v->GetPixel(x, 4), to);
        // Row 2 of 5 lies at 2 / 4 = 0.5. Halfway between 255 and 0 is 127.5, which no byte can
        // hold, so the tolerance is half a step wider.
        ExpectColor(v->GetPixel(x, 2), Color::Lerp(from, to, 0.5f), 0.5f / 255.0f + 1.0f / 255.0f);
    }
    const auto h = TextureGenerator::Gradient(5, 1, from, to, GradientDirection::Horizontal);
    ASSERT_NE(h, nullptr);
    ExpectColor(h->GetPixel(0, 0), from);
    ExpectColor(h->GetPixel(4, 0), to);
    // A single row cannot spread a vertical gradient: it takes the first colour, never a division by zero.
    const auto flat = TextureGenerator::Gradient(2, 1, from, to, GradientDirection::Vertical);
    ASSERT_NE(flat, nullptr);
    ExpectColor(flat->GetPixel(1, 0), from);
}

TEST(TextureGeneratorTest, RoundedPanelHasClearCornersAFrameAndAFilledCentre) {
    const Color fill = Color::FromBytes(40, 80, 160);
    const Color frame = Color::White();
    const auto p = TextureGenerator::RoundedPanel(64, 32, 12, 3, fill, frame);
    ASSERT_NE(p, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 31}, std::pair{63, 31}}) {
        EXPECT_EQ(p->GetPixel(x, y).a, 0.0f) << x << "," << y;
    }
    ExpectColor(p->GetPixel(32, 16), fill);
    // The middle of each side lies clear of the rounded corners, so the frame reaches the
    // outermost pixel there. x = 2 is the last column of the three-pixel frame.
    for (const auto& [x, y] : {std::pair{0, 16}, std::pair{63, 16}, std::pair{32, 0}, std::pair{32, 31}, std::pair{2, 16}}) {
        ExpectColor(p->GetPixel(x, y), frame);
    }
    ExpectColor(p->GetPixel(3, 16), fill);  // just inside the three-pixel frame
    // Without a frame the edge is the fill; a radius beyond half the height is limited to it.
    const auto plain = TextureGenerator::RoundedPanel(20, 10, 50, 0, fill, frame);
    ASSERT_NE(plain, nullptr);
    // Radius 50 on a height of 10 becomes 5, so the corners take up x 0 to 5 and 15 to 20, and
    // column 10 is on the straight part of the edge.
    ExpectColor(plain->GetPixel(10, 0), fill);
    ExpectColor(plain->GetPixel(10, 9), fill);
    EXPECT_EQ(plain->GetPixel(0, 0).a, 0.0f);
}

TEST(TextureGeneratorTest, SizesOutsideTheLimitsAreRefused) {
    LogCapture log;
    // Zero, negative and one above the largest side are each refused with a null result and one
    // warning, which adds up to the three counted below.
    EXPECT_EQ(TextureGenerator::Solid(0, 4, Color::White()), nullptr);
    EXPECT_EQ(TextureGenerator::Gradient(4, -1, Color::White(), Color::Black()), nullptr);
    EXPECT_EQ(TextureGenerator::RoundedPanel(Image::kMaxSide + 1, 4, 1, 1, Color::White(), Color::Black()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

}  // namespace
}  // namespace engine
