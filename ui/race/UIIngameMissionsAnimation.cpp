/*
 * Fills the mission rows and slides them across the screen with sequences. Initialize comes first:
 * it makes the copies, parks the three rows off screen and sets rowsToShow to 0 or 1.
 * StartIngameMissionAnimation then runs Slide, at once or from OnEnable if the object is not
 * active yet. Slide starts one SlideRow for each row to show, and SlideRow runs Tween twice, once
 * to bring the row in and once to take it out. The waits and the tween both use unscaled time.
 */
#include "ui/race/UIIngameMissionsAnimation.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "race/tutorial/KorvaneTutorialManager.h"

#include "core/Truncation.h"
#include "core/XOLEasing.h"
#include "data/DriverMission.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

void SetActiveAt(engine::Object& row, const char* path, bool active) {
    if (engine::Object* part = row.Find(path)) {
        part->SetActive(active);
    }
}

void SetTextAt(engine::Object& row, const char* path, const std::string& text) {
    engine::Object* part = row.Find(path);
    uirace::detail::SetText(part != nullptr ? part->GetComponent<UITextField>() : nullptr, text);
}

// Moves the row in world space and keeps its y and z, so the height given by Initialize stays as
// it is.
void SetWorldX(engine::Object& row, float x) {
    engine::Vector3 at = row.GetTransform().Position();
    at.x = x;
    row.GetTransform().SetPosition(at);
}

std::string Grouped(std::int32_t value) { return faces::Face<faces::IUIRoot>::Get().FormatTextNumber(value); }

}  // namespace

engine::Object* UIIngameMissionsAnimation::Row(int index) const {
    return index >= 0 && index < static_cast<int>(missionRows.size()) ? missionRows[static_cast<std::size_t>(index)].Get()
                                                                       : nullptr;
}

void UIIngameMissionsAnimation::Initialize() {
    engine::Object* first = missionRef.Get();
    if (first == nullptr) {
        return;
    }
    // The copies are made on the first call only, before the first row is filled in; later calls
    // use them again. They take the first row's name with 2 and 3 added.
    if (!rowsMade) {
        rowsMade = true;
        missionRows[0] = first->GetHandle();
        for (std::size_t i = 1; i < missionRows.size(); ++i) {
            engine::Object& copy = GetObject().GetWorld().Instantiate(*first, &GetObject());
            copy.SetName(first->Name() + std::to_string(i + 1));
            missionRows[i] = copy.GetHandle();
        }
    }
    static constexpr std::array<float, 3> kHeights = {0.55f, 0.0f, -0.55f};
    for (std::size_t i = 0; i < missionRows.size(); ++i) {
        engine::Object* row = missionRows[i].Get();
        if (row == nullptr) {
            continue;
        }
        engine::Vector3 at = row->GetTransform().LocalPosition();
        at.y = kHeights[i];
        row->GetTransform().SetLocalPosition(at);
        SetTextAt(*row, "tfDescription", " ");
        SetActiveAt(*row, "tfValue", false);
        SetActiveAt(*row, "icon_mission_completed", false);
        SetWorldX(*row, kOffScreenX);
    }
    // Stays 0 when there is no mission or no first row, and Slide then moves nothing.
    rowsToShow = 0;
    const KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    const DriverMission* mission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    engine::Log::Debug("UI", "Popup Pause: " + (mission != nullptr ? mission->Description() : std::string("none")) + " " +
                      (mission != nullptr ? "true" : "false") + " " +
                      std::to_string(missions != nullptr ? missions->ActiveMissions().size() : 0));
    engine::Object* row = missionRows[0].Get();
    if (mission == nullptr || row == nullptr) {
        return;
    }
    // Any one of the three counts as done, and the completed icon then takes the place of the
    // numbers.
    const bool done = mission->Counter() >= static_cast<float>(mission->CheckCounter()) || mission->JustPassed() ||
                      mission->Done();
    SetTextAt(*row, "tfDescription", mission->Description());
    // Not limited to the goal here: once the counter reaches it the row is done and this text is
    // hidden.
    const std::int32_t counter = XOL::Core::Truncation::ToInt32(mission->Counter());
    SetTextAt(*row, "tfValue", Grouped(counter) + "/" + Grouped(mission->CheckCounter()));
    SetActiveAt(*row, "tfValue", !done);
    SetActiveAt(*row, "icon_mission_completed", done);
    // The badge of a new day's missions, until the row has been presented once.
    const KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance();
    const bool news = dailyBonus != nullptr && dailyBonus->NewsBadgdesActive();
    SetActiveAt(*row, "NewsBadge", news);
    if (news) {
        SetTextAt(*row, "NewsBadge", uirace::detail::Translated("mission_new"));
    }
    rowsToShow = 1;
}

void UIIngameMissionsAnimation::StartIngameMissionAnimation() {
    // Once the tutorial has shown in this game the row no longer slides in.
    if (const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
        tutorial != nullptr && tutorial->WasTutorialActive()) {
        return;
    }
    // Ends a slide still under way, so that two never move the same row, and clears a start left
    // waiting for OnEnable.
    StopIngameMissionAnimation();
    if (GetObject().ActiveInHierarchy()) {
        StartSequence(Slide(), "Slide");
    } else {
        startWhenShown = true;  // called as the popup opens, before its rows are shown
    }
}

void UIIngameMissionsAnimation::StopIngameMissionAnimation() {
    startWhenShown = false;
    StopAllSequences();
}

void UIIngameMissionsAnimation::OnEnable() {
    if (startWhenShown) {
        startWhenShown = false;
        StartSequence(Slide(), "Slide");
    }
}

// Starts the rows kRowGap apart and then waits out a row's slides and rest. With one row shown,
// that row starts at 0.5 s, is in by 0.95 s, leaves from 3.9 s and is gone at about 4.35 s; this
// sequence itself ends at about 4.9 s.
engine::Sequence UIIngameMissionsAnimation::Slide() {
    // The row has presented the new day's missions: their badge and forced refresh end here.
    if (KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance()) {
        dailyBonus->SetForceActiveMissionsUpdate(false);
        dailyBonus->SetNewsBadgdesActive(false);
    }
    co_await engine::WaitRealSeconds{kRowGap};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(missionRows.size()); ++i) {
        engine::Object* row = missionRows[static_cast<std::size_t>(i)].Get();
        if (i < rowsToShow && row != nullptr) {
            // Not awaited, so a row still on screen does not hold back the next one. It gets a
            // handle rather than a pointer because the row may go away during the waits.
            StartSequence(SlideRow(row->GetHandle()));
        }
        if (i + 1 < static_cast<std::int32_t>(missionRows.size())) {
            co_await engine::WaitRealSeconds{kRowGap};
        }
    }
    co_await engine::WaitRealSeconds{kSlideSeconds * 2.0f + kRestSeconds};
}

engine::Sequence UIIngameMissionsAnimation::SlideRow(engine::Handle<engine::Object> row) {
    co_await StartSequence(Tween(row, kOffScreenX, 0.0f, true));
    co_await engine::WaitRealSeconds{kSlideSeconds + kRestSeconds};
    co_await StartSequence(Tween(row, 0.0f, -kOffScreenX, false));
}

// Moves the row from one world x to another within kSlideSeconds, and stops early if the row is
// gone after a frame's wait. Coming in, the ease overshoots the middle and settles back; going
// out, it first draws back a little and then leaves.
engine::Sequence UIIngameMissionsAnimation::Tween(engine::Handle<engine::Object> row, float from, float to, bool in) {
    float t = 0.0f;
    while (t < kSlideSeconds) {
        co_await engine::NextFrame{};
        // Held at kSlideSeconds, so the last step puts the row on the end position however long
        // the frame was.
        t = std::min(t + GetObject().GetWorld().GetTime().UnscaledDeltaTime(), kSlideSeconds);
        engine::Object* moving = row.Get();
        if (moving == nullptr) {
            co_return;
        }
        const float x = in ? XOL::Math::XOLEasing::EaseOutBack(t, from, to - from, kSlideSeconds)
                           : XOL::Math::XOLEasing::EaseInBack(t, from, to - from, kSlideSeconds);
        SetWorldX(*moving, x);
    }
}
