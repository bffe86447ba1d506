#pragma once

#include "engine/scene/Component.h"

// The flying saucer's gentle sway: each physics step its body pitches and rolls on two sines and bobs up
// and down on a third.
class UfoBehaviour final : public engine::Component {
public:
    UfoBehaviour() = default;
    UfoBehaviour(const UfoBehaviour& other)
        : engine::Component(other),
          zMaxAngle(other.zMaxAngle),
          xMaxAngle(other.xMaxAngle),
          zRotationSpeed(other.zRotationSpeed),
          xRotationSpeed(other.xRotationSpeed),
          yMaxHeightFactor(other.yMaxHeightFactor),
          yMaxHeightSpeed(other.yMaxHeightSpeed) {}

    float zMaxAngle = 6.0f, xMaxAngle = 8.0f;             // degrees
    float zRotationSpeed = 3.0f, xRotationSpeed = 2.0f;   // radians a second of the sines
    float yMaxHeightFactor = 0.8f, yMaxHeightSpeed = 4.0f;

    void Awake() override { startFlyingTime = 0.0f; }
    void FixedUpdate() override;

private:
    float startFlyingTime = 0.0f;
};
