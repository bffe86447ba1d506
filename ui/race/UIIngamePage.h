#pragma once

#include "faces/IUIIngamePage.h"

#include "engine/Component.h"
#include "engine/Messages.h"
#include "engine/Vector2.h"

#include <array>

// The in-race page ("IngamePage"). Until the race screens exist it does only what the race needs of it:
// each time it is entered it sends "OnInitGameplayTime" to the race controller, every frame it keeps the
// run's distance and score (UISharedData), its two halves are the touch lane inputs (a press and release,
// or a swipe toward a side), and its labels are silent: a coins label credits its coins at once. It is
// the race's face of the in-race display.
class UIIngamePage final : public engine::Component, public faces::IUIIngamePage {
public:
    // After the car's frame step, so the distance kept is the car's of the same frame.
    static constexpr int kExecutionOrder = 1000;
    /// A horizontal move of this share of the screen's width is a swipe.
    static constexpr float kSwipeShare = 0.08f;

    UIIngamePage() = default;
    UIIngamePage(const UIIngamePage& other) : engine::Component(other), faces::IUIIngamePage(other) {}

    // Messages the race sends to the page; the display that answers them comes with the race screens.
    void UpdateIngameCoinsText() {}
    void OnScoreMultiplierChange() {}
    void OnTimeSaved(int /*seconds*/) {}
    void SetProgressBarVisibility(bool /*visible*/) {}
    void OnLaunchTimeStoppedFlyer() {}
    void OnDestroyTimeStoppedFlyer() {}
    void OnTurboEnd() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"UpdateIngameCoinsText", &UIIngamePage::UpdateIngameCoinsText>,
        engine::Answer<"OnScoreMultiplierChange", &UIIngamePage::OnScoreMultiplierChange>,
        engine::Answer<"OnTimeSaved", &UIIngamePage::OnTimeSaved>,
        engine::Answer<"SetProgressBarVisibility", &UIIngamePage::SetProgressBarVisibility>,
        engine::Answer<"OnLaunchTimeStoppedFlyer", &UIIngamePage::OnLaunchTimeStoppedFlyer>,
        engine::Answer<"OnDestroyTimeStoppedFlyer", &UIIngamePage::OnDestroyTimeStoppedFlyer>,
        engine::Answer<"OnTurboEnd", &UIIngamePage::OnTurboEnd>>{};

    // The face.
    void OnCoinsForCollision(engine::Vector3 worldPosition, int coins, bool waterfall) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Finger {
        bool down = false;
        int side = 0;          // -1 left half, +1 right half
        bool swiped = false;
        engine::Vector2 start{};
    };

    void ReadTouches();
    void SendInput(int side, bool down) const;

    std::array<Finger, 4> fingers{};
};
