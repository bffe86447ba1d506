#pragma once

#include "faces/IUIManager.h"

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"

#include <string>

// The screen system as the race and the vehicles reach it, on the UI manager's object: the active page
// from the UI manager, and text flyers. Until the animated flyers exist, a flyer is a timed label: it
// lasts kFlyerSeconds of game time (it stands still while the game is paused) and then raises its end.
// Registers the face when it wakes.
class UIManagerFace final : public engine::Component, public faces::IUIManager {
public:
    static constexpr float kFlyerSeconds = 1.0f;

    UIManagerFace() = default;
    UIManagerFace(const UIManagerFace& other) : engine::Component(other), faces::IUIManager(other) {}

    [[nodiscard]] engine::Object* ActivePageObject() const override;
    [[nodiscard]] std::string ActivePageName() const override;
    bool PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                       engine::Object* endTarget, std::string_view endMethod) override;

    /// The text of the flyer played last (the one on screen).
    [[nodiscard]] const std::string& LastFlyerText() const { return lastFlyerText; }
    [[nodiscard]] int FlyersPlaying() const { return flyersPlaying; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Sequence RunFlyer(engine::Handle<engine::Object> target, std::string method);

    std::string lastFlyerText;
    int flyersPlaying = 0;
};
