#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Image.h"

// A picture that materials and sprites draw with: RGBA8 pixels (an Image) plus how to sample them.
// Texture coordinates and pixel positions start at the lower-left corner, as sprite rectangles do; the
// Image keeps its rows top first. Textures are shared by the materials and sprites that use them
// (std::shared_ptr); the id and revision tell the drawing backend when to upload again. A texture may be
// painted on first use: its size is known at once, its pixels are made the first time they are read.
namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture {
public:
    using Painter = std::function<Image()>;

    explicit Texture(Image image, std::string name = {});
    /// Painted by `paint` (a picture `width` x `height`) the first time its pixels are read; main thread only.
    Texture(int width, int height, Painter paint, std::string name = {});
    /// A copy is a different texture to the backend: it gets an id of its own.
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    [[nodiscard]] int Width() const { return painter ? paintedWidth : image.Width(); }
    [[nodiscard]] int Height() const { return painter ? paintedHeight : image.Height(); }
    [[nodiscard]] const Image& GetImage() const;
    /// False while a texture painted on first use has not been read yet.
    [[nodiscard]] bool IsPainted() const { return !painter; }
    /// Replaces every pixel (and maybe the size).
    void SetImage(Image value);

    /// Pixel (x, y) counted from the lower-left corner; clear black outside the texture.
    [[nodiscard]] Color GetPixel(int x, int y) const;

    [[nodiscard]] FilterMode Filter() const { return filter; }
    void SetFilter(FilterMode value);
    [[nodiscard]] TextureWrapMode Wrap() const { return wrap; }
    void SetWrap(TextureWrapMode value);

    [[nodiscard]] std::uint64_t Id() const { return id; }
    [[nodiscard]] std::uint64_t Revision() const { return revision; }

private:
    void Paint() const;

    mutable Image image;
    mutable Painter painter;  // empty once painted
    int paintedWidth = 0;
    int paintedHeight = 0;
    std::string name;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    std::uint64_t id;
    std::uint64_t revision = 1;
};

}  // namespace engine
