#pragma once

namespace engine {
class World;
}

// The screens of the main scene: the UI manager (kept across loads, 100 pixels per unit, which the authored
// screen coordinates assume), the screen root with the transitions under it, and the popups that the
// game's lower layers already open.
namespace content {

class MainSceneScreens {
public:
    static void Build(engine::World& world);
};

}  // namespace content
