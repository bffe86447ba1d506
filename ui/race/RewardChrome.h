#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the shared chrome the reward fly-ins aim at, under the screen root's object, with the names the
// fly-ins and the root look for: the currency bar ("CurrencyBar" with its fuel, coins and diamonds items)
// at the top right and the level bar ("TopLeftObjects/LevelBar", a UILevelBar) at the top left, both kept
// to their screen edges and hidden until a page shows them; the fly-ins themselves (UIExpAnimation) on the
// root. The menus later take these elements over as they are.
class RewardChrome {
public:
    RewardChrome() = delete;

    /// Drawn over the popups (their dim included), so a reward is seen arriving at its counter; the popups'
    /// backdrops still take the touches.
    static constexpr int kLayer = 700;

    /// Build inside a scene build or under an inactive parent, like every screen.
    static void Build(engine::World& world, engine::Object& root);
};
