#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include <cstdint>

// One spawn rule of the spawner: which kind of object it places and how many metres of the car's run lie
// between two of them. Plain record, set from the scene (the traffic, bonus and checkpoint spacings are
// replaced from the game data when the spawner reads them).
class SpawnableObjectClass {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;

    SpawnableObjectClass() = default;
    SpawnableObjectClass(ObjectType type, std::int32_t priority, float startMin, float startMax, float endMin,
                         float endMax)
        : startMinSpawnDistance(startMin),
          startMaxSpawnDistance(startMax),
          endMinSpawnDistance(endMin),
          endMaxSpawnDistance(endMax),
          priority(priority),
          type(type),
          newObjectDistance(-1.0f) {}

    float startMinSpawnDistance = 0.0f;  // metres between two objects at the start of a run
    float startMaxSpawnDistance = 0.0f;
    float endMinSpawnDistance = 0.0f;    // the rule's step
    float endMaxSpawnDistance = 0.0f;
    std::int32_t priority = 0;           // lower wins when several rules fall due in one step
    ObjectType type = ObjectType::None;
    bool alwaysSpawn = false;            // never dropped for another rule; held over while it cannot be placed
    bool avoidSpecialEvents = false;     // frozen during a turbo or a special vehicle
    float newObjectDistance = 0.0f;      // run distance at which the rule falls due next; -1: not scheduled

    [[nodiscard]] float NextSpawnObjectDistance() const { return newObjectDistance; }
    void SetNextSpawnObjectDistance(float value) { newObjectDistance = value; }
    void Reset() { newObjectDistance = -1.0f; }
};
