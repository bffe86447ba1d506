#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}

// A piece of the central mud (its start, a central stretch or its end), a pooled piece the spawner places in
// the centre lane: the car entering it is told it is in the mud and leaving it that it is out; a piece the
// car has left 30 m behind goes back to its pool by itself.
class GuardRailBehaviour final : public engine::Component {
public:
    GuardRailBehaviour() = default;
    GuardRailBehaviour(const GuardRailBehaviour& other) : engine::Component(other), guardrailType(other.guardrailType) {}

    KorvaneObjectsPool::ObjectType guardrailType = KorvaneObjectsPool::ObjectType::CentralGuardRail;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Object* Player();

    engine::Handle<engine::Object> player;
};
