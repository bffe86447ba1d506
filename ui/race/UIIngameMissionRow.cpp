/*
 * Keeps the page's mission status and passed banner in step with the current tier mission, which
 * is looked up again on each update. UpdatePanel decides whether the status shows, writes its
 * title and subtitle, then leaves the numbers to UpdateProgress; UpdateProgress calls UpdatePanel
 * in turn when the mission is not the one last set up. On entering the page Reset has to come
 * before UpdatePanel, since it hides the status. The banner runs apart from these:
 * StartPassedAnimation starts its timer and Step counts it down.
 */
#include "ui/race/UIIngameMissionRow.h"

#include "ui/race/detail/IngameText.h"

#include "race/sounds/KorvaneSounds.h"

#include "ui/framework/UITextField.h"

#include "data/DriverMission.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"

#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <string>

using uirace::detail::IngameText;

const DriverMission* UIIngameMissionRow::CurrentMission() {
    const KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    return missions != nullptr ? missions->CurrentTierMission() : nullptr;
}

std::int32_t UIIngameMissionRow::ShownMissionProgress(const DriverMission& mission) {
    const auto whole = static_cast<std::int32_t>(std::floor(std::max(mission.Counter(), 0.0f)));
    return std::min(mission.CheckCounter(), whole);
}

void UIIngameMissionRow::Reset(engine::Object& page) {
    if (engine::Object* status = page.Find("MissionStatus")) {
        status->SetActive(false);
    }
    // A progress of 0 differs from -1, so the next UpdateProgress writes the text even for a
    // mission not yet begun.
    oldShownPartial = -1;
}

void UIIngameMissionRow::UpdateProgress(engine::Object& page, bool inTutorial) {
    const DriverMission* mission = CurrentMission();
    if (mission != panelMission) {
        // This goes one level deep at most: UpdatePanel records the mission before it calls back
        // here, so the inner call finds the two equal.
        UpdatePanel(page, inTutorial);  // the location's mission came (or changed) after the page was entered
    }
    if (mission == nullptr) {
        return;
    }
    const std::int32_t shown = ShownMissionProgress(*mission);
    if (shown != oldShownPartial) {
        oldShownPartial = shown;
        IngameText::SetText(IngameText::Text(page, "MissionStatus/partial"), IngameText::Digits(shown).View());
    }
    // The unit stays in a local because Composed is given a view of it. A goal of 500 with the
    // unit "m" reads "/500 m", and without a unit "/500".
    const std::string unit = mission->GoalUnitIngame();
    IngameText::SetText(IngameText::Text(page, "MissionStatus/total"),
                        IngameText::Composed({"/", IngameText::Digits(mission->CheckCounter()).View(),
                                              unit.empty() ? "" : " ", unit}));
}

void UIIngameMissionRow::UpdatePanel(engine::Object& page, bool inTutorial) {
    engine::Object* status = page.Find("MissionStatus");
    if (status == nullptr) {
        return;
    }
    const DriverMission* mission = CurrentMission();
    // Recorded even when the status stays hidden, so that UpdateProgress does not set the panel up
    // again at each refresh.
    panelMission = mission;
    const bool show = mission != nullptr && !mission->Done() && !inTutorial;
    status->SetActive(show);
    if (show) {
        IngameText::SetText(IngameText::Text(page, "MissionStatus/title"), mission->MissionPrefix());
        IngameText::SetText(IngameText::Text(page, "MissionStatus/subtitle"), mission->MissionPostfix());
        UpdateProgress(page, inTutorial);
    }
}

void UIIngameMissionRow::StartPassedAnimation(engine::Object& page) {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::MissionCompleted);
    }
    engine::Object* banner = page.Find("MissionPassed");
    if (banner == nullptr) {
        return;
    }
    IngameText::SetText(banner->GetComponent<UITextField>(), IngameText::Localized("mission_completed"));
    banner->SetActive(true);
    if (engine::Object* status = page.Find("MissionStatus")) {
        status->SetActive(false);  // the status leaves as the banner comes
    }
    missionBannerTimer = kMissionBannerSeconds;
}

void UIIngameMissionRow::Step(engine::Object& page, float dt) {
    // At or below zero the timer is idle, so the banner is switched off once, on the step that
    // reaches zero.
    if (missionBannerTimer > 0.0f) {
        missionBannerTimer -= dt;
        if (missionBannerTimer <= 0.0f) {
            if (engine::Object* banner = page.Find("MissionPassed")) {
                banner->SetActive(false);
            }
        }
    }
}

void UIIngameMissionRow::Ready(engine::Object& page) {
    if (UITextField* field = IngameText::Text(page, "MissionPassed")) {
        field->Ready(IngameText::CharactersOf({"mission_completed"}), {});
    }
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        const std::u32string all = loader->LocaleCharacters() + std::u32string(UITextField::kNumberCharacters);
        for (const char* path : {"MissionStatus/title", "MissionStatus/partial", "MissionStatus/total", "MissionStatus/subtitle"}) {
            if (UITextField* field = IngameText::Text(page, path)) {
                field->Ready(all, {});
            }
        }
    }
}
