#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Every pixel opaque red (r = 255) or, with `blue`, opaque blue.
Image Filled(int width, int height, bool blue = false) {
    Image image(width, height);
    auto p = image.Pixels();
    for (std::size_t i = 0; i < p.size(); i += 4) {
        p[i] = blue ? 0 : 255;
        p[i + 1] = 0;
        p[i + 2] = blue ? 255 : 0;
        p[i + 3] = 255;
    }
    return image;
}

// A texture painted on first use has its size at once (sprites are cut from it before it is painted) and
// is painted once, by the first read of its pixels.
TEST(Texture, PaintedOnFirstUseKnowsItsSizeAndPaintsOnce) {
    int paints = 0;
    Texture texture(8, 4, [&paints] {
        ++paints;
        return Filled(8, 4);
    }, "lazy");
    EXPECT_EQ(texture.Width(), 8);
    EXPECT_EQ(texture.Height(), 4);
    EXPECT_FALSE(texture.IsPainted());
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(texture.GetPixel(3, 2), Color::Red());
    EXPECT_EQ(texture.GetImage().Width(), 8);
    EXPECT_TRUE(texture.IsPainted());
    EXPECT_EQ(paints, 1);
    const Texture copy(texture);
    EXPECT_EQ(copy.GetPixel(7, 3), Color::Red());
    EXPECT_NE(copy.Id(), texture.Id());
    EXPECT_EQ(paints, 1);
}

TEST(Texture, APainterOfTheWrongSizeLeavesTheMadeSizeClear) {
    const LogCapture log;
    Texture texture(4, 4, [] { return Filled(2, 2); }, "wrong");
    EXPECT_EQ(texture.GetImage().Width(), 4);
    EXPECT_EQ(texture.GetPixel(1, 1), Color::Clear());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"wrong\" was painted at another size"));
}

TEST(Texture, SetImageReplacesAPictureNotPaintedYet) {
    int paints = 0;
    Texture texture(4, 4, [&paints] {
        ++paints;
        return Filled(4, 4);
    });
    texture.SetImage(Filled(2, 2, true));
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.GetPixel(0, 0), Color::Blue());
    EXPECT_EQ(paints, 0);
}

}  // namespace
}  // namespace engine
