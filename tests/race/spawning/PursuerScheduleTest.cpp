/*
 * Pins down the rules by which a wave of pursuers enters: who goes when, where each car is placed,
 * which lane it takes and which layout a tank gets. The rules are static functions of plain
 * values, so no race has to be set up. The lane draws come from a stream with a fixed seed, so a
 * failing run repeats exactly.
 */
#include <gtest/gtest.h>

#include "race/detail/PursuerSchedule.h"

#include <map>
#include <vector>

namespace {

using race::detail::PursuerSchedule;
using EnterStyle = PursuerSchedule::EnterStyle;
using Layout = PursuerSchedule::Layout;
using Environments = KorvaneEnvironment::Environments;

TEST(PursuerSchedule, AWaveGoesInTurnsTheLastPlacedFirstAndEachFinishedCarSendsInItsNeighbours) {
    // A wave of three: indices 0, 1, 2 wait for turns 2, 1, 0.
    EXPECT_EQ(PursuerSchedule::Turn(0, 3), 2);
    EXPECT_EQ(PursuerSchedule::Turn(2, 3), 0);
    EXPECT_EQ(PursuerSchedule::Turn(0, 1), 0);
    struct Case {
        int myTurn, finished;
        bool next;
    };
    // A car is next when its turn is exactly one away from the finished one, on either side. After
    // turn 1 both 0 and 2 may go, but not 1 itself, nor 3, which is two away.
    for (const Case c : {Case{1, 0, true}, Case{0, 1, true}, Case{2, 1, true}, Case{1, 1, false}, Case{3, 1, false},
                         Case{0, 2, false}}) {
        EXPECT_EQ(PursuerSchedule::NextInLine(c.myTurn, c.finished), c.next) << c.myTurn << " after " << c.finished;
    }
}

TEST(PursuerSchedule, FromBehindTheWaveLinesUpFortyMetresApartFromTheFrontThirtyAheadOfThePlacementLine) {
    const engine::Vector3 car{3.0f, 0.5f, 1000.0f};
    struct Case {
        EnterStyle style;
        int index;
        engine::Vector3 expected;
    };
    // From behind, z is 10 back and 40 more per index, 1000 - 10 - 2 * 40 = 910, and x is 0
    // wherever the car drives. From the front, z is 200 ahead and 30 more per index, and x follows
    // the car. Height is 0 in both, not the car's 0.5.
    for (const Case c : {Case{EnterStyle::FromBehind, 0, {0.0f, 0.0f, 990.0f}}, Case{EnterStyle::FromBehind, 2, {0.0f, 0.0f, 910.0f}},
                         Case{EnterStyle::FromFront, 0, {3.0f, 0.0f, 1200.0f}}, Case{EnterStyle::FromFront, 1, {3.0f, 0.0f, 1230.0f}}}) {
        const engine::Vector3 p = PursuerSchedule::EnterPosition(c.style, car, c.index);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.z, c.expected.z) << static_cast<int>(c.style) << " #" << c.index;
    }
}

TEST(PursuerSchedule, WithNoFreeLaneAPursuerDrawsEveryOtherLaneButNeverThePlayers) {
    engine::RandomStream random(3u, "PursuerScheduleTest");
    EXPECT_EQ(PursuerSchedule::Lane(1, 1, random), 1) << "a free lane found is taken as it is";
    for (const int player : {0, 2, 4}) {
        std::map<int, int> counts;
        for (int i = 0; i < 4000; ++i) {
            // The first argument is the free lane found, and -1 means there was none.
            ++counts[PursuerSchedule::Lane(-1, player, random)];
        }
        EXPECT_EQ(counts.size(), 4u) << "player in lane " << player;
        EXPECT_EQ(counts.count(player), 0u);
        for (const auto& [lane, n] : counts) {
            // An even draw gives each lane about 1000 of the 4000, so 850 leaves room for chance
            // but catches a skewed choice.
            EXPECT_GT(n, 850) << "lane " << lane << " is drawn about a quarter of the time";
        }
    }
    std::map<int, int> offRoad;
    for (int i = 0; i < 1000; ++i) {
        ++offRoad[PursuerSchedule::Lane(-1, -1, random)];
    }
    EXPECT_EQ(offRoad.size(), 5u) << "a player off the road leaves every lane";
    // Five different lanes with 0 the lowest and 4 the highest can only be 0 to 4.
    EXPECT_EQ(offRoad.begin()->first, 0);
    EXPECT_EQ(offRoad.rbegin()->first, 4);
}

TEST(PursuerSchedule, ATankKeepsTheCentreFreeAndTwoWayPlacesKeepTheirOncomingLanes) {
    EXPECT_EQ(PursuerSchedule::TankLayout(Environments::Europe), Layout::AvoidCentralLane);
    EXPECT_EQ(PursuerSchedule::TankLayout(Environments::NY), Layout::AvoidCentralLane);
    EXPECT_EQ(PursuerSchedule::TankLayout(Environments::USA), Layout::AvoidCentralLaneForwardBackward);
    EXPECT_EQ(PursuerSchedule::TankLayout(Environments::Asia), Layout::AvoidCentralLaneForwardBackward);
    EXPECT_TRUE(PursuerSchedule::IsTankLayout(Layout::AvoidCentralLane));
    EXPECT_TRUE(PursuerSchedule::IsTankLayout(Layout::AvoidCentralLaneForwardBackward));
    EXPECT_FALSE(PursuerSchedule::IsTankLayout(Layout::AllForward));
    EXPECT_FALSE(PursuerSchedule::IsTankLayout(Layout::ForwardBackward));
}

}  // namespace
