/*
 * Chooses the target speed from the boosts in force and turns it into one step's velocity change;
 * DeltaVz relies on TargetSpeed, and neither keeps any state.
 */
#include "vehicles/detail/ForwardDrive.h"

namespace vehicles::detail {

float ForwardDrive::TargetSpeed(const State& state) {
    // Below a turbo ratio of 0.25 the boost no longer raises the target, and drafting or top speed
    // decides.
    if ((state.turboOn || state.slipstreamOn) && state.turboRatio >= 0.25f) {
        return state.turboSpeed * kToMetersPerSecond;
    }
    if (state.draftOn) {
        return (state.maxSpeed + state.draftDeltaSpeed) * kToMetersPerSecond;
    }
    return state.maxSpeed * kToMetersPerSecond;
}

float ForwardDrive::DeltaVz(const State& state, float vz, float dt) {
    const float target = TargetSpeed(state);
    if (vz > target) {
        // Small excesses coast. At 250 km/h (69.4 m/s), 75 m/s gives 0, while 80 m/s with a step
        // of 0.02 gives -1.5.
        return vz >= target + 10.0f ? dt * state.backwardAcc : 0.0f;
    }
    if (!state.alternativeSlipstreamMode) {
        return dt * (state.turboOn || state.slipstreamOn ? state.forwardAccTurbo : state.forwardAcc);
    }
    if (state.turboOn) {
        return dt * state.forwardAccTurbo;
    }
    if (state.draftOn && !state.isStopping) {
        return dt * state.draftAcceleration;
    }
    return dt * state.forwardAcc;
}

}  // namespace vehicles::detail
