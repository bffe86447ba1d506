#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class WheelRay;

// A blob shadow under a framework vehicle: each frame it lies on the mean ground of the wheels that touch the
// ground, lifted offset along their mean normal and facing the way the vehicle faces. With no wheel on the
// ground it stays where it last was.
class VehicleShadow final : public engine::Component {
public:
    VehicleShadow() = default;
    VehicleShadow(const VehicleShadow& other) = default;

    engine::Handle<WheelRay> wheelRay;
    float offset = 0.05f;

    void Update() override;
};
