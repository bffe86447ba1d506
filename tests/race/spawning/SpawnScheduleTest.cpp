/*
 * Tests the two halves of a spawn step and the limits around them. Advance compares each rule's
 * due distance with the run distance, lists the due rules by index in wantToSpawn and moves their
 * distances on. Take then picks from that list what is placed now and leaves in it what must wait
 * for the next step. CanPlace supplies the kind of yes or no that Take is given, and the truck
 * queue and next checkpoint position are kept in the schedule as Advance runs.
 */
#include <gtest/gtest.h>

#include "race/detail/SpawnSchedule.h"

#include "engine/platform/Log.h"

#include <optional>
#include <vector>

namespace {

using race::detail::SpawnSchedule;
using Kind = KorvaneObjectsPool::ObjectType;
using Rule = SpawnableObjectClass;

// Builds a rule due at a chosen distance. All four step values are the same, so the expected next
// distance does not depend on which of them is used.
Rule Due(Kind kind, float at, float step = 100.0f, int priority = 1) {
    Rule rule(kind, priority, step, step, step, step);
    rule.newObjectDistance = at;
    return rule;
}

// Conditions with the run switched on and the rest at their defaults. Without started, a pass
// neither lists nor moves a rule, so nearly every test begins here.
SpawnSchedule::Conditions Running() {
    SpawnSchedule::Conditions c;
    c.started = true;
    return c;
}

TEST(SpawnSchedule, ARulePassListsOnlyTheRulesDueAndMovesEachDueDistanceOn) {
    struct Case {
        const char* name;
        Rule rule;
        SpawnSchedule::Conditions conditions;
        bool listed;
        float nextDue;  // the rule's due distance after the pass, at run distance 500
    };
    const auto with = [](void (*change)(SpawnSchedule::Conditions&)) {
        SpawnSchedule::Conditions c = Running();
        change(c);
        return c;
    };
    const auto avoiding = [](Rule rule) {
        rule.avoidSpecialEvents = true;
        return rule;
    };
    // A due rule moves on from its own due distance, not from the run distance: 480 + 100 = 580,
    // not 600. A distance of -1 marks a rule not yet scheduled. A frozen rule keeps 480 and is
    // still due when the event ends, while a turbo bonus or truck that is merely skipped moves to
    // 580 and loses that turn. Multipliers scale the step: 480 + 100 * 0.1 = 490 and 480 + 100 * 3
    // = 780.
    const std::vector<Case> cases = {
        {"due", Due(Kind::TrafficVehicle, 480.0f), Running(), true, 580.0f},
        {"due exactly now", Due(Kind::TrafficVehicle, 500.0f), Running(), true, 600.0f},
        {"not yet due", Due(Kind::TrafficVehicle, 501.0f), Running(), false, 501.0f},
        {"seen for the first time: only scheduled", Due(Kind::TrafficVehicle, -1.0f), Running(), false, 99.0f},
        {"a first checkpoint is scheduled a step ahead of the placement line", Due(Kind::Checkpoint, -1.0f, 1000.0f),
         Running(), false, 1300.0f},
        {"a later checkpoint", Due(Kind::Checkpoint, 450.0f, 1000.0f), Running(), true, 1450.0f},
        {"the run is not on", Due(Kind::TrafficVehicle, 480.0f), SpawnSchedule::Conditions{}, false, 480.0f},
        {"the tutorial runs only the traffic", Due(Kind::BonusMoney, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.tutorial = true; }), false, 480.0f},
        {"the tutorial's traffic", Due(Kind::TrafficVehicle, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.tutorial = true; }), true, 580.0f},
        {"frozen in a turbo", avoiding(Due(Kind::BonusMoney, 480.0f)),
         with([](SpawnSchedule::Conditions& c) { c.turbo = true; }), false, 480.0f},
        {"frozen while a special vehicle drives", avoiding(Due(Kind::BonusMoney, 480.0f)),
         with([](SpawnSchedule::Conditions& c) { c.special = true; }), false, 480.0f},
        {"no turbo bonus in a turbo, but it stays scheduled", Due(Kind::BonusTurbo, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.turbo = true; }), false, 580.0f},
        {"no truck while a special vehicle drives, but it stays scheduled", Due(Kind::TruckTurbo, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.special = true; }), false, 580.0f},
        {"the traffic's step shrinks in a turbo", Due(Kind::TrafficVehicle, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.trafficMultiplier = 0.1f; }), true, 490.0f},
        {"the turbo truck's step grows with the helicopter", Due(Kind::TruckTurbo, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.helicopterMultiplier = 3.0f; }), true, 780.0f},
        {"the helicopter leaves other trucks alone", Due(Kind::TruckNormal, 480.0f),
         with([](SpawnSchedule::Conditions& c) { c.helicopterMultiplier = 3.0f; }), true, 580.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnSchedule schedule;
        std::vector<Rule> rules = {c.rule};
        schedule.Advance(rules, 500.0f, c.conditions);
        // The list holds positions in the rules vector, not kinds. With one rule it is either the
        // single entry 0 or empty.
        EXPECT_EQ(schedule.wantToSpawn, c.listed ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
        EXPECT_FLOAT_EQ(rules[0].newObjectDistance, c.nextDue);
    }
}

TEST(SpawnSchedule, TrucksAreQueuedAndTheNextCheckpointIsKnownAsTheyAreScheduled) {
    SpawnSchedule schedule;
    std::vector<Rule> rules = {Due(Kind::TruckNormal, 480.0f, 300.0f), Due(Kind::Checkpoint, 100.0f, 1000.0f),
                               Due(Kind::TruckTransform, 900.0f, 300.0f)};
    schedule.Advance(rules, 500.0f, Running());
    // The truck at 480 was due and its next place, 480 + 300 = 780, is queued. The one at 900 was
    // not reached, so it adds nothing.
    EXPECT_EQ(schedule.nextTruckSpawnPosition, std::vector<float>{780.0f}) << "only the truck that advanced";
    EXPECT_FLOAT_EQ(schedule.nextCheckpointPosition, 1100.0f);
    // The truck is 780 - 700 = 80 ahead, and the limit is exclusive: 81 finds it, 80 does not.
    EXPECT_TRUE(schedule.TruckDueWithin(700.0f, 81.0f));
    EXPECT_FALSE(schedule.TruckDueWithin(700.0f, 80.0f));
    EXPECT_FALSE(schedule.TruckDueWithin(780.0f, 80.0f)) << "a truck due now is no longer ahead";
    schedule.Reset();
    // Before the reset this range would have covered the truck at 780, so the answer shows that
    // the queue was emptied.
    EXPECT_FALSE(schedule.TruckDueWithin(700.0f, 150.0f));
}

TEST(SpawnSchedule, AStepThatIsNotPositiveUnschedulesTheRuleAndIsLoggedOncePerRule) {
    engine::Log::SetEcho(false);
    // The capture has to exist before the first pass, or the warnings given there would not be
    // counted.
    engine::LogCapture log;
    SpawnSchedule schedule;
    std::vector<Rule> rules = {Due(Kind::TrafficVehicle, 480.0f, 0.0f), Due(Kind::BonusMoney, 480.0f, -5.0f),
                               Due(Kind::TruckNormal, 480.0f, 100.0f)};
    for (int step = 0; step < 3; ++step) {
        schedule.Advance(rules, 500.0f, Running());
        // A refused rule is left at -1 and would not be due in the next pass. Putting it back to
        // 480 makes the same refusal happen three times, so a count of 2 proves one warning per
        // rule and not one per pass.
        rules[0].newObjectDistance = rules[1].newObjectDistance = 480.0f;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(schedule.stepRefused, (std::vector<bool>{true, true, false}));
    // A zero traffic multiplier is refused the same way, not placed in every step.
    SpawnSchedule::Conditions stalled = Running();
    // The step itself is a valid 100, but 100 * 0 = 0, so it is the multiplied step that must be
    // positive.
    stalled.trafficMultiplier = 0.0f;
    // A new schedule is used because stepRefused remembers refusals by rule index, and index 0 is
    // already marked in the first one.
    SpawnSchedule fresh;
    std::vector<Rule> traffic = {Due(Kind::TrafficVehicle, 480.0f)};
    fresh.Advance(traffic, 500.0f, stalled);
    EXPECT_TRUE(fresh.wantToSpawn.empty());
    EXPECT_FLOAT_EQ(traffic[0].newObjectDistance, -1.0f);
}

TEST(SpawnSchedule, TheChoiceTakesTheLowestPriorityUnlessAnAlwaysSpawnRuleIsDue) {
    const auto always = [](Rule rule) {
        rule.alwaysSpawn = true;
        return rule;
    };
    struct Case {
        const char* name;
        std::vector<Rule> rules;
        bool canPlace;
        std::optional<std::size_t> placed;
        std::optional<std::size_t> checkpoint;
        std::vector<std::size_t> heldOver;
    };
    // Lower numbers win, but an always-spawn rule with priority 9 still beats one with 0. If
    // nothing may be placed, ordinary rules are dropped from the list and the always-spawn rule
    // stays. A checkpoint is returned separately: it ignores canPlace and, even with priority 0,
    // does not take the place of the traffic rule.
    const std::vector<Case> cases = {
        {"lowest priority", {Due(Kind::TrafficVehicle, 0, 1, 5), Due(Kind::BonusMoney, 0, 1, 3)}, true, 1, {}, {}},
        {"a tie keeps the earlier", {Due(Kind::TrafficVehicle, 0, 1, 4), Due(Kind::BonusMoney, 0, 1, 4)}, true, 0, {}, {}},
        {"an always-spawn rule beats a lower priority",
         {Due(Kind::BonusMoney, 0, 1, 1), always(Due(Kind::TruckNormal, 0, 1, 9)), Due(Kind::TrafficVehicle, 0, 1, 0)},
         true, 1, {}, {}},
        {"too soon: nothing, and the always-spawn rule is held over",
         {Due(Kind::BonusMoney, 0, 1, 1), always(Due(Kind::TruckNormal, 0, 1, 9))}, false, {}, {}, {1}},
        {"a checkpoint comes whatever else", {Due(Kind::Checkpoint, 0, 1, 0), Due(Kind::TrafficVehicle, 0, 1, 2)},
         false, {}, 0, {}},
        {"a checkpoint beside the chosen rule", {Due(Kind::TrafficVehicle, 0, 1, 2), Due(Kind::Checkpoint, 0, 1, 0)},
         true, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnSchedule schedule;
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            // The list is filled by hand with every rule, so the choice is tested without
            // depending on what Advance would find due.
            schedule.wantToSpawn.push_back(i);
        }
        const SpawnSchedule::Choice choice = schedule.Take(c.rules, c.canPlace);
        EXPECT_EQ(choice.placed, c.placed);
        EXPECT_EQ(choice.checkpoint, c.checkpoint);
        EXPECT_EQ(schedule.wantToSpawn, c.heldOver) << "the next step's list";
    }
}

TEST(SpawnSchedule, APlacementByPriorityWaitsFifteenMetresAndForTheLastCarToComeNear) {
    SpawnSchedule schedule;
    schedule.lastPositionSpawn = 100.0f;
    // The gap must be more than 15, so 115 - 100 is refused and 115.5 is enough. An empty optional
    // means there is no last car to wait for.
    EXPECT_FALSE(schedule.CanPlace(115.0f, std::nullopt));
    EXPECT_TRUE(schedule.CanPlace(115.5f, std::nullopt));
    EXPECT_TRUE(schedule.CanPlace(115.5f, 194.0f));
    EXPECT_FALSE(schedule.CanPlace(115.5f, 195.0f)) << "the last car is still at the placement line";
    // Both conditions must hold: the last car is near enough here, but a gap of 10 is too short.
    EXPECT_FALSE(schedule.CanPlace(110.0f, 10.0f));
}

TEST(SpawnSchedule, ThickeningStepsDownToTheLimitAndNeverAboveTheInitialValue) {
    struct Case {
        float value, delta, limit, initial, expected;
    };
    // The value drops by delta, is held to the initial value, then raised to the limit: 55 - 10 =
    // 45 becomes 50, and 100 + 10 = 110 becomes 100. The limit comes last and wins even above the
    // initial value, giving 120 in the final case. std::clamp cannot replace this, since it
    // requires the lower bound not to exceed the upper.
    for (const Case c : {Case{100, 10, 50, 100, 90}, Case{55, 10, 50, 100, 50}, Case{100, -10, 50, 100, 100},
                         Case{100, 10, 120, 100, 120}}) {
        EXPECT_FLOAT_EQ(SpawnSchedule::Thicken(c.value, c.delta, c.limit, c.initial), c.expected)
            << c.value << " - " << c.delta << " in [" << c.limit << ", " << c.initial << "]";
    }
}

}  // namespace
