#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}

// The trigger on a transform truck's ramp: when the player's car, already on the ramp, touches it, the car
// jumps off the truck and the race controller swaps it for the special vehicle the truck carries (at the
// place of the truck's model of it). It fires once until the truck is placed again.
class ChangeCarBehaviour final : public engine::Component {
public:
    ChangeCarBehaviour() = default;
    ChangeCarBehaviour(const ChangeCarBehaviour& other) : engine::Component(other) {}

    [[nodiscard]] bool TriggerActive() const { return triggerActive; }
    void SetTriggerActive(bool value) { triggerActive = value; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool triggerActive = true;
    engine::Handle<engine::Object> truckGameObject;
};
