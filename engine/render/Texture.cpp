#include "engine/render/Texture.h"

#include <cstddef>
#include <utility>

namespace engine {
namespace {

std::uint64_t NextTextureId() {
    static std::uint64_t next = 1;  // main thread only
    return next++;
}

}  // namespace

Texture::Texture(Image picture, std::string textureName)
    : image(std::move(picture)), name(std::move(textureName)), id(NextTextureId()) {}

Texture::Texture(const Texture& other)
    : image(other.image), name(other.name), filter(other.filter), wrap(other.wrap), id(NextTextureId()) {}

void Texture::SetImage(Image value) {
    image = std::move(value);
    ++revision;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return Color::Clear();
    }
    const std::size_t row = static_cast<std::size_t>(Height() - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)) * 4u;
    const auto p = image.Pixels();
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
