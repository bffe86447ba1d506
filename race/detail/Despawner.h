#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/math/Vector3.h"

#include <optional>

// The spawner's thinning of what the car has left behind, owned by the spawner: a pass every 0.01 s over a
// few placed objects at a time (a round through the list), and the verdict on each. Plain data and
// arithmetic; the spawner reads the objects and returns the removed ones to their pools.
namespace race::detail {

class Despawner {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;

    static constexpr float kPassInterval = 0.01f;
    static constexpr float kThrownHeight = 10.0f;   // an object this high was thrown off the road
    static constexpr float kTrafficBehind = 8.0f;   // metres behind the car a traffic car leaves
    static constexpr float kTrafficGone = 250.0f;   // ...or this far ahead once it was nearer and then fell back

    /// What to do with an object.
    enum class Verdict { Keep = 0, Remove = 1, RemovePursuer = 2 };  // RemovePursuer: "DectivatePolice" first

    /// One placed object as the verdict sees it.
    struct Subject {
        ObjectType kind = ObjectType::None;
        engine::Vector3 position;
        bool turboBonusInTurbo = false;  // a turbo bonus while the car is in a turbo
        bool pursuer = false;
        bool pursuerMayLeave = false;    // asked only of a pursuer on the road
        bool hasBody = false;
        float minDistanceFromPlayer = 0.0f;  // a car's nearest approach so far, ahead (0 without a car)
        float distanceFromPlayer = 0.0f;     // ...and its distance now
    };

    /// The indices a pass examines: [begin, end), from the end.
    struct Range {
        int begin = 0;
        int end = 0;
    };

    float updateTimer = 0.1f;
    int carCounter = 0;  // where the next pass begins

    /// Counts down the master clock's step; true when a pass is due.
    bool PassDue(float dt);
    /// The next pass over `count` objects, `perPass` at most; none below two objects (the newest waits
    /// until another follows it). After removals the round starts again.
    std::optional<Range> NextRange(int count, int perPass);
    /// `playerZ`: the car's place; `behindForOthers`: metres behind the car at which objects other than
    /// traffic leave.
    [[nodiscard]] static Verdict Decide(const Subject& subject, float playerZ, float behindForOthers);
};

}  // namespace race::detail
