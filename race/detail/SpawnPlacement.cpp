/*
 * Chooses an open lane for a new object and works out its position ahead of the car.
 * ChooseFreeLane tests the lanes in shuffled order against the seconds in freeLanes, LaneIsFree
 * and one exclusion that depends on the kind of object. CountDown takes those seconds below 0,
 * which is what opens a lane again.
 */
#include "race/detail/SpawnPlacement.h"

#include <utility>

namespace race::detail {

bool SpawnPlacement::LaneIsFree(int lane, const Road& road) {
    if (road.truckIsComing && lane == road.nextTruckLane) {
        return false;
    }
    if (road.roadWorksLane.has_value() && lane == *road.roadWorksLane) {
        return false;
    }
    return !(lane == kCentreLane && (road.layout == Layout::AvoidCentralLane || road.layout == Layout::AvoidCentralLaneForwardBackward));
}

int SpawnPlacement::ChooseFreeLane(const Road& road, bool isBadGuy, bool isTruck, engine::RandomStream& random) {
    int low = 0;
    int high = kLanes - 1;
    if (isTruck) {
        if (road.layout == Layout::ForwardBackward) {
            high = 2;
        } else if (road.layout == Layout::AvoidCentralLaneForwardBackward) {
            low = 3;
        }
    }
    // Every lane of the range may be excluded at once (closed lanes, road works, the centre lane, the truck's
    // lane, the car's): each lane is tried once, in a random order, and none qualifying gives -1.
    std::array<int, kLanes> order{};
    const int count = high - low + 1;
    for (int i = 0; i < count; ++i) {
        order[static_cast<std::size_t>(i)] = low + i;
    }
    // Each slot from the top swaps with one at or below it, itself included, so no lane is lost or
    // repeated.
    for (int i = count - 1; i > 0; --i) {
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(random.Range(0, i + 1))]);
    }
    for (int i = 0; i < count; ++i) {
        const int lane = order[static_cast<std::size_t>(i)];
        const bool closed = road.freeLanes[static_cast<std::size_t>(lane)] >= 0.0f;
        // A pursuer ignores a truck that is merely due shortly, but LaneIsFree still keeps it off
        // the lane of an announced one.
        const bool excluded = isBadGuy ? lane == road.playerLane : road.truckShortly && lane == road.nextTruckLane;
        if (!closed && LaneIsFree(lane, road) && !excluded) {
            return lane;
        }
    }
    return -1;
}

engine::Vector3 SpawnPlacement::ObjectPosition(engine::Vector3 offset, float carZ, int index, float spacing, bool bonus) {
    // With carZ at 100, spacing 5 and no offset, index 2 lands at 310, or at 315 as a bonus.
    engine::Vector3 position{offset.x, offset.y, carZ + kPlacementAhead + static_cast<float>(index) * spacing + offset.z};
    if (bonus) {
        position.z += kBonusAhead;
    }
    return position;
}

void SpawnPlacement::CountDown(std::array<float, kLanes>& freeLanes, float dt) {
    for (float& closed : freeLanes) {
        // A lane at exactly 0 is still closed, so it is stepped once more; from 0.01 a dt of 0.02
        // leaves it at -0.01, open, and later calls pass it by.
        if (closed >= 0.0f) {
            closed -= dt;
        }
    }
}

}  // namespace race::detail
