#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/scene/Component.h"

// The kind an object was placed as, carried by every object the spawner puts on the road (added when its
// template lacks it); the despawner, the pools and the pick-ups read the kind from it.
class SpawnableObjectType final : public engine::Component {
public:
    SpawnableObjectType() = default;
    SpawnableObjectType(const SpawnableObjectType& other) = default;

    KorvaneObjectsPool::ObjectType type = KorvaneObjectsPool::ObjectType::None;
};
