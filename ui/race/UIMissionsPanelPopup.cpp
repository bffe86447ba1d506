/*
 * Fills the pause popup's mission panel in two steps. OnEnable takes the current tier mission,
 * writes its texts, sets the completed and diamond marks and, for an unfinished mission, starts
 * PlaceProgress. That sequence waits one frame, measures the goal number and moves the closing
 * bracket and the whole group to fit it. If there is no mission, OnEnable returns before it
 * touches a field.
 */
#include "ui/race/UIMissionsPanelPopup.h"

#include "ui/race/UIIngamePage.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "data/DriverMission.h"
#include "data/KorvaneSingleRunMissions.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

void UIMissionsPanelPopup::OnEnable() {
    const KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    const DriverMission* mission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    if (mission == nullptr) {
        return;
    }
    // The title in the player's language: the fixed right-to-left word it once showed reads backwards here.
    uirace::detail::SetText(titleText.Get(), uirace::detail::Translated("run_goal"));
    uirace::detail::SetText(descriptionText.Get(), mission->Description());
    const bool done = mission->Done();
    if (done) {
        // A finished mission shows no counter, so all three pieces are blanked and no placement is
        // started.
        for (const auto& field : {progressTextPrefix, progressTextGoal, progressTextPostfix}) {
            uirace::detail::SetText(field.Get(), "");
        }
    } else {
        // The count worked out from the mission is the fallback. When the in-race page exists and
        // its ShownPartial is zero or more, that number replaces it, so the popup and the race
        // display agree.
        std::int32_t shown = UIIngamePage::ShownMissionProgress(*mission);
        if (const engine::Object* page = GetObject().GetWorld().Find("IngamePage")) {
            if (const auto* ingame = page->GetComponent<UIIngamePage>(); ingame != nullptr && ingame->ShownPartial() >= 0) {
                shown = ingame->ShownPartial();
            }
        }
        uirace::detail::SetText(progressTextPrefix.Get(), "[ " + std::to_string(shown) + " / ");
        uirace::detail::SetText(progressTextGoal.Get(), std::to_string(mission->CheckCounter()));
        uirace::detail::SetText(progressTextPostfix.Get(), "]");
        // The goal's width is known once its text is laid out, in the next frame.
        StopSequence("PlaceProgress");
        // The earlier run is stopped first, so closing and reopening the popup quickly does not
        // leave two placements pending.
        StartSequence(PlaceProgress(), "PlaceProgress");
    }
    if (engine::Object* completed = iconMissionCompleted.Get()) {
        completed->SetActive(done);
    }
    if (engine::Object* diamond = iconDiamond.Get()) {
        diamond->SetActive(mission->DiamondRewardActive());
    }
    uirace::detail::SetText(specialText.Get(), mission->DiamondRewardActive()
                                                    ? uirace::detail::Translated("special_mission")
                                                    : std::string(" "));
}

// Both positions are set outright from the measured width, so repeated runs do not drift. With the
// goal at x 0 and a width of 0.4, the bracket lands at 0.53 and the group at -0.36.
engine::Sequence UIMissionsPanelPopup::PlaceProgress() {
    co_await engine::NextFrame{};
    const UITextField* goal = progressTextGoal.Get();
    if (goal == nullptr) {
        co_return;
    }
    const float width = goal->GetTextSize().x;
    if (UITextField* postfix = progressTextPostfix.Get()) {
        engine::Vector3 at = postfix->GetObject().GetTransform().LocalPosition();
        at.x = goal->GetObject().GetTransform().LocalPosition().x + width + 0.13f;
        postfix->GetObject().GetTransform().SetLocalPosition(at);
    }
    if (engine::Object* group = progressGroup.Get()) {
        engine::Vector3 at = group->GetTransform().LocalPosition();
        at.x = -width / 2.0f - 0.16f;
        group->GetTransform().SetLocalPosition(at);
    }
}
