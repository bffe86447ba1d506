/*
 * Keeps a render target in memory and draws on it through ImageUtils. Clear writes the bytes
 * directly, while Blit and Finalize make the target the active one, do their work and then restore
 * the one that was active before. A null target marks both a failed construction and a disposed
 * image, and the methods that need pixels test for it.
 */
#include "core/Image.h"

#include "core/ImageUtils.h"

#include "engine/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace XOL::Core {

Image::Image(int width, int height) {
    auto target = std::make_shared<engine::Image>(width, height);
    // Returning here leaves `rt` null and the rectangle at its default, the same state Dispose
    // leaves.
    if (target->IsEmpty()) {
        engine::Log::Warning("Image", "a render target must be 1 to 16384 pixels a side; none made");
        return;
    }
    rt = std::move(target);
    screenRect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
}

void Image::Clear(engine::Color color) {
    if (rt == nullptr) {
        return;
    }
    const auto p = rt->Pixels();
    const engine::Color c = color;
    // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, hence 128.
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(v <= 0.0f ? 0 : (v >= 1.0f ? 255 : static_cast<int>(v * 255.0f + 0.5f)));
    };
    const std::uint8_t rgba[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Pixels are four bytes in the order r, g, b, a, so the index modulo 4 picks the channel.
        p[i] = rgba[i % 4u];
    }
}

void Image::Blit(const BlitOp& op) { Blit(std::span<const BlitOp>(&op, 1)); }

void Image::Blit(std::span<const BlitOp> ops) {
    if (rt == nullptr) {
        engine::Log::Warning("Image", "blit into a disposed image; nothing drawn");
        return;
    }
    // The earlier target is kept and put back below, so a blit made while another image is being
    // rendered does not redirect that rendering.
    const auto previous = ImageUtils::BeginRenderOn(rt);
    for (const BlitOp& op : ops) {
        ImageUtils::Blit(op);
    }
    ImageUtils::EndRender(previous);
}

void Image::ClearAndBlit(engine::Color color, std::span<const BlitOp> ops) {
    Clear(color);
    Blit(ops);
}

std::shared_ptr<engine::Texture> Image::Finalize() const {
    if (rt == nullptr) {
        engine::Log::Warning("Image", "a disposed image has nothing to read back");
        return nullptr;
    }
    auto texture = CreateTexture(rt->Width(), rt->Height());
    const auto previous = ImageUtils::BeginRenderOn(rt);
    // The whole target is copied, so later blits do not change the texture returned.
    ImageUtils::ReadPixels(*texture, screenRect);
    ImageUtils::EndRender(previous);
    return texture;
}

void Image::Dispose() {
    // Drops only this object's share; whoever copied `rt` keeps the pixels alive.
    rt.reset();
    screenRect = {};
}

std::shared_ptr<engine::Texture> Image::CreateTexture(int width, int height) {
    engine::Image pixels(width, height);
    if (pixels.IsEmpty()) {
        engine::Log::Warning("Image", "a texture must be 1 to 16384 pixels a side; none made");
        return nullptr;
    }
    return std::make_shared<engine::Texture>(std::move(pixels));
}

}  // namespace XOL::Core
