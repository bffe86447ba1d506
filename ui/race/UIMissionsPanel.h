#pragma once

#include "data/KorvaneSingleRunMissionsTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <vector>

// The announcement of a mission passed during a run ("UI/MissionsPanel", which the missions find): each
// mission type is announced once per run, by the in-race page's mission-passed animation. Any page other
// than the in-race one ends the run's list, so the next run announces again.
class UIMissionsPanel final : public engine::Component {
public:
    using MissionType = KorvaneSingleRunMissionsTypes::MissionType;

    // Room for every mission of a run, so a mission done in the race takes no storage.
    UIMissionsPanel() { missionsCompletedList.reserve(kRoom); }
    UIMissionsPanel(const UIMissionsPanel& other) : engine::Component(other) { missionsCompletedList.reserve(kRoom); }

    void ShowMissionsPanel(MissionType type);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ShowMissionsPanel", &UIMissionsPanel::ShowMissionsPanel>>{};

    void Update() override;

    [[nodiscard]] const std::vector<MissionType>& MissionsCompletedList() const { return missionsCompletedList; }

private:
    static constexpr std::size_t kRoom = 32;
    std::vector<MissionType> missionsCompletedList;
};
