#pragma once

#include "faces/PoliceBehaviourTypes.h"

#include "engine/scene/Component.h"

// A pursuer (police car or road block) as the race's spawner sees it: the spawner sets how it enters and
// its turn in its wave before it starts the pursuit, and reads the turn when a car hands over to the next.
// The police component (PoliceBehaviour, a vehicle) implements it, so the race reaches it with
// GetComponent<IPoliceBehaviour>(). The bodies below are a pursuer that is not there.
namespace faces {

class IPoliceBehaviour : public engine::Component, public PoliceBehaviourTypes {
public:
    virtual void SetEnterStyle(EnterStyle /*style*/) {}
    [[nodiscard]] virtual EnterStyle GetEnterStyle() const { return EnterStyle::FromBehind; }
    /// The car's index in its wave (a wave of three from behind: 2, 1, 0).
    [[nodiscard]] virtual int MyTurn() const { return 0; }
    virtual void SetMyTurn(int /*turn*/) {}
    [[nodiscard]] virtual EnemyState State() const { return EnemyState::Approaching; }
    [[nodiscard]] virtual bool CanBeDestroyed() const { return false; }

protected:
    IPoliceBehaviour() = default;
    IPoliceBehaviour(const IPoliceBehaviour& other) : engine::Component(other), PoliceBehaviourTypes(other) {}
};

}  // namespace faces
