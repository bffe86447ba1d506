#include <gtest/gtest.h>

#include "race/detail/Despawner.h"

#include <optional>
#include <vector>

namespace {

using race::detail::Despawner;
using Kind = Despawner::ObjectType;
using Subject = Despawner::Subject;
using Verdict = Despawner::Verdict;

TEST(Despawner, APassComesEveryHundredthOfASecondOnTheMasterClock) {
    Despawner despawner;
    EXPECT_FALSE(despawner.PassDue(0.05f));
    EXPECT_FALSE(despawner.PassDue(0.05f)) << "at 0 the first pass is not due yet";
    EXPECT_TRUE(despawner.PassDue(0.001f));
    EXPECT_FALSE(despawner.PassDue(0.01f));
    EXPECT_TRUE(despawner.PassDue(0.001f));
    EXPECT_FALSE(despawner.PassDue(0.0f)) << "a paused clock runs no pass";
}

TEST(Despawner, PassesWalkTheListAFewAtATimeAndStartOverWhenItShrinks) {
    struct Step {
        int count;
        std::optional<Despawner::Range> range;
        int counterAfter;
    };
    using R = Despawner::Range;
    // Four at a time; the newest object is never in a range (the range ends one short of the list).
    const std::vector<Step> steps = {
        {1, std::nullopt, 0},   // a single object waits until another follows it
        {10, R{0, 4}, 4},
        {10, R{4, 8}, 8},
        {10, R{8, 9}, 0},       // the end of the list: the round starts over
        {10, R{0, 4}, 4},
        {3, R{0, 2}, 0},        // after removals the counter pointed past the list
        {2, R{0, 1}, 0},
    };
    Despawner despawner;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<Despawner::Range> range = despawner.NextRange(steps[i].count, 4);
        ASSERT_EQ(range.has_value(), steps[i].range.has_value());
        if (range.has_value()) {
            EXPECT_EQ(range->begin, steps[i].range->begin);
            EXPECT_EQ(range->end, steps[i].range->end);
        }
        EXPECT_EQ(despawner.carCounter, steps[i].counterAfter);
    }
}

TEST(Despawner, EachKindLeavesTheRoadByItsOwnRule) {
    constexpr float kPlayerZ = 1000.0f;
    constexpr float kRun = 900.0f;
    constexpr float kBehindForOthers = 30.0f;
    const auto at = [](Kind kind, float z, float y = 0.0f) {
        Subject s;
        s.kind = kind;
        s.position = {0.0f, y, z};
        return s;
    };
    const auto with = [](Subject s, void (*change)(Subject&)) {
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        Subject subject;
        float run;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"traffic alongside", at(Kind::TrafficVehicle, 995.0f), kRun, Verdict::Keep},
        {"traffic 8 m behind", at(Kind::TrafficVehicle, 992.0f), kRun, Verdict::Keep},
        {"traffic past 8 m behind", at(Kind::TrafficVehicle, 991.9f), kRun, Verdict::Remove},
        {"traffic thrown off the road", at(Kind::TrafficVehicle, 1050.0f, 10.5f), kRun, Verdict::Remove},
        {"traffic that came near and fell 250 m back ahead",
         with(at(Kind::TrafficVehicle, 1250.0f), [](Subject& s) {
             s.minDistanceFromPlayer = 20.0f;
             s.distanceFromPlayer = 250.0f;
         }),
         kRun, Verdict::Remove},
        {"...not in the first 200 m of a run",
         with(at(Kind::TrafficVehicle, 1250.0f), [](Subject& s) {
             s.minDistanceFromPlayer = 20.0f;
             s.distanceFromPlayer = 250.0f;
         }),
         200.0f, Verdict::Keep},
        {"traffic still coming from the placement line",
         with(at(Kind::TrafficVehicle, 1250.0f), [](Subject& s) { s.distanceFromPlayer = 250.0f; }), kRun, Verdict::Keep},
        {"a barrier within the distance for others", with(at(Kind::RoadWork, 975.0f), [](Subject& s) { s.hasBody = true; }),
         kRun, Verdict::Keep},
        {"a barrier past it", with(at(Kind::RoadWork, 969.0f), [](Subject& s) { s.hasBody = true; }), kRun, Verdict::Remove},
        {"a bodiless object stays for the pool to take back", at(Kind::Checkpoint, 0.0f), kRun, Verdict::Keep},
        {"a turbo bonus during a turbo", with(at(Kind::BonusTurbo, 1200.0f), [](Subject& s) { s.turboBonusInTurbo = true; }),
         kRun, Verdict::Remove},
        {"a pursuer far behind stays",
         with(at(Kind::Police, 0.0f), [](Subject& s) { s.pursuer = true; }), kRun, Verdict::Keep},
        {"a pursuer that may leave",
         with(at(Kind::Police, 990.0f), [](Subject& s) {
             s.pursuer = true;
             s.pursuerMayLeave = true;
         }),
         kRun, Verdict::RemovePursuer},
        {"a pursuer thrown off the road", with(at(Kind::Police, 990.0f, 11.0f), [](Subject& s) { s.pursuer = true; }), kRun,
         Verdict::RemovePursuer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Despawner::Decide(c.subject, kPlayerZ, c.run, kBehindForOthers), c.verdict) << c.name;
    }
}

}  // namespace
