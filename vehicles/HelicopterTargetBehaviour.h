#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}

// The trigger on the news helicopter's spotlight target: it tells the helicopter's spotlight when the
// player's car drives into the lit circle and when it leaves. It counts one collider of the car: the car
// carries exactly one.
class HelicopterTargetBehaviour final : public engine::Component {
public:
    engine::Handle<engine::Object> helicopterRef;  // set by the spotlight that made the target

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    [[nodiscard]] int FlagEnter() const { return flagEnter; }

private:
    int flagEnter = -1;
};
