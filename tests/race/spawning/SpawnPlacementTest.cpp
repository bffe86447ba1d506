/*
 * Checks where objects, trucks and obstacles are put on the road: the lane, the position, the yaw
 * and how long a lane stays closed. Lane choices are tested twice, once for the set of lanes they
 * can give and once for how much they take from the random stream. Where a rule takes its random
 * value through a callback, the test counts the calls as well as checking the result, because an
 * extra draw would shift every later value of a shared stream.
 */
#include <gtest/gtest.h>

#include "race/detail/SpawnPlacement.h"

#include <set>
#include <vector>

namespace {

using race::detail::SpawnPlacement;
using Kind = KorvaneObjectsPool::ObjectType;
using Layout = KorvaneEnvironment::TrafficDirectionConfiguration;
using Road = SpawnPlacement::Road;

/// The lanes a choice can give on this road, over many draws.
std::set<int> Reachable(const Road& road, bool badGuy, bool truck) {
    // The seed is fixed and the stream is new for each call, so a case gives the same set
    // whichever cases ran before it.
    engine::RandomStream random(7u, "SpawnPlacementTest");
    std::set<int> lanes;
    for (int i = 0; i < 200; ++i) {
        // The set keeps which lanes came up, not how often. When no lane is open the choice gives
        // -1, which lands in the set like a lane and can be compared the same way.
        lanes.insert(SpawnPlacement::ChooseFreeLane(road, badGuy, truck, random));
    }
    return lanes;
}

TEST(SpawnPlacement, ALaneChoiceGivesOnlyTheLanesTheRoadLeavesOpen) {
    struct Case {
        const char* name;
        Road road;
        bool badGuy, truck;
        std::set<int> expected;
    };
    // Each case starts from a default road and changes only what it is about. In freeLanes a
    // negative value means open, while zero or more means closed: {0.5, -1, 0, -1, 3} leaves lanes
    // 1 and 3.
    const auto road = [](void (*change)(Road&)) {
        Road r;
        change(r);
        return r;
    };
    const std::vector<Case> cases = {
        {"an empty road", Road{}, false, false, {0, 1, 2, 3, 4}},
        {"closed lanes", road([](Road& r) { r.freeLanes = {0.5f, -1, 0.0f, -1, 3}; }), false, false, {1, 3}},
        {"a lane just reopened", road([](Road& r) { r.freeLanes = {-0.01f, 1, 1, 1, 1}; }), false, false, {0}},
        {"road works", road([](Road& r) { r.roadWorksLane = 4; }), false, false, {0, 1, 2, 3}},
        {"a tank keeps the centre free", road([](Road& r) { r.layout = Layout::AvoidCentralLane; }), false, false,
         {0, 1, 3, 4}},
        {"an announced truck holds its lane", road([](Road& r) {
             r.truckIsComing = true;
             r.nextTruckLane = 1;
         }),
         false, false, {0, 2, 3, 4}},
        {"a truck due shortly holds its lane against traffic", road([](Road& r) {
             r.truckShortly = true;
             r.nextTruckLane = 3;
         }),
         false, false, {0, 1, 2, 4}},
        {"...but not against a pursuer", road([](Road& r) {
             r.truckShortly = true;
             r.nextTruckLane = 3;
             // A pursuer also avoids the player's lane, so the player is taken off the road here.
             // Otherwise a missing lane could not be blamed on the truck.
             r.playerLane = -1;
         }),
         true, false, {0, 1, 2, 3, 4}},
        {"a pursuer avoids the player's lane", road([](Road& r) { r.playerLane = 2; }), true, false, {0, 1, 3, 4}},
        {"traffic may take the player's lane", road([](Road& r) { r.playerLane = 2; }), false, false, {0, 1, 2, 3, 4}},
        {"trucks keep to the forward lanes of a two-way road", road([](Road& r) { r.layout = Layout::ForwardBackward; }),
         false, true, {0, 1, 2}},
        {"...and to the far side of a tank's two-way road",
         road([](Road& r) { r.layout = Layout::AvoidCentralLaneForwardBackward; }), false, true, {3, 4}},
        {"traffic uses both sides of a two-way road", road([](Road& r) { r.layout = Layout::ForwardBackward; }), false,
         false, {0, 1, 2, 3, 4}},
        {"every lane closed", road([](Road& r) { r.freeLanes = {1, 1, 1, 1, 1}; }), false, false, {-1}},
        {"a truck's lanes all closed", road([](Road& r) {
             r.layout = Layout::ForwardBackward;
             // Lanes 3 and 4 are open but outside a truck's range of 0 to 2 on this layout, so the
             // answer is still -1 and not a lane on the other side.
             r.freeLanes = {1, 1, 1, -1, -1};
         }),
         false, true, {-1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reachable(c.road, c.badGuy, c.truck), c.expected) << c.name;
    }
}

TEST(SpawnPlacement, ALaneChoiceDrawsTheSameWhateverItFinds) {
    // The run replays only if a choice's draws depend on its lane range alone, not on what is open, held
    // or closed: two streams that choose on differently busy roads stay in step.
    Road open;
    Road busy;
    busy.freeLanes = {1, -1, 1, 1, 1};
    // Lane 1 is the one lane not closed above, and the road works take it too, so this road has no
    // lane to give and is set against one where all five are open.
    busy.roadWorksLane = 1;
    busy.playerLane = 3;
    Road closed;
    closed.freeLanes = {1, 1, 1, 1, 1};
    Road twoWay;
    twoWay.layout = Layout::ForwardBackward;
    Road twoWayClosed = twoWay;
    twoWayClosed.freeLanes = {1, 1, 1, -1, -1};
    struct Case {
        Road a, b;
        bool badGuy, truck;
    };
    // Both roads of a case share the pursuer flag, the truck flag and the layout, and so the lane
    // range; they differ in what is open.
    for (const Case& c : {Case{open, busy, false, false}, Case{open, closed, true, false}, Case{twoWay, twoWayClosed, false, true}}) {
        engine::RandomStream first(11u, "lanes");
        engine::RandomStream second(11u, "lanes");
        for (int i = 0; i < 50; ++i) {
            (void)SpawnPlacement::ChooseFreeLane(c.a, c.badGuy, c.truck, first);
            (void)SpawnPlacement::ChooseFreeLane(c.b, c.badGuy, c.truck, second);
        }
        // Equal seeds give equal next values as long as both streams have been drawn from equally
        // often. One extra draw in any of the 50 rounds would put them out of step.
        EXPECT_EQ(first.Next(), second.Next());
    }
}

TEST(SpawnPlacement, ObjectsComeTwoHundredMetresAheadInRowsAndBonusesFiveMetresFurther) {
    EXPECT_EQ(SpawnPlacement::ObjectPosition({}, 40.0f, 0, 0.0f, false).z, 240.0f);
    // The parts add up: 40 run + 200 ahead + 3 rows * 5 + 5 for a bonus = 260.
    EXPECT_EQ(SpawnPlacement::ObjectPosition({}, 40.0f, 3, 5.0f, true).z, 260.0f);
    const engine::Vector3 offset{1.5f, 2.0f, -120.0f};
    const engine::Vector3 p = SpawnPlacement::ObjectPosition(offset, 40.0f, 1, 5.0f, false);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, 2.0f);
    // The offset's z is added as well: -120 + 40 + 200 + 5 = 125. Its x and y pass through
    // unchanged.
    EXPECT_EQ(p.z, 125.0f);
}

TEST(SpawnPlacement, TheBigCoinOfARowIsDrawnOnlyForItsLastCoinOnAForwardLane) {
    struct Case {
        bool wrongDirection, lastCoin;
        int draw;
        bool big;
        int drawsAsked;
    };
    // A coin on a wrong-direction lane is big without a draw, and one that is not the last is
    // small without a draw. Just the last coin on a forward lane asks, and it needs more than 50:
    // 51 is big, 50 is not.
    for (const Case c : {Case{true, false, 0, true, 0}, Case{true, true, 0, true, 0}, Case{false, false, 99, false, 0},
                         Case{false, true, 51, true, 1}, Case{false, true, 50, false, 1}}) {
        int asked = 0;
        const bool big = SpawnPlacement::BigCoin(c.wrongDirection, c.lastCoin, [&] {
            ++asked;
            return c.draw;
        });
        EXPECT_EQ(big, c.big) << c.wrongDirection << c.lastCoin << c.draw;
        EXPECT_EQ(asked, c.drawsAsked);
    }
}

TEST(SpawnPlacement, TurnsAndLanesOfTrucksAndObstacles) {
    EXPECT_EQ(SpawnPlacement::TruckLane(false, 4, 1), 1);
    EXPECT_EQ(SpawnPlacement::TruckLane(true, 4, 1), 4);
    EXPECT_EQ(SpawnPlacement::TruckLane(true, -1, 1), 1) << "no fresh lane: the reserved one";
    struct Case {
        Kind kind;
        float yaw;
        int drawsAsked;
    };
    // Road works turn by 180 plus the drawn angle, 180 + 30 = 210. The other kinds have a fixed
    // yaw and must leave the stream alone.
    for (const Case c : {Case{Kind::StartGuardRail, 0.0f, 0}, Case{Kind::CentralGuardRail, 180.0f, 0},
                         Case{Kind::RoadWork, 210.0f, 1}, Case{Kind::BonusMoneyBig, 180.0f, 0}}) {
        int asked = 0;
        EXPECT_EQ(SpawnPlacement::ObstacleYaw(c.kind, [&] {
                      ++asked;
                      return 30.0f;
                  }),
                  c.yaw);
        EXPECT_EQ(asked, c.drawsAsked);
    }
    EXPECT_EQ(SpawnPlacement::RoadBlockYaw(0), 120.0f);
    EXPECT_EQ(SpawnPlacement::RoadBlockYaw(2), 120.0f);
    // The yaw changes between index 2 and index 3, so both sides of that step are checked.
    EXPECT_EQ(SpawnPlacement::RoadBlockYaw(3), 220.0f);
}

TEST(SpawnPlacement, ClosedLanesCountDownAndOpenLanesStayAsTheyAre) {
    // The values cover both sides of zero. Lanes at zero or above lose the step, even if that
    // takes them below zero, as 0.01 - 0.02 does; lanes already negative keep their value.
    std::array<float, 5> lanes{2.0f, 0.0f, -1.0f, -0.5f, 0.01f};
    SpawnPlacement::CountDown(lanes, 0.02f);
    EXPECT_FLOAT_EQ(lanes[0], 1.98f);
    EXPECT_FLOAT_EQ(lanes[1], -0.02f) << "a lane at 0 is still closed, and opens with this step";
    EXPECT_FLOAT_EQ(lanes[2], -1.0f);
    EXPECT_FLOAT_EQ(lanes[3], -0.5f);
    EXPECT_LT(lanes[4], 0.0f);
}

}  // namespace
