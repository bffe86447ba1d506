#pragma once

#include "engine/scene/Component.h"

// Keeps a framework vehicle from lying on its side or roof: once its up axis leans further than maxAngle from
// the world's, a torque turns it back and most of its spin about that axis is taken away.
class VehicleRestore final : public engine::Component {
public:
    VehicleRestore() = default;
    VehicleRestore(const VehicleRestore& other) = default;

    float maxAngle = 30.0f;          // degrees of lean left alone
    float restoreStrength = 800.0f;  // N m per degree beyond maxAngle
    float restoreDamping = 0.4f;     // 0..1: the spin about the lean axis left after a second is (1 − this)^1

    void FixedUpdate() override;
};
