#pragma once

#include "engine/math/Vector2.h"

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the rank strip (a sideways scroller of levels with its element templates) and the rank popup
// ("RankBarPopup") that the level bar opens, in the theme's look.
class RankScreens {
public:
    RankScreens() = delete;

    static constexpr float kSegmentPx = 150.0f;  // one level's width in design pixels

    /// A strip `sizePx` wide and high whose left end is at `leftPx` of the parent, drawn on `layer` and
    /// touched from `inputLayer` up.
    static engine::Object& BuildRankStrip(engine::World& world, engine::Object& parent, engine::Vector2 leftPx,
                                          engine::Vector2 sizePx, int layer, int inputLayer);
    static engine::Object& BuildRankPopup(engine::World& world, engine::Object& parent);
};
