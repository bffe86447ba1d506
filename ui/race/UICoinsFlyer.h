#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>

class UITextField;

// A floating label of the in-race display (coins, the combo, the time saved, a destroyed police car, the live
// news): it grows in, rests, then eases toward its goal and switches its object off when it arrives (the page
// hands the copy out again). The placements are world
// points, or fractions of the half screen for the percentage variants. What a label names is credited when
// it is spawned, not on arrival, so a label cut short by the run's end never loses its coins.
class UICoinsFlyer final : public engine::Component {
public:
    enum class FlyerState { SCALING = 0, IDLE = 1, MOVING = 2 };

    struct CoinsFlyerData {
        std::string text;
        engine::Vector3 initPosition{};
        engine::Vector3 goalPosition{};
        float scaleSpeed = 2.5f;
        float timeInIdle = 0.5f;
        float timeToExit = 1.0f;
        float flyerWidth = 0.0f;
        float fadeAfter = -1.0f;
        float fadeSpeed = -1.0f;
        engine::Color flashColor = engine::Color::White();
        float flashAfter = -1.0f;
        float flashTime = 0.0f;
    };

    static constexpr float kMoveSpeed = 4.0f;
    static constexpr float kArrivedWithin = 0.2f;

    UICoinsFlyer() = default;
    UICoinsFlyer(const UICoinsFlyer& other) : engine::Component(other) {}

    void Initialize(CoinsFlyerData data);
    void InitializeWithPercentage(CoinsFlyerData data);
    void InitializeWithPercentageY(CoinsFlyerData data);
    void InitializeWithPercentageY2(CoinsFlyerData data);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"Initialize", &UICoinsFlyer::Initialize>,
                        engine::Answer<"InitializeWithPercentage", &UICoinsFlyer::InitializeWithPercentage>,
                        engine::Answer<"InitializeWithPercentageY", &UICoinsFlyer::InitializeWithPercentageY>,
                        engine::Answer<"InitializeWithPercentageY2", &UICoinsFlyer::InitializeWithPercentageY2>>{};

    [[nodiscard]] FlyerState State() const { return state; }
    [[nodiscard]] engine::Vector3 Goal() const { return goalPosition; }
    /// Half the screen's height and width in UI units (h, w).
    [[nodiscard]] static std::pair<float, float> HalfScreen();

    void Update() override;

private:
    void Begin(const CoinsFlyerData& data);
    void SetAlpha(float alpha);
    [[nodiscard]] UITextField* Text() const;

    engine::Vector3 goalPosition{};
    float scaleSpeed = 2.5f;
    float timeInIdle = 0.5f;
    float timeToExit = 1.0f;
    FlyerState state = FlyerState::SCALING;
    float timeToMove = 0.0f;
    float currentAlpha = 1.0f;
    float currentAlphaTimer = -1.0f;
    float currentAlphaSpeed = -1.0f;
    bool flashing = false;
    engine::Color baseColor = engine::Color::White();
    engine::Color flashColor = engine::Color::White();
    float timeToFlash = -1.0f;
    float flashTime = 0.0f;
    float currentFlashTimer = -1.0f;
    float flashLerp = 0.0f;
};
