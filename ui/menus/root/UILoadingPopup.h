#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <string>

// The popup "LoadingPopup" shown while a request runs: an empty text and a purchase icon that turns clockwise
// at 150 degrees a second of game time, standing still while the game is paused.
class UILoadingPopup final : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 150.0f;

    UILoadingPopup() = default;
    UILoadingPopup(const UILoadingPopup& other) = default;

    engine::Handle<engine::Object> purchaseAnimObj;  // "content/icon_purchase", the turning icon
    float zRotation = 0.0f;                          // degrees turned so far

    void Awake() override;
    void Update() override;

    /// Empties "content/popupTextField": the popup never shows a text, whatever its opener passes.
    void SetText(const std::string& text = {});
    static constexpr auto kMessages = engine::Answers<engine::Answer<"SetText", &UILoadingPopup::SetText>>{};
};
