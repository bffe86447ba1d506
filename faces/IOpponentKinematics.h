#pragma once

#include "core/IntrusiveListNode.h"

// A car on the road other than the player's (traffic, carrier trucks, pursuers) as the race's spawner sees
// it: the spawner steps it once per physics step through its list of active cars, sets its lane before a
// placement and reads what its despawning and its lane rules need. The driving component
// (OpponentKinematics, a vehicle) implements it and links itself into the spawner's list while enabled, so
// the race reaches the car of an object with GetComponent<IOpponentKinematics>(). The bodies below are a
// car that is not there: it does not move and is never a truck, exploded or a pursuer.
namespace faces {

class IOpponentKinematics : public IntrusiveListNode<IOpponentKinematics> {
public:
    /// The per-step motion; the car never moves on its own between these calls.
    virtual void MyFixedUpdate() {}

    [[nodiscard]] virtual int CurrentLane() const { return 2; }
    virtual void SetCurrentLane(int /*lane*/) {}
    [[nodiscard]] virtual bool IsTruck() const { return false; }
    virtual void SetIsTruck(bool /*value*/) {}
    [[nodiscard]] virtual bool IsExploded() const { return false; }
    /// A pursuer (a police component sits beside the car).
    [[nodiscard]] virtual bool IsBadGuy() const { return false; }
    /// A pursuer that has done its part and may be taken off the road.
    [[nodiscard]] virtual bool CanBeDestroyed() const { return false; }
    /// The smallest z distance ahead of the player seen since the placement.
    [[nodiscard]] virtual float MinDistanceFromFromPlayer() const { return 0.0f; }
    /// This car's z minus the player's.
    [[nodiscard]] virtual float CurrentDistanceFromFromPlayer() const { return 0.0f; }

protected:
    IOpponentKinematics() = default;
    IOpponentKinematics(const IOpponentKinematics& other) : IntrusiveListNode<IOpponentKinematics>(other) {}
};

}  // namespace faces
