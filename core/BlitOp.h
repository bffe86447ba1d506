#pragma once

#include "core/BlitOpType.h"

#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

#include <memory>

namespace XOL::Core {

// One drawing step of the image compositor: a rectangle of a texture drawn into a rectangle of the target,
// both in pixels from the lower-left corner, combined as `type` says.
struct BlitOp {
    BlitOpType type = BlitOpType::Copy;
    std::shared_ptr<const engine::Texture> source;
    engine::Rect sourceRect;
    engine::Rect destRect;
};

}  // namespace XOL::Core
