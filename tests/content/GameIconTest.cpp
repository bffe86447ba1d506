#include "content/GameIcon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <set>

namespace {

std::uint8_t Alpha(const engine::Image& image, int x, int y) {
    return image.Pixels()[(static_cast<std::size_t>(y) * image.Width() + x) * 4 + 3];
}

// Every size the desktop asks for is a whole picture: a rounded square, clear at its corners, opaque inside,
// and a picture rather than a block of one colour.
TEST(GameIconTest, EverySizeIsARoundedOpaquePicture) {
    for (const int size : content::GameIcon::kThemeSizes) {
        SCOPED_TRACE(size);
        const engine::Image icon = content::GameIcon::Draw(size);
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        const int last = size - 1;
        const std::array<std::pair<int, int>, 4> corners{{{0, 0}, {last, 0}, {0, last}, {last, last}}};
        for (const auto& [x, y] : corners) {
            EXPECT_EQ(Alpha(icon, x, y), 0) << x << "," << y;
        }
        EXPECT_EQ(Alpha(icon, size / 2, size / 2), 255);
        EXPECT_EQ(Alpha(icon, size / 2, size / 8), 255);
        std::set<std::uint32_t> colours;
        const auto pixels = icon.Pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        }
        EXPECT_GT(colours.size(), size >= 48 ? 40u : 8u);
    }
}

TEST(GameIconTest, ASizeOutOfRangeGivesNoImage) {
    for (const int size : {0, -1, 1025}) {
        EXPECT_TRUE(content::GameIcon::Draw(size).IsEmpty()) << size;
    }
}

}  // namespace
