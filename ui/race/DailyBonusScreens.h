#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the daily bonus calendar ("DailyBonusPopup", with its first day cell as the template of the others)
// and the lost-streak popup ("DailyBonusSequencePopup") in the theme's look, under a parent of the screens.
class DailyBonusScreens {
public:
    DailyBonusScreens() = delete;

    static engine::Object& BuildCalendarPopup(engine::World& world, engine::Object& parent);
    static engine::Object& BuildSequencePopup(engine::World& world, engine::Object& parent);
};
