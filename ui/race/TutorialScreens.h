#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the tutorial's step popup ("TutorialPopup", with "content/popupTitle" and
// "content/popupTextField") in the theme's look: a panel in the upper part of the screen, so the road and the
// object the step is about stay in view below it.
class TutorialScreens {
public:
    TutorialScreens() = delete;

    static engine::Object& BuildTutorialPopup(engine::World& world, engine::Object& parent);
};
