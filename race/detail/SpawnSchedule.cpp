/*
 * Decides by run distance which spawn rules fall due and which of them is placed. Advance moves a
 * due rule's newObjectDistance on and lists its index in wantToSpawn; Take then picks from that
 * list and empties it, apart from a held-over rule. The list holds indices, so both calls need the
 * same rules in the same order. Advance also records the coming trucks and the next checkpoint,
 * and TruckDueWithin reads the truck list.
 */
#include "race/detail/SpawnSchedule.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace race::detail {

SpawnSchedule::SpawnSchedule() {
    wantToSpawn.reserve(16);
    nextTruckSpawnPosition.reserve(16);
}

// The refused flags, the next checkpoint and the last placement's distance keep their values.
void SpawnSchedule::Reset() {
    nextTruckSpawnPosition.clear();
    wantToSpawn.clear();
}

bool SpawnSchedule::IsTruckKind(ObjectType kind) {
    return kind == ObjectType::TruckNormal || kind == ObjectType::TruckTurbo || kind == ObjectType::TruckTransform;
}

float SpawnSchedule::RuleStep(const SpawnableObjectClass& rule, std::size_t index, const Conditions& conditions) {
    float step = rule.startMinSpawnDistance + (rule.endMinSpawnDistance - rule.startMinSpawnDistance);
    if (rule.type == ObjectType::TrafficVehicle) {
        step *= conditions.trafficMultiplier;
    } else if (rule.type == ObjectType::TruckTurbo && conditions.helicopterMultiplier != 1.0f) {
        step *= conditions.helicopterMultiplier;
    }
    // A step of zero or less (a missing key, a zero in the scene) would make the rule due in every step or
    // walk its due distance backwards: the rule stays unscheduled.
    if (!(step > 0.0f)) {
        // The negated test above also catches a NaN step. An index without a flag, as before the
        // first Advance, is refused with no log line.
        if (index < stepRefused.size() && !stepRefused[index]) {
            stepRefused[index] = true;
            engine::Log::Warning("KorvaneSpawnManager", "the rule for " + std::string(KorvaneObjectsPool::NameOf(rule.type)) +
                                                            " has no positive spacing; it places nothing");
        }
        return 0.0f;
    }
    return step;
}

void SpawnSchedule::Advance(std::vector<SpawnableObjectClass>& rules, float d, const Conditions& conditions) {
    if (stepRefused.size() != rules.size()) {
        stepRefused.assign(rules.size(), false);
    }
    const bool turbo = conditions.turbo;
    const bool special = conditions.special;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        SpawnableObjectClass& rule = rules[i];
        // A skipped rule keeps its due distance, so one that avoids special events and is passed
        // during a turbo falls due in the first pass that no longer skips it.
        if ((conditions.tutorial && rule.type != ObjectType::TrafficVehicle) || (rule.avoidSpecialEvents && (turbo || special)) ||
            !conditions.started || (rule.newObjectDistance != -1.0f && d < rule.newObjectDistance)) {
            continue;
        }
        const float step = RuleStep(rule, i, conditions);
        if (step <= 0.0f) {
            rule.newObjectDistance = -1.0f;
            continue;
        }
        // A rule seen for the first time is only scheduled; turbo bonuses and trucks are not placed while
        // the car is in a turbo (trucks neither while a special vehicle drives), but stay scheduled.
        const bool wanted = rule.newObjectDistance != -1.0f && !(turbo && rule.type == ObjectType::BonusTurbo) &&
                            !((turbo || special) && IsTruckKind(rule.type));
        if (wanted) {
            wantToSpawn.push_back(i);
        }
        if (rule.type == ObjectType::Checkpoint && rule.newObjectDistance == -1.0f) {
            // With a step of 1000 at d = 0 the first checkpoint falls due at 800, which leaves 200
            // m of lead; the next adds the whole step and falls due at 1800.
            rule.newObjectDistance = d + step - kPlacementAhead;
        } else {
            // The step is added to the old due distance, not to d, so a late pass does not stretch
            // the spacing. A first schedule starts from -1: a step of 50 makes the rule due at 49.
            rule.newObjectDistance += step;
        }
        if (IsTruckKind(rule.type)) {
            nextTruckSpawnPosition.push_back(rule.newObjectDistance);
        }
        if (rule.type == ObjectType::Checkpoint) {
            nextCheckpointPosition = rule.newObjectDistance;
        }
    }
}

bool SpawnSchedule::CanPlace(float d, std::optional<float> lastCarAhead) const {
    const bool canPlace = d - lastPositionSpawn > kMinSpacingRun;
    return lastCarAhead.has_value() ? canPlace && *lastCarAhead < kLastCarMaxAhead : canPlace;
}

SpawnSchedule::Choice SpawnSchedule::Take(const std::vector<SpawnableObjectClass>& rules, bool canPlace) {
    Choice choice;
    if (wantToSpawn.empty()) {
        return choice;
    }
    std::optional<std::size_t> chosen;
    std::optional<std::size_t> delayed;
    // The lower number wins and a tie keeps the rule listed first; without alwaysSpawn, a priority
    // of 999 or more is never chosen.
    int minPriority = 999;
    bool alwaysChosen = false;
    for (const std::size_t index : wantToSpawn) {
        const SpawnableObjectClass& rule = rules[index];
        if (rule.type == ObjectType::Checkpoint) {
            choice.checkpoint = index;
        } else if (rule.alwaysSpawn) {
            if (canPlace) {
                chosen = index;
                minPriority = rule.priority;
                alwaysChosen = true;
            } else {
                delayed = index;
            }
        } else if (canPlace && !alwaysChosen && rule.priority < minPriority) {
            chosen = index;
            minPriority = rule.priority;
        }
    }
    if (chosen.has_value() && !delayed.has_value()) {
        choice.placed = chosen;
    }
    // Due rules that lost are dropped, not queued, as Advance has already moved them to their next
    // distance. If several always-spawn rules were delayed, only the last one listed is held over.
    wantToSpawn.clear();
    if (delayed.has_value()) {
        wantToSpawn.push_back(*delayed);
    }
    return choice;
}

bool SpawnSchedule::TruckDueWithin(float d, float within) const {
    if (nextTruckSpawnPosition.empty()) {
        return false;
    }
    // Only the front entry counts, and once the run has passed it the answer is false, whatever
    // follows. With the front at 500 and d at 380, the truck is within 150 but not within 80.
    const float ahead = nextTruckSpawnPosition.front() - d;
    return ahead > 0.0f && ahead < within;
}

// From 50 with delta 5, limit 48 and initial 60, the 45 is raised to 48.
float SpawnSchedule::Thicken(float value, float delta, float limit, float initial) {
    // std::clamp needs low <= high; a game data with the limit above the initial value keeps the limit.
    return std::max(limit, std::min(value - delta, initial));
}

}  // namespace race::detail
