#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

// A picture with named cuts (sprite rectangles) for the overlay toolkit. A data holder only: nothing in the
// program fills or reads it; batches carry their own named rectangles.
class UIAtlas final : public engine::Component {
public:
    struct CutData {
        std::string name;
        engine::Rect rect;
    };

    UIAtlas() = default;
    UIAtlas(const UIAtlas&) = default;

    std::shared_ptr<const engine::Texture> atlas;
    int capacity = 0;
    std::vector<CutData> cuts;
};
