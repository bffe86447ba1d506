#pragma once

// The player's car's forward drive, owned by the car's driving component: the target speed of one physics
// step (top speed, turbo, truck slipstream, drafting) and the forward velocity change toward it, with the
// keep-speed of a continue and the weakened drive after a crash. Plain arithmetic on the car's state.
namespace vehicles::detail {

struct ForwardDrive {
    /// km/h to metres a second.
    static constexpr float kToMetersPerSecond = 0.2777778f;

    /// What the step reads of the car.
    struct State {
        bool turboOn = false;
        bool slipstreamOn = false;  // the truck jump's boost
        bool draftOn = false;
        bool isStopping = false;
        float turboRatio = 0.0f;
        float turboSpeed = 420.0f;  // km/h
        float maxSpeed = 250.0f;    // km/h
        float draftDeltaSpeed = 0.0f;     // km/h
        float draftAcceleration = 0.0f;   // m/s², the alternative slipstream mode's
        float forwardAcc = 15.0f;
        float forwardAccTurbo = 75.0f;
        float backwardAcc = -75.0f;
        bool alternativeSlipstreamMode = false;
    };

    /// The target forward speed, m/s.
    [[nodiscard]] static float TargetSpeed(const State& state);
    /// The forward velocity change toward the target from the forward velocity vz, before keep-speed and
    /// the weakened drive.
    [[nodiscard]] static float DeltaVz(const State& state, float vz, float dt);
};

}  // namespace vehicles::detail
