#include "ui/menus/root/UILoadingPopup.h"

#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>

void UILoadingPopup::Awake() {
    if (engine::Object* icon = GetObject().Find("content/icon_purchase")) {
        purchaseAnimObj = icon->GetHandle();
    }
    SetText();
}

void UILoadingPopup::SetText(const std::string& /*text*/) {
    engine::Object* object = GetObject().Find("content/popupTextField");
    if (UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr) {
        field->text.clear();
        field->ApplyParameters();
    }
}

void UILoadingPopup::Update() {
    engine::Object* icon = purchaseAnimObj.Get();
    if (icon == nullptr || !icon->ActiveInHierarchy()) {
        return;
    }
    // On the game's clock: the icon stands still while the game is paused.
    zRotation += TimeManager::Master().DeltaTime() * kDegreesPerSecond;
    // Kept within a turn, so the angle keeps its precision however long the popup stays up.
    zRotation = std::fmod(zRotation, 360.0f);
    icon->GetTransform().SetLocalRotation(engine::Quaternion::Euler({0.0f, 0.0f, -zRotation}));
}
