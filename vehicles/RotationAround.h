#pragma once

#include "engine/scene/Component.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

// Spins an object, or swings it between two angles, about a pivot point in its own frame: the tank's
// turret, the fire truck's cannon and the plane's propeller on the trucks page.
class RotationAround final : public engine::Component {
public:
    enum class RotationType : std::int32_t { Loop = 0, ABClassic = 1 };

    RotationType type = RotationType::Loop;
    engine::Vector3 Pivot{};
    bool RotateX = true;
    bool RotateY = false;
    bool RotateZ = false;
    float speed = 45.0f;         // degrees a second
    std::vector<float> ABAngles;  // the two swing limits, degrees (the second as 360 - its size)
    int rotationDir = 1;

    void FixedUpdate() override;
    /// One step of the turn about the pivot.
    void RotationStep(float dt);
};
