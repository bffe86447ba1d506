#pragma once

#include "engine/math/Vector3.h"

// The player's car as the race sees it: the readings and the few writes the race controller, the camera,
// the score and the sounds make on the car's driving component (PlayerKinematics, a vehicle). The driving
// component implements it, so the race reaches the car of an object with GetComponent<IPlayerKinematics>().
// Absent() stands for a missing car: it reads as a car at rest on the centre lane and ignores every write.
namespace faces {

class IPlayerKinematics {
public:
    virtual ~IPlayerKinematics() = default;

    /// A car that is not there.
    [[nodiscard]] static IPlayerKinematics& Absent() {
        static IPlayerKinematics absent;
        return absent;
    }

    // Readings.
    /// Forward (z) velocity of the car's body, metres a second.
    [[nodiscard]] virtual float Speed() const { return 0.0f; }
    /// The body's velocity, metres a second.
    [[nodiscard]] virtual engine::Vector3 Velocity() const { return {}; }
    /// Current top speed, km/h.
    [[nodiscard]] virtual float CurrentSpeed() const { return 0.0f; }
    /// World metres driven along z in this run.
    [[nodiscard]] virtual float Distance() const { return 0.0f; }
    [[nodiscard]] virtual engine::Vector3 StartDistance() const { return {}; }
    [[nodiscard]] virtual int CurrentLane() const { return 2; }
    [[nodiscard]] virtual bool TurboOn() const { return false; }
    [[nodiscard]] virtual bool ShieldOn() const { return false; }
    [[nodiscard]] virtual bool PlayerIsDead() const { return false; }
    [[nodiscard]] virtual bool PlayerIsStopping() const { return false; }
    [[nodiscard]] virtual bool IsJumping() const { return false; }
    [[nodiscard]] virtual bool IsLifting() const { return false; }
    [[nodiscard]] virtual bool IsOnAir() const { return false; }
    /// The truck transform type the car took off a transform truck (-1: none).
    [[nodiscard]] virtual int TransformInto() const { return -1; }
    /// The car drafts in the USA central lane.
    [[nodiscard]] virtual bool InUSADraft() const { return false; }
    /// The height a flying special vehicle holds above the road, metres (0 for a car on the road).
    [[nodiscard]] virtual float FlyingHeight() const { return 0.0f; }

    // Writes.
    /// Puts the car on a lane at once (the tutorial's slipstream step).
    virtual void SetCurrentLane(int /*lane*/) {}
    /// The tutorial's slipstream step: the car is steered one lane to the left (Sx) or the right (Dx).
    virtual void SetForceOneLaneSx(bool /*value*/) {}
    virtual void SetForceOneLaneDx(bool /*value*/) {}
    virtual void SetPlayerIsDead(bool /*value*/) {}
    virtual void SetPlayerIsStopping(bool /*value*/) {}
    virtual void SetKeepSpeedTimer(float /*seconds*/) {}
    virtual void SetPlayerOldSpeed(float /*metresPerSecond*/) {}
    /// When the car starts, it asks the race controller for a turbo.
    virtual void SetStartInTurbo(bool /*value*/) {}
    /// Coasting again after a car swap while the time is up.
    virtual void ResumeInStoppingState() {}
    /// A swapped-in car takes over: top speed (km/h), body velocity, start distance and lane.
    virtual void Reset(float /*initSpeed*/, engine::Vector3 /*initRBspeed*/, engine::Vector3 /*newStartDistance*/,
                       int /*currLane*/) {}
};

}  // namespace faces
