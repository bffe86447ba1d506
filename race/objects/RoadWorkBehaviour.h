#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>

namespace engine {
class Collider;
}

// A road-work barrier, a pooled piece the spawner places in the closed lane: the car crashing through it
// loses a share of its forward speed by the barrier's damage level and the barrier vanishes with a wood
// sound and splinters; a barrier the car has left 30 m behind goes back to its pool by itself.
class RoadWorkBehaviour final : public engine::Component {
public:
    enum class DamageLevel : std::int32_t { Low = 0, Medium = 1, High = 2 };

    RoadWorkBehaviour() = default;
    RoadWorkBehaviour(const RoadWorkBehaviour& other) : engine::Component(other), damageLevel(other.damageLevel) {}

    DamageLevel damageLevel = DamageLevel::Medium;

    /// The share of forward speed a hit leaves: 0.95, 0.9, 0.85, and 1 for any other level.
    [[nodiscard]] static float SpeedFactor(DamageLevel level);

    void OnChangePlayerCar() { player.Reset(); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnChangePlayerCar", &RoadWorkBehaviour::OnChangePlayerCar>>{};

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Object* Player();

    engine::Handle<engine::Object> player;
};
