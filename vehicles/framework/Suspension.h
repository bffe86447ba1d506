#pragma once

#include "engine/math/Vector3.h"

// One wheel's suspension: a spring over its travel, a damper (bounce while compressing, rebound while
// extending), an anti-roll share against the other wheel of its axle and a bump stop past the travel. The
// wheel's ray starts at the hinge; the wheel hangs its radius plus the full travel below it when unloaded.
namespace XOL::Racing {

class Suspension {
public:
    engine::Vector3 hinge{};        // in the chassis's space
    float springCoeff = 35000.0f;   // N/m
    float bounce = 3500.0f;         // N s/m
    float rebound = 3000.0f;        // N s/m
    float maxVelocity = 5.0f;       // m/s the damper answers to at most
    float maxForce = 40000.0f;      // N of spring, damper and anti-roll together
    float travel = 0.2f;            // m
    float antirollCoeff = 6000.0f;  // N/m of difference from the other side
    float camber = 0.0f;            // degrees, positive leaning the wheel's top outwards
    float caster = 0.0f;            // degrees
    float toe = 0.0f;               // degrees, positive pointing the wheel's front inwards
    float restitution = 0.0f;       // bump stop: share of the closing speed sent back (0..1)
    float penalty = 0.0f;           // bump stop: N per metre past the travel

    /// N along the chassis's up axis for a compression (m, may exceed the travel), its speed (m/s, positive
    /// compressing), the other side's compression, the step and the mass the push meets at the wheel.
    float GetForce(float compression, float speed, float otherCompression, float dt, float effectiveMass);
    /// The compression as a share of the travel; 0 for a suspension without travel.
    [[nodiscard]] float DisplacementPerc() const { return travel > 0.0f ? displacement / travel : 0.0f; }

    float displacement = 0.0f;
    float prevDisplacement = 0.0f;
    float overTravel = 0.0f;
    float velocity = 0.0f;
    float dampForce = 0.0f;
    float springForce = 0.0f;
    float antirollForce = 0.0f;
};

}  // namespace XOL::Racing
