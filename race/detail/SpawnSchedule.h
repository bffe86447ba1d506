#pragma once

#include "race/spawning/SpawnableObjectClass.h"

#include <cstddef>
#include <optional>
#include <vector>

// The spawner's rules per physics step, owned by the spawner: which rules fall due at the car's run
// distance, where each is due next, which due rule is placed (by priority, an always-spawn rule held over
// while nothing may be placed), and the run distances at which the next trucks and the next checkpoint
// come. Plain data and arithmetic on the rules; the spawner places what it is told to.
namespace race::detail {

class SpawnSchedule {
public:
    using ObjectType = SpawnableObjectClass::ObjectType;

    static constexpr float kPlacementAhead = 200.0f;
    static constexpr float kMinSpacingRun = 15.0f;     // metres of run between two placements by priority
    static constexpr float kLastCarMaxAhead = 195.0f;  // the last car must be nearer than this before the next
    static constexpr float kTruckAnnounce = 80.0f;     // a truck this near is announced: its lane is held free
    static constexpr float kTruckShortly = 150.0f;
    static constexpr float kFirstPlacementRun = 80.0f;  // the first placement waits until the run passes 95 m
    static constexpr float kResurrectionRun = 80.0f;    // a car brought back drives this much more before the next

    /// What a step's rule pass depends on besides the rules.
    struct Conditions {
        bool started = false;   // the run is on
        bool turbo = false;     // the car is in a turbo
        bool special = false;   // a special vehicle drives
        bool tutorial = false;  // only the traffic's rule runs
        float trafficMultiplier = 1.0f;
        float helicopterMultiplier = 1.0f;
    };

    /// What to place after a pass; the rules are given by index.
    struct Choice {
        std::optional<std::size_t> placed;
        std::optional<std::size_t> checkpoint;
    };

    std::vector<std::size_t> wantToSpawn;       // indices of the rules due in this step
    std::vector<bool> stepRefused;              // the rule's step was logged as unusable
    std::vector<float> nextTruckSpawnPosition;  // run distances of the trucks to come, in due order
    float nextCheckpointPosition = -1.0f;
    float lastPositionSpawn = kFirstPlacementRun;  // run distance of the last placement by priority

    SpawnSchedule();

    /// Forgets everything due, for a new run.
    void Reset();
    /// A rule's step in metres, its kind's multiplier applied; 0 (logged once per rule) when not positive.
    [[nodiscard]] float RuleStep(const SpawnableObjectClass& rule, std::size_t index, const Conditions& conditions);
    /// Advances the rules due at run distance d and lists them; during the tutorial only the traffic's.
    void Advance(std::vector<SpawnableObjectClass>& rules, float d, const Conditions& conditions);
    /// Whether a placement by priority may follow the last one; `lastCarAhead`: how far ahead of the car the
    /// last placed car is, if it still drives.
    [[nodiscard]] bool CanPlace(float d, std::optional<float> lastCarAhead) const;
    /// Picks from the due rules and starts the next step's list (the held-over rule, if any).
    Choice Take(const std::vector<SpawnableObjectClass>& rules, bool canPlace);
    /// The next truck is due ahead of run distance d, nearer than `within`.
    [[nodiscard]] bool TruckDueWithin(float d, float within) const;
    /// A rule's spacing one checkpoint denser: down by delta, never below the limit nor above the initial value.
    [[nodiscard]] static float Thicken(float value, float delta, float limit, float initial);
    [[nodiscard]] static bool IsTruckKind(ObjectType kind);
};

}  // namespace race::detail
