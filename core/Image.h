#pragma once

#include "core/BlitOp.h"

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

#include <memory>
#include <span>

// An off-screen picture composed from blits of textures (cleared, drawn in order, then read back into a
// readable texture). The render target is an RGBA8 image in memory that this object owns until Dispose.
namespace XOL::Core {

class Image {
public:
    /// A transparent black target; sides outside 1..engine::Image::kMaxSide give none (logged).
    Image(int width, int height);

    std::shared_ptr<engine::Image> rt;  // null once disposed
    engine::Rect screenRect;            // the whole target, in pixels

    /// Every pixel of the target becomes `color`.
    void Clear(engine::Color color);
    void Blit(const BlitOp& op);
    void Blit(std::span<const BlitOp> ops);
    void ClearAndBlit(engine::Color color, std::span<const BlitOp> ops);
    /// A readable texture of the target as drawn; null without target.
    [[nodiscard]] std::shared_ptr<engine::Texture> Finalize() const;
    /// Lets the target go.
    void Dispose();

    /// A new readable texture of that size (transparent black); null for sides out of range.
    [[nodiscard]] static std::shared_ptr<engine::Texture> CreateTexture(int width, int height);
};

}  // namespace XOL::Core
