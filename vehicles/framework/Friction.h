#pragma once

// The clutch between the engine and the gearbox: a friction plate whose greatest torque is set by its
// pressure, size and the pedal. It passes the torque that would keep both sides turning together (engaged)
// when it can, and slips at its greatest torque when it cannot.
namespace XOL::Racing {

class Friction {
public:
    float frictionCoeff = 0.4f;
    float maxPressure = 500000.0f;  // Pa: 750 N m at full engagement
    float radius = 0.15f;           // m
    float area = 0.025f;            // m²
    float threshold = 0.5f;         // rad/s: closer speeds count as locked
    float position = 1.0f;          // the pedal: 0 open .. 1 fully engaged

    /// The torque passed (N m, engine side to drive side) when `lockTorque` would keep both sides together;
    /// `slip` is the engine side's speed less the drive side's (rad/s).
    float GetTorque(float lockTorque, float slip);
    [[nodiscard]] float MaxTorque() const;
    [[nodiscard]] bool Engaged() const { return engaged; }
    [[nodiscard]] float PrevTorque() const { return prevTorque; }

private:
    bool engaged = false;
    float prevTorque = 0.0f;
};

}  // namespace XOL::Racing
