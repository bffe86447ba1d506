#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <vector>

// The in-race page's floating labels, owned by the page: the coins rising from a crash, the combo beside the
// car, the time a special vehicle saved, the helicopter's live news and the time-stopped label. Each is a copy
// of its template (each template carries a UICoinsFlyer) under the page; copies are made as the page loads and
// handed out again once they have arrived or been told to go, so a race copies nothing. The page is passed to
// every call and never kept.
class UIIngameLabels {
public:
    /// The templates, as the scene set them on the page.
    struct Templates {
        engine::Handle<engine::Object> coins, combo, liveNews, timeSaved, timeStopped;
    };

    // Labels of each kind copied as the page loads: as many coins labels as a shower of coins shows at once.
    static constexpr int kCoinsLabels = 12;
    static constexpr int kTimeSavedLabels = 2;
    static constexpr int kComboLabels = 2;
    static constexpr int kNewsLabels = 1;
    // Where the time saved shows, as a share of the half screen's height above the middle.
    static constexpr float kTimeSavedHeight = 0.42f;

    /// The copies of every kind made and woken.
    void Ready(engine::Object& page, const Templates& templates);
    /// The glyphs of what the copies show, at the sizes they are drawn at.
    void ReadyGlyphs(const Templates& templates);

    /// Coins already credited, rising from a world point (spread sideways by a seeded draw with `waterfall`).
    void ShowCoins(engine::Object& page, const Templates& templates, engine::Vector3 worldPosition, std::int32_t coins,
                   bool waterfall);
    /// The combo beside the car (2.5 units behind it), moving toward `direction`; a combo above 0 only.
    void StartCombo(engine::Object& page, const Templates& templates, std::int32_t combo, const engine::Object& car,
                    float direction);
    void DestroyCombo();
    /// The time saved at a checkpoint by a special vehicle, under the checkpoint bar.
    void ShowTimeSaved(engine::Object& page, const Templates& templates, int seconds);
    /// The live news at the right edge for `duration` seconds; higher while no mission status shows.
    void ShowLiveNews(engine::Object& page, const Templates& templates, int duration, bool missionDone);
    void DestroyLiveNews();
    /// The time-stopped label: the one copy, shown again at each launch.
    void LaunchTimeStopped(engine::Object& page, const Templates& templates);
    void DestroyTimeStopped();
    /// Every label switched off, kept for the next race.
    void DestroyAll();

    /// The labels playing now.
    [[nodiscard]] int Playing() const;
    [[nodiscard]] engine::Object* TimeStoppedLabel() const { return timeStoppedLabel.Get(); }
    /// Added to every label's position.
    [[nodiscard]] engine::Vector3 Offset() const { return gOffset; }

    /// A point of the UI camera's world kept inside the screen of half width `w`: x within ±0.85 w, y within
    /// ±0.625 w.
    [[nodiscard]] static engine::Vector3 ClampToScreen(engine::Vector3 at, float w);

private:
    struct SpawnedLabel {
        engine::Handle<engine::Object> object;
        engine::Handle<engine::Object> from;  // its template
    };

    /// A label handed out for its template (copied when all are playing); null without the template.
    engine::Object* Spawn(engine::Object& page, const engine::Handle<engine::Object>& templ);
    /// A copy of a template under the page, switched on and off so it has woken; null without one.
    engine::Object* Copy(engine::Object& page, const engine::Handle<engine::Object>& templ);
    /// A world point on the race's screen as a point of the UI camera's world, clamped inside the screen.
    [[nodiscard]] engine::Vector3 OnScreen(const engine::Object& page, engine::Vector3 world) const;

    engine::Vector3 gOffset{};
    std::vector<SpawnedLabel> labels;
    engine::Handle<engine::Object> comboLabel;
    engine::Handle<engine::Object> liveNewsLabel;
    engine::Handle<engine::Object> timeStoppedLabel;  // the time-stopped label while it shows
    engine::Handle<engine::Object> timeStoppedCopy;   // the one copy, shown again at each launch
};
