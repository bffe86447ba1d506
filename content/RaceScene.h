#pragma once

namespace engine {
class Object;
class World;
}

// The race's part of the main scene: under the kept level root, the race controller's object
// ("GameplayManagers") and the player's car ("Player", a copy of the first garage car) under it, the race
// core, the sound components on "Sounds" and the chase camera's rig on the main camera. Also the race's
// screens: the start, in-race and results pages and the continue offer under the UI manager.
namespace content {

class RaceScene {
public:
    /// In the main scene, under its level root, before the screens.
    static void Build(engine::World& world, engine::Object& level);
    /// In the main scene, after the screens' manager and root exist.
    static void BuildScreens(engine::World& world);
};

}  // namespace content
