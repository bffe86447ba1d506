#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/math/Vector3.h"

// Sets up an arcade framework vehicle for a try-out scene: moves its centre of mass, widens its inertia to
// match, registers it with the VehiclesManager with two front and two rear wheels on its first wheel ray,
// and resets its physics and wheels.
class VehicleSimpleTest final : public engine::Component {
public:
    VehicleSimpleTest() = default;
    VehicleSimpleTest(const VehicleSimpleTest& other) : Component(other), centerOfMass(other.centerOfMass) {}

    engine::Vector3 centerOfMass{};  // in the body's space

    void Update() override;
    void OnEnable() override;

private:
    void AdjustCenterOfMass();

    bool firstFrameDone = false;
    std::optional<engine::Vector3> baseInertia;  // as derived before the first move, so repeats do not pile up
};
