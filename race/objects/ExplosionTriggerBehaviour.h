#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

// A scenery piece the car can crash into: the crash is written to the log.
class ExplosionTriggerBehaviour final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
