#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the menus' share of the chrome under the screen root's object, with the names the root, the
// transitions and the back key look for: the home button "TopLeftObjects/btHome" beside the level bar, the
// bottom "ButtonsBar" with its page buttons, the garage's "ArrowsButtons" at the screen's sides and the page
// dots "PagesMarks". All hidden until a page shows them; the bar, the arrows and the dots shrink to fit a
// narrow (portrait) window.
class MenuChrome {
public:
    MenuChrome() = delete;

    /// After the reward chrome (the top-left group and its level bar), before the root's component.
    static void Build(engine::World& world, engine::Object& root);
};
