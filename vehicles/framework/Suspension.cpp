/*
 * Works out one wheel's push for a step and leaves its parts in the public fields for reading
 * afterwards. Spring, damper and anti-roll share one cap, while the bump stop is added outside it.
 */
#include "vehicles/framework/Suspension.h"

#include <algorithm>
#include <cmath>

namespace XOL::Racing {

float Suspension::GetForce(float compression, float speed, float otherCompression, float dt, float effectiveMass) {
    const float room = std::max(travel, 0.0f);
    prevDisplacement = displacement;
    displacement = std::clamp(compression, 0.0f, room);
    overTravel = std::max(compression - room, 0.0f);
    velocity = std::clamp(speed, -maxVelocity, maxVelocity);
    springForce = springCoeff * displacement;
    dampForce = velocity * (velocity > 0.0f ? bounce : rebound);
    float stop = 0.0f;
    if (dt > 0.0f && effectiveMass > 0.0f) {
        // A damper stiffer than the step can follow would throw the body back: it may at most stop the wheel.
        const float most = effectiveMass * std::fabs(speed) / dt;
        dampForce = std::clamp(dampForce, -most, most);
        if (overTravel > 0.0f && speed > 0.0f) {
            // Enough to cancel the closing speed within this step: 300 kg at 1 m/s over 0.02 s
            // needs 15000 N, and a restitution of 1 doubles that.
            stop = effectiveMass * speed / dt * (1.0f + std::clamp(restitution, 0.0f, 1.0f));
        }
    }
    stop += penalty * overTravel;
    antirollForce = antirollCoeff * (displacement - std::clamp(otherCompression, 0.0f, room));
    // The floor of 0 keeps a fast rebound from pulling the body down.
    const float held = std::clamp(springForce + dampForce + antirollForce, 0.0f, std::max(maxForce, 0.0f));
    return held + stop;
}

}  // namespace XOL::Racing
