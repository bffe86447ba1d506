#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

class UIRoot;

// The scene content behind the pages outside the race, under the screen root: "OffgameBG" with the central
// backdrop "BgCentral" (its tilted holder "bg" of the pieces "Center", "Up" and "Down"), the start page's
// glow "BGStartPage" and the top and bottom borders "BGup" and "BgDown", all hidden until a page shows them.
class OffgameBackground {
public:
    OffgameBackground() = delete;

    /// Builds the objects under the root, showing Europe's pieces placed edge to edge.
    static engine::Object& Build(engine::World& world, engine::Object& root);
    /// Hands the root every location's pieces, for its background switch.
    static void FillSprites(UIRoot& root);
};
