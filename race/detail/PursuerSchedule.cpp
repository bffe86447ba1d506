/*
 * Works out which pursuers go next, where they enter, their lane and a tank's road layout from the
 * arguments alone; the random stream given to Lane is the one thing it changes.
 */
#include "race/detail/PursuerSchedule.h"

#include <cstdlib>

namespace race::detail {

namespace {
constexpr int kLanes = 5;
constexpr float kPlacementAhead = 200.0f;
}  // namespace

// Both neighbours match: a finished turn 1 sends in turns 0 and 2, but not another car of turn 1.
bool PursuerSchedule::NextInLine(int myTurn, int finishedTurn) { return std::abs(myTurn - finishedTurn) == 1; }

engine::Vector3 PursuerSchedule::EnterPosition(EnterStyle style, engine::Vector3 car, int index) {
    const auto i = static_cast<float>(index);
    if (style == EnterStyle::FromBehind) {
        // With the player at z = 500, index 2 enters at 500 - 10 - 80 = 410.
        return {0.0f, 0.0f, car.z - kBehindFirst - kBehindSpacing * i};
    }
    return {car.x, 0.0f, car.z + kPlacementAhead + kAheadSpacing * i};
}

int PursuerSchedule::Lane(int freeLane, int playerLane, engine::RandomStream& random) {
    if (freeLane >= 0) {
        return freeLane;
    }
    const bool playerOnRoad = playerLane >= 0 && playerLane < kLanes;
    const int pick = random.Range(0, playerOnRoad ? kLanes - 1 : kLanes);
    // Stepping over the player's lane leaves one pick for each other lane: with the player in lane
    // 2, picks 0 to 3 become lanes 0, 1, 3 and 4.
    return playerOnRoad && pick >= playerLane ? pick + 1 : pick;
}

PursuerSchedule::Layout PursuerSchedule::TankLayout(KorvaneEnvironment::Environments environment) {
    const bool twoWays = environment == KorvaneEnvironment::Environments::USA || environment == KorvaneEnvironment::Environments::Asia;
    return twoWays ? Layout::AvoidCentralLaneForwardBackward : Layout::AvoidCentralLane;
}

bool PursuerSchedule::IsTankLayout(Layout layout) {
    return layout == Layout::AvoidCentralLane || layout == Layout::AvoidCentralLaneForwardBackward;
}

}  // namespace race::detail
