#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the results page ("RewardPage": the run's distance and coins, the missions panel, the rank strip),
// the skip-mission popup ("SkipMissionPopup") and the reward bar under the screen root ("RewarBottomBar",
// play and the prize wheel) in the theme's look.
class ResultsScreens {
public:
    ResultsScreens() = delete;

    /// The missions panel with its reward icons, stamp and special-mission diamond, under `parent`.
    static engine::Object& BuildMissionsPanel(engine::World& world, engine::Object& parent, float yPx, int layer);
    static engine::Object& BuildRewardPage(engine::World& world, engine::Object& parent);
    static engine::Object& BuildSkipMissionPopup(engine::World& world, engine::Object& parent);
    static engine::Object& BuildRewardBar(engine::World& world, engine::Object& root);
};
