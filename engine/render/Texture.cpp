/*
 * Holds pixels that are either given at once or made by a painter on the first read. Until then
 * the size comes from the declared width and height, so asking for it does not trigger painting.
 * Paint runs the painter once and enforces that size; SetImage and changes to the sampling
 * settings raise the revision.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

std::uint64_t NextTextureId() {
    static std::uint64_t next = 1;  // main thread only
    return next++;
}

}  // namespace

Texture::Texture(Image picture, std::string textureName)
    : image(std::move(picture)), name(std::move(textureName)), id(NextTextureId()) {}

Texture::Texture(int width, int height, Painter paint, std::string textureName)
    : painter(std::move(paint)), paintedWidth(std::max(0, width)), paintedHeight(std::max(0, height)),
      name(std::move(textureName)), id(NextTextureId()) {
    // With no painter there is nothing to wait for, so the image is made now at the declared size.
    if (!painter) {
        image = Image(paintedWidth, paintedHeight);
    }
}

// GetImage paints the source first if needed, so the copy holds finished pixels and needs no
// painter. Its revision starts again at 1 under the new id.
Texture::Texture(const Texture& other)
    : image(other.GetImage()), name(other.name), filter(other.filter), wrap(other.wrap), id(NextTextureId()) {}

const Image& Texture::GetImage() const {
    Paint();
    return image;
}

void Texture::Paint() const {
    if (!painter) {
        return;
    }
    // The painter is taken out before it runs, so a read of this texture from inside it does not
    // start painting again.
    const Painter paint = std::move(painter);
    painter = nullptr;
    image = paint();
    if (image.Width() != paintedWidth || image.Height() != paintedHeight) {
        // The size the sprites were cut to stands: a painter that got it wrong draws clear pixels.
        Log::Warning("Texture", "\"" + name + "\" was painted at another size than it was made with");
        image = Image(paintedWidth, paintedHeight);
    }
}

void Texture::SetImage(Image value) {
    // Dropping a pending painter keeps a later read from painting over the new image.
    painter = nullptr;
    image = std::move(value);
    ++revision;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return Color::Clear();
    }
    // Rows are stored top first: in an 8 x 4 image, pixel (2, 0) is in row 3 and starts at byte (3
    // * 8 + 2) * 4 = 104. Painting keeps the declared size, so the offset still fits after
    // GetImage.
    const std::size_t row = static_cast<std::size_t>(Height() - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)) * 4u;
    const auto p = GetImage().Pixels();
    return Color::FromBytes(p[at], p[at + 1], p[at + 2], p[at + 3]);
}

void Texture::SetFilter(FilterMode value) {
    if (filter != value) {
        filter = value;
        ++revision;
    }
}

void Texture::SetWrap(TextureWrapMode value) {
    if (wrap != value) {
        wrap = value;
        ++revision;
    }
}

}  // namespace engine
