#pragma once

#include "engine/scene/Component.h"

// The base of every source of driving input that the framework vehicle models read: a throttle (−1 full
// brake or reverse .. 1 full throttle), a steering (−1 left .. 1 right) and a handbrake. The base only holds
// what was set; subclasses compute them (keyboard, AI) in UpdateInputs or in their getters.
class VehicleInputs : public engine::Component {
public:
    VehicleInputs() = default;
    VehicleInputs(const VehicleInputs& other) = default;

    [[nodiscard]] virtual float Throttle() const { return throttle; }
    virtual void SetThrottle(float value) { throttle = value; }
    [[nodiscard]] virtual float Steering() const { return steering; }
    virtual void SetSteering(float value) { steering = value; }
    [[nodiscard]] virtual bool Handbrake() const { return handbrake; }
    virtual void SetHandbrake(bool value) { handbrake = value; }
    /// Called by the vehicle model once per physics step before it reads the inputs.
    virtual void UpdateInputs() {}

protected:
    float throttle = 0.0f;
    float steering = 0.0f;
    bool handbrake = false;
};
