#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// A picture in memory: width x height pixels of RGBA8, rows top to bottom. Downloaded textures decode into
// it and screenshots encode from it. A plain value: copy or move it freely.
namespace engine {

struct ImageDecodeResult;

class Image {
public:
    /// Largest side any image may have; larger sizes give an empty image.
    static constexpr int kMaxSide = 16384;

    Image() = default;
    /// Transparent black pixels; empty when a side is not in 1..kMaxSide.
    Image(int width, int height);
    /// Takes the pixels as they are; empty when a side is out of range or the size is not width x height x 4.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    /// PNG or JPEG bytes from outside; anything else, or a side above maxSide, is an error, never a crash.
    static ImageDecodeResult Decode(std::span<const std::uint8_t> bytes, int maxSide = 4096);

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    [[nodiscard]] bool IsEmpty() const { return pixels.empty(); }
    /// Row-major RGBA8, 4 x Width() bytes per row.
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const { return pixels; }
    [[nodiscard]] std::span<std::uint8_t> Pixels() { return pixels; }

    /// The PNG file's bytes; empty for an empty image or when encoding fails.
    [[nodiscard]] std::vector<std::uint8_t> EncodePng() const;
    /// Writes the PNG file (created or replaced); false, with a log line, when it cannot.
    bool SavePng(const std::filesystem::path& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Outcome of Image::Decode: error is empty on success, and the image is empty whenever error is set.
struct ImageDecodeResult {
    Image image;
    std::string error;
};

}  // namespace engine
