#pragma once

#include "engine/render/Image.h"
#include "engine/render/DrawList.h"

// The drawing half of the render device: takes a frame's draw list and puts it on a screen. The window
// owns the OpenGL one; without a window there is none, and the device only keeps its state.
namespace engine::render {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the frame into the back buffer (shown when the window presents).
    virtual void Draw(const FrameDrawList& frame) = 0;
    /// The back buffer as drawn so far, rows top first, opaque; empty when it cannot be read.
    virtual Image ReadPixels() = 0;
};

}  // namespace engine::render
