#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the start page's parts with the look kit under the page object: for now only the Play button in
// the bottom right corner ("AnchorBottomRight/PlayButton"), kept at the same distance from the window's right
// edge whatever the window's shape, and wired to the page's Play.
class StartPageScreens {
public:
    StartPageScreens() = delete;

    static void Build(engine::World& world, engine::Object& page);
};
