#pragma once

#include "engine/scene/Component.h"

// A small up-and-down hop for decorative objects: 0.2 m up with an ease-out in 0.2 s, back down with a
// bounce in 0.5 s, over and over, on the master clock. It stands aside while a tween moves the object and
// starts again from where the tween left it; when destroyed the object is put back at its resting height.
class BounceBehaviour final : public engine::Component {
public:
    static constexpr float kNotCaptured = -9999.0f;
    static constexpr float kHeight = 0.2f;

    BounceBehaviour() = default;
    /// Copies the settings; the copy captures its own resting height.
    BounceBehaviour(const BounceBehaviour& other)
        : engine::Component(other), animationDuration1(other.animationDuration1), animationDuration2(other.animationDuration2) {}

    float animationDuration1 = 0.2f;  // rise, seconds
    float animationDuration2 = 0.5f;  // fall, seconds

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    [[nodiscard]] int Direction() const { return direction; }
    [[nodiscard]] float StartYPosition() const { return startYPosition; }

private:
    void SetLocalY(float y);

    float startTime = 0.0f;
    float elapsedTime = 0.0f;
    float startYPosition = kNotCaptured;
    float startYPositionTemp = kNotCaptured;
    int direction = 1;  // 1 rising, -1 falling
};
