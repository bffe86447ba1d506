#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class VehiclePhysics;

// A framework vehicle's body as seen: it hands its transform and height offset to the vehicle model, which
// places it on the simulated pose, and keeps the shadow under the car: a projector looks at the car from
// where it stands; a mesh shadow lies on the ground the wheels touch.
class ChassisGraphics final : public engine::Component {
public:
    ChassisGraphics() = default;
    ChassisGraphics(const ChassisGraphics& other)
        : Component(other),
          heightOffset(other.heightOffset),
          vehiclePhysics(other.vehiclePhysics),
          shadow(other.shadow),
          shadowIsProjector(other.shadowIsProjector) {}

    float heightOffset = 0.0f;
    engine::Handle<VehiclePhysics> vehiclePhysics;
    engine::Handle<engine::Object> shadow;
    bool shadowIsProjector = false;

    /// Once: registers with the vehicle model. (The engine's textures have no mip-map bias to lower.)
    void Init();
    [[nodiscard]] bool Initialized() const { return initialized; }
    void Start() override { Init(); }
    void Update() override;

private:
    bool initialized = false;
};
