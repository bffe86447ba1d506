#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

class UITextField;

// The current location mission inside the pause popup ("Layout1/MissionPanelPopup"): its title, description,
// the progress "[ n / goal ]" as the in-race display counts it, and the completed and diamond marks. It fills
// itself whenever the popup opens; without a current mission it keeps its previous texts.
class UIMissionsPanelPopup final : public engine::Component {
public:
    // Set by the scene.
    engine::Handle<engine::Object> progressGroup;
    engine::Handle<UITextField> titleText, descriptionText;
    engine::Handle<UITextField> progressTextPrefix, progressTextGoal, progressTextPostfix;
    engine::Handle<engine::Object> iconMissionCompleted, iconDiamond;
    engine::Handle<UITextField> specialText;

    UIMissionsPanelPopup() = default;
    UIMissionsPanelPopup(const UIMissionsPanelPopup& other) = default;

    void OnEnable() override;

private:
    engine::Sequence PlaceProgress();
};
