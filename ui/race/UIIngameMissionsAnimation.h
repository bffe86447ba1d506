#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>

// The pause popup's sliding row of the location's mission: the first row is laid out in the scene, two copies
// are made under this object on first use, and each shown row slides in from the right, rests and slides out
// to the left. The rows move on real time, so they move while the race stands paused behind the popup.
class UIIngameMissionsAnimation final : public engine::Component {
public:
    static constexpr float kOffScreenX = 15.0f;
    static constexpr float kSlideSeconds = 0.45f;
    static constexpr float kRestSeconds = 2.5f;
    static constexpr float kRowGap = 0.5f;

    // Set by the scene: the first row, with its "tfDescription", "tfValue", "icon_mission_completed" and
    // "NewsBadge".
    engine::Handle<engine::Object> missionRef;

    UIIngameMissionsAnimation() = default;
    UIIngameMissionsAnimation(const UIIngameMissionsAnimation& other) : engine::Component(other), missionRef(other.missionRef) {}

    /// Fills the rows from the location's mission and puts them off screen at the right.
    void Initialize();
    void StartIngameMissionAnimation();
    void StopIngameMissionAnimation();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Initialize", &UIIngameMissionsAnimation::Initialize>,
        engine::Answer<"StartIngameMissionAnimation", &UIIngameMissionsAnimation::StartIngameMissionAnimation>,
        engine::Answer<"StopIngameMissionAnimation", &UIIngameMissionsAnimation::StopIngameMissionAnimation>>{};

    void OnEnable() override;

    [[nodiscard]] std::int32_t RowsToShow() const { return rowsToShow; }
    [[nodiscard]] engine::Object* Row(int index) const;

private:
    engine::Sequence Slide();
    engine::Sequence SlideRow(engine::Handle<engine::Object> row);
    engine::Sequence Tween(engine::Handle<engine::Object> row, float from, float to, bool in);

    std::array<engine::Handle<engine::Object>, 3> missionRows{};
    bool rowsMade = false;
    bool startWhenShown = false;
    std::int32_t rowsToShow = 0;
};
