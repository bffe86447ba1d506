#pragma once

#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/math/Rect.h"

class OverlaysBatch;

// A named frame animation of the overlay toolkit: the batch whose image holds the frames and the frames'
// texture rectangles in playing order. A plain value.
namespace XOL::UI {

struct UIAnimation {
    std::string name;
    engine::Handle<OverlaysBatch> batch;
    std::vector<engine::Rect> frames;
};

}  // namespace XOL::UI
