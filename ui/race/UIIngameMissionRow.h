#pragma once

#include <cstdint>

namespace engine {
class Object;
}
class DriverMission;

// The in-race page's mission row, owned by the page: the current location mission's status (its title, the
// progress shown against the goal and its unit, its subtitle) while it is not done, and the passed banner
// with its sound for 2.5 s of game time. Its parts are found under the page ("MissionStatus",
// "MissionPassed"), which is passed to every call and never kept.
class UIIngameMissionRow {
public:
    static constexpr float kMissionBannerSeconds = 2.5f;

    /// The current location mission, or null.
    [[nodiscard]] static const DriverMission* CurrentMission();
    /// The progress the row shows: the whole counter, never above the goal.
    [[nodiscard]] static std::int32_t ShownMissionProgress(const DriverMission& mission);

    /// The status shown while the mission is not done (never in the tutorial), titled and filled in.
    void UpdatePanel(engine::Object& page, bool inTutorial);
    /// The progress text when it changed, and the goal with its unit; the panel again if the mission changed.
    void UpdateProgress(engine::Object& page, bool inTutorial);
    /// The page was entered: the status hidden until the panel is set up, no progress shown yet.
    void Reset(engine::Object& page);
    /// The mission passed: its sound and banner; the status leaves.
    void StartPassedAnimation(engine::Object& page);
    /// The banner's time on screen, on the game's scaled step.
    void Step(engine::Object& page, float dt);
    /// The mission's own words may be any of the language's: their glyphs, made as the page loads.
    static void Ready(engine::Object& page);

    /// The progress last shown (-1 before any).
    [[nodiscard]] std::int32_t ShownPartial() const { return oldShownPartial; }

private:
    std::int32_t oldShownPartial = -1;
    float missionBannerTimer = 0.0f;
    const DriverMission* panelMission = nullptr;  // compared only, never read: the mission last set up for
};
