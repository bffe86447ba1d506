#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
class Collider;
}

// A trigger volume on the tank that keeps track of the traffic beside it, left lanes (0 and 1) apart from
// the others, and tells each car when it comes into and leaves the turret's reach.
class TankAreaBehaviour final : public engine::Component {
public:
    TankAreaBehaviour() = default;
    TankAreaBehaviour(const TankAreaBehaviour& other) : engine::Component(other) {}

    /// Whether a traffic car is beside the tank on that side.
    [[nodiscard]] bool SomeoneInside(bool rightSide) const;
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& TrafficListLeft() const { return trafficListLeft; }
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& TrafficListRight() const { return trafficListRight; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::vector<engine::Handle<engine::Object>> trafficListLeft;
    std::vector<engine::Handle<engine::Object>> trafficListRight;
};
