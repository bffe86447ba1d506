#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the level-up popup ("RankFeedbackPopup") and the rank popup ("RankBarPopup" with its rank strip) in
// the theme's look, under a parent of the screens.
class LevelUpScreens {
public:
    LevelUpScreens() = delete;

    static engine::Object& BuildLevelUpPopup(engine::World& world, engine::Object& parent);
};
