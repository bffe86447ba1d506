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
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"traffic alongside", at(Kind::TrafficVehicle, 995.0f), Verdict::Keep},
        {"traffic 8 m behind", at(Kind::TrafficVehicle, 992.0f), Verdict::Keep},
        {"traffic past 8 m behind", at(Kind::TrafficVehicle, 991.9f), Verdict::Remove},
        {"traffic thrown off the road", at(Kind::TrafficVehicle, 1050.0f, 10.5f), Verdict::Remove},
        {"a barrier within the distance for others", with(at(Kind::RoadWork, 975.0f), [](Subject& s) { s.hasBody = true; }),
         Verdict::Keep},
        {"a barrier past it", with(at(Kind::RoadWork, 969.0f), [](Subject& s) { s.hasBody = true; }), Verdict::Remove},
        {"a bodiless object stays for the pool to take back", at(Kind::Checkpoint, 0.0f), Verdict::Keep},
        {"a turbo bonus during a turbo", with(at(Kind::BonusTurbo, 1200.0f), [](Subject& s) { s.turboBonusInTurbo = true; }),
         Verdict::Remove},
        {"a pursuer far behind stays", with(at(Kind::Police, 0.0f), [](Subject& s) { s.pursuer = true; }), Verdict::Keep},
        {"a pursuer that may leave",
         with(at(Kind::Police, 990.0f), [](Subject& s) {
             s.pursuer = true;
             s.pursuerMayLeave = true;
         }),
         Verdict::RemovePursuer},
        {"a pursuer thrown off the road", with(at(Kind::Police, 990.0f, 11.0f), [](Subject& s) { s.pursuer = true; }),
         Verdict::RemovePursuer},
        {"a pursuer 250 m ahead stays",
         with(at(Kind::Police, 1300.0f), [](Subject& s) {
             s.pursuer = true;
             s.minDistanceFromPlayer = 200.0f;
             s.distanceFromPlayer = 300.0f;
         }),
         Verdict::Keep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Despawner::Decide(c.subject, kPlayerZ, kBehindForOthers), c.verdict) << c.name;
    }
}

// Traffic that drives off ahead leaves by its distance from the car alone, whatever the car has covered: a
// car standing still (its run's distance frozen) sees every car that came from the placement line leave
// once it is 250 m ahead, so the road never fills up.
TEST(Despawner, TrafficAheadLeavesByItsDistanceFromTheCar) {
    constexpr float kPlayerZ = 40.0f;  // the car has hardly moved
    struct Case {
        const char* name;
        float nearest;  // the car's nearest approach so far
        float now;      // ...and its distance now
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"placed 200 m ahead, now 250 m ahead", 200.0f, 250.0f, Verdict::Remove},
        {"placed 200 m ahead, now 249.9 m ahead", 200.0f, 249.9f, Verdict::Keep},
        {"came within 20 m and fell back 300 m", 20.0f, 300.0f, Verdict::Remove},
        {"nearest approach just inside the leaving distance", 249.9f, 250.0f, Verdict::Remove},
        {"placed beyond the leaving distance and still coming", 280.0f, 280.0f, Verdict::Keep},
        {"placed beyond the leaving distance, never nearer", 250.0f, 260.0f, Verdict::Keep},
        {"once passed by the car and now ahead again", -5.0f, 260.0f, Verdict::Keep},
        {"no nearest approach known", 0.0f, 260.0f, Verdict::Keep},
    };
    for (const Case& c : cases) {
        Subject s;
        s.kind = Kind::TrafficVehicle;
        s.position = {0.0f, 0.0f, kPlayerZ + c.now};
        s.minDistanceFromPlayer = c.nearest;
        s.distanceFromPlayer = c.now;
        EXPECT_EQ(Despawner::Decide(s, kPlayerZ, 30.0f), c.verdict) << c.name;
    }
}

}  // namespace
