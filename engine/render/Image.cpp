/*
 * Turns PNG or JPEG bytes into RGBA8 pixels and pixels back into PNG bytes, with the stb libraries
 * working in memory. The constructors set up one invariant: either both sides are in range and the
 * buffer holds exactly width x height x 4 bytes, or the image is 0 x 0 without pixels. Decode
 * builds its result through the second constructor, and SavePng writes what EncodePng returns.
 */
#include "engine/render/Image.h"

#include "engine/platform/Log.h"

#include <climits>
#include <cstddef>
#include <fstream>
#include <memory>
#include <new>
#include <utility>

// Only the formats servers send us: every other decoder of the library is code we would parse untrusted
// bytes with for nothing.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The decoder's own limit, equal to Image::kMaxSide; raising one alone leaves the other in force.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

// The writer's C-style "= {0}" initialisers trip a warning that C++ raises and C does not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

bool SideInRange(int side) { return side >= 1 && side <= Image::kMaxSide; }

// Callers check the sides first, as a negative one would become a huge size_t. The largest image,
// 16384 x 16384, takes 1073741824 bytes.
std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

struct PngSink {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

// Called from inside the encoder: an exception must not unwind through it, or its buffers leak.
void AppendBytes(void* context, void* data, int size) {
    auto* sink = static_cast<PngSink*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // After a failed append the later pieces are dropped, since a PNG with a gap is useless.
    if (size <= 0 || sink->failed) {
        return;
    }
    try {
        sink->bytes.insert(sink->bytes.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        sink->failed = true;
    }
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

Image::Image(int width, int height) {
    if (SideInRange(width) && SideInRange(height)) {
        this->width = width;
        this->height = height;
        pixels.assign(ByteCount(width, height), 0);
    }
}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba) {
    if (SideInRange(width) && SideInRange(height) && rgba.size() == ByteCount(width, height)) {
        this->width = width;
        this->height = height;
        pixels = std::move(rgba);
    }
}

ImageDecodeResult Image::Decode(std::span<const std::uint8_t> bytes, int maxSide) {
    ImageDecodeResult result;
    if (bytes.empty()) {
        result.error = "image: no data";
        return result;
    }
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        result.error = "image: too many bytes";
        return result;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // The header alone tells the size, so a huge picture is refused before its pixels are allocated.
    if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0) {
        result.error = std::string("image: ") + stbi_failure_reason();
        return result;
    }
    // A caller can lower the limit but not lift it above kMaxSide: 4096 stays, 20000 becomes
    // 16384. With 0 or less no picture passes.
    const int limit = maxSide < kMaxSide ? maxSide : kMaxSide;
    if (w < 1 || h < 1 || w > limit || h > limit) {
        result.error = "image: " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                       std::to_string(limit) + "x" + std::to_string(limit);
        return result;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    std::unique_ptr<stbi_uc, StbFree> decoded(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4));
    if (decoded == nullptr) {
        result.error = std::string("image: ") + stbi_failure_reason();
        return result;
    }
    try {
        std::vector<std::uint8_t> rgba(decoded.get(), decoded.get() + ByteCount(w, h));
        result.image = Image(w, h, std::move(rgba));
    } catch (const std::bad_alloc&) {
        result.error = "image: out of memory";
    }
    return result;
}

std::vector<std::uint8_t> Image::EncodePng() const {
    PngSink sink;
    if (IsEmpty()) {
        return {};
    }
    // The encoder cannot see a failed append, so its success alone does not prove the bytes
    // complete.
    if (stbi_write_png_to_func(AppendBytes, &sink, width, height, 4, pixels.data(), width * 4) == 0 ||
        sink.failed) {
        return {};
    }
    // The bytes are a member of a local, so without the move they would be copied.
    return std::move(sink.bytes);
}

bool Image::SavePng(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> png = EncodePng();
    if (png.empty()) {
        Log::Warning("Image", "cannot encode " + path.string() + " as PNG: the image is empty");
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing first brings buffered write errors into the test below, which also catches a failed
    // open.
    file.flush();
    if (!file) {
        Log::Warning("Image", "cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace engine
