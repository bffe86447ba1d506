#pragma once

#include <vector>

#include "engine/animation/AnimationCurve.h"

// Unit factors and small enumerations shared by the vehicle models. The game's own cars use only
// ToMetersPerSecs (their speeds are set in km/h); the rest serves the framework's vehicle physics.
class VehicleUtils final {
public:
    VehicleUtils() = delete;

    static constexpr float ToKiloNewtons = 0.001f;
    static constexpr float ToRPM = 9.549296f;  // rad/s to revolutions per minute: 60 / 2π
    static constexpr float ToKmh = 3.6f;       // m/s to km/h
    static constexpr float ToMph = 2.2369354f;
    static constexpr float ToMetersPerSecs = 0.2777778f;  // km/h to m/s

    enum class Traction { FWD = 0, RWD = 1, AWD = 2 };
    enum class WheelPos { FR_LEFT = 0, FR_RIGHT = 1, RR_LEFT = 2, RR_RIGHT = 3, NUM_WHEELS = 4 };
    enum class DifferentialPos { FRONT = 0, REAR = 1, CENTRAL = 2, NUM_DIFFERENTIALS = 3 };
    enum class CurveSmooth { Free = 0, Linear = 1, Auto = 2 };

    /// A curve through copies of the keys. Linear joins neighbouring keys with straight segments; Auto (and
    /// Free, since the keys carry no tangents of their own) smooths every key with the slope between its
    /// neighbours.
    static engine::AnimationCurve CreateCurve(std::vector<engine::AnimationCurve::Key> keys, CurveSmooth smooth);
};
