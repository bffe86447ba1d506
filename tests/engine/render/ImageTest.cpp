/*
 * Checks that images survive encoding to PNG and decoding back, and that unusable sizes or bytes
 * yield an empty image. Gradient builds a picture whose bytes vary, alpha included, and SamePixels
 * compares size and contents, so a lost channel or shifted row shows up. Two tests take that
 * picture through memory and through a file on disk. The other two feed tables of bad sizes and
 * bad bytes, each with a nearby good case that must still succeed.
 */
#include "engine/render/Image.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The xor with i / 8 breaks up the plain multiples of 53: byte 8 is 424 ^ 1 = 425, stored as 169.
// Every fourth byte is alpha and varies too, so an encoder that forced it to opaque would be
// noticed.
engine::Image Gradient(int width, int height) {
    engine::Image image(width, height);
    auto pixels = image.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 53) ^ (i >> 3));
    }
    return image;
}

// The four-iterator form of std::equal also compares lengths, so buffers of different length give
// false instead of a read past the end.
bool SamePixels(const engine::Image& a, const engine::Image& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(), b.Pixels().end());
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    const engine::Image original = Gradient(17, 5);  // odd width: rows are not a multiple of 8 bytes
    const std::vector<std::uint8_t> png = original.EncodePng();
    // A PNG opens with an 8-byte signature whose second byte is 'P'. The size is asserted first so
    // that indexing png[1] cannot run off an empty result.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    const engine::ImageDecodeResult decoded = engine::Image::Decode(png);
    EXPECT_EQ(decoded.error, "");
    EXPECT_TRUE(SamePixels(decoded.image, original));
}

TEST(ImageTest, SavePngWritesAFileThatReadsBack) {
    // The random suffix keeps runs on one machine from sharing a folder, which the last step
    // deletes.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("korvane-image-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const engine::Image original = Gradient(4, 3);

    ASSERT_TRUE(original.SavePng(folder / "shot.png"));
    std::ifstream in(folder / "shot.png", std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(SamePixels(engine::Image::Decode(bytes).image, original));

    // Capture starts after the successful save, so the two warnings counted below belong to the
    // two refusals: a parent folder that does not exist, and an image without pixels.
    engine::LogCapture log;
    EXPECT_FALSE(original.SavePng(folder / "missing" / "shot.png"));
    EXPECT_FALSE(engine::Image().SavePng(folder / "empty.png"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    std::filesystem::remove_all(folder);
}

TEST(ImageTest, SizesOutOfRangeGiveAnEmptyImage) {
    struct Case {
        int width;
        int height;
        std::size_t bytes;
    };
    // The third case passes exactly the bytes its size needs, so only the side limit can refuse
    // it. The last has a valid size but 15 bytes where 2 x 2 x 4 = 16 are needed.
    const std::vector<Case> cases = {
        {0, 4, 0},
        {4, -1, 0},
        {engine::Image::kMaxSide + 1, 1, 4u * (engine::Image::kMaxSide + 1)},
        {2, 2, 15},  // pixels that do not match the size
    };
    for (const Case& c : cases) {
        // Only the 2 x 2 case has a usable size: built from the size alone it must hold an image,
        // while built with 15 bytes it must not.
        const bool sizeValid = c.width == 2;
        EXPECT_EQ(engine::Image(c.width, c.height).IsEmpty(), !sizeValid) << c.width << "x" << c.height;
        const engine::Image given(c.width, c.height, std::vector<std::uint8_t>(c.bytes, 1));
        EXPECT_TRUE(given.IsEmpty()) << c.width << "x" << c.height;
        EXPECT_EQ(given.Width(), 0);
        EXPECT_TRUE(given.EncodePng().empty());
    }
    EXPECT_EQ(engine::Image(2, 2, std::vector<std::uint8_t>(16, 7)).Width(), 2);
}

TEST(ImageTest, DecodeRejectsWhatIsNotAUsablePicture) {
    const std::vector<std::uint8_t> png = Gradient(40, 2).EncodePng();
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    std::vector<std::uint8_t> badData = png;
    // The signature and IHDR chunk fill the first 33 bytes and the IEND chunk the last 12, so the
    // fill leaves both ends readable and the failure has to come from what lies between.
    std::fill(badData.begin() + 40, badData.end() - 12, 0xAB);  // header intact, compressed data destroyed
    const std::string text = "<html>not found</html>";
    // A tiny BMP: a format the decoder knows in general but servers do not send us.
    const std::vector<std::uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                           1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int maxSide;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 4096},
        {"text", {text.begin(), text.end()}, 4096},
        {"truncated", truncated, 4096},
        {"bad data", badData, 4096},
        {"bmp", bmp, 4096},
        {"side over the limit", png, 39},
    };
    for (const Case& c : cases) {
        const engine::ImageDecodeResult result = engine::Image::Decode(c.bytes, c.maxSide);
        EXPECT_NE(result.error, "") << c.name;
        EXPECT_TRUE(result.image.IsEmpty()) << c.name;
    }
    // The limit is inclusive: the same 40-pixel-wide picture refused at 39 is accepted at 40.
    EXPECT_EQ(engine::Image::Decode(png, 40).error, "");
}

}  // namespace
