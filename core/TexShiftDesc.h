#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/math/Vector2.h"

// One material whose main texture the texture-shift manager scrolls: by `shift` every `dt` seconds of game
// time, smoothly or in steps. The material is shared with the renderers that show it.
struct TexShiftDesc {
    std::shared_ptr<engine::Material> material;
    float dt = 1.0f;                     // the period, seconds of game time
    engine::Vector2 shift{1.0f, 0.0f};  // offset added per period
    bool smooth = true;                  // false: the offset jumps once per period
};
