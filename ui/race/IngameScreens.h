#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the in-race display ("IngamePage", a UIIngamePage, with its opponent display "Ranks"), the pause
// popup ("PausePopup", a UIPausePopup) and the continue offer ("SaveMePopup") in the theme's look, with the part names their components look for, under a parent of the
// screens. Build inside a scene build or under an inactive parent, like every screen.
class IngameScreens {
public:
    IngameScreens() = delete;

    static engine::Object& BuildIngamePage(engine::World& world, engine::Object& parent);
    static engine::Object& BuildPausePopup(engine::World& world, engine::Object& parent);
    /// The run's text flyer template ("SimpleFlyer": go, checkpoint, time-out), under the UI manager's object.
    static void BuildRunFlyer(engine::World& world, engine::Object& manager);
    /// The continue offer ("SaveMePopup", a UISaveMePopup) with its item template.
    static engine::Object& BuildSaveMePopup(engine::World& world, engine::Object& parent);
};
