#pragma once

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <array>
#include <optional>

// Where the spawner puts what it places, owned by the spawner: which of the five lanes may take a new object
// (closed lanes, road works, the lane a coming truck holds, the centre lane of a tank's layout), the lane
// picked among them in a random order, the object's place ahead of the car, the coin row's big coin and
// the obstacles' turn. Plain arithmetic on a reading of the road that the spawner takes when it asks.
namespace race::detail {

class SpawnPlacement {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;
    using Layout = KorvaneEnvironment::TrafficDirectionConfiguration;

    static constexpr int kLanes = 5;
    static constexpr int kCentreLane = 2;
    static constexpr float kPlacementAhead = 200.0f;
    static constexpr float kBonusAhead = 5.0f;
    static constexpr float kCoinLaneClosed = 2.0f;      // seconds a lane stays closed after a coin row
    static constexpr float kObstacleLaneClosed = 2.0f;  // ...after a road obstacle
    static constexpr float kRoadBlockLaneClosed = 6.0f; // ...for a road block, which stands there after 4 s

    /// The road as a lane choice sees it.
    struct Road {
        std::array<float, kLanes> freeLanes{-1, -1, -1, -1, -1};  // seconds a lane stays closed; below 0: open
        Layout layout = Layout::AllForward;
        bool truckIsComing = false;           // the next truck is announced...
        int nextTruckLane = -1;               // ...for this lane
        bool truckShortly = false;            // the next truck is due within 150 m
        std::optional<int> roadWorksLane;
        int playerLane = -1;
    };

    /// Open to a new object by the road alone (no truck announced there, no road works, no closed centre).
    [[nodiscard]] static bool LaneIsFree(int lane, const Road& road);
    /// Tries each lane of the range once, in a random order; -1 when none qualifies. A truck keeps to the
    /// forward lanes of a two-way layout; a pursuer avoids the player's lane, the rest the next truck's.
    [[nodiscard]] static int ChooseFreeLane(const Road& road, bool isBadGuy, bool isTruck, engine::RandomStream& random);
    /// The index-th object of a row, `spacing` metres apart, ahead of the car at carZ; bonuses a little further.
    [[nodiscard]] static engine::Vector3 ObjectPosition(engine::Vector3 offset, float carZ, int index, float spacing,
                                                        bool bonus);
    /// A coin of a row is big on an oncoming lane, and the last one of a row by a draw (asked only then).
    template <class Draw>
    [[nodiscard]] static bool BigCoin(bool wrongDirection, bool lastCoin, Draw&& draw) {
        return wrongDirection || (lastCoin && draw() > 50);
    }
    /// A truck's lane: the reserved one, or a fresh one in more-trucks mode while one is found.
    [[nodiscard]] static int TruckLane(bool moreTrucks, int freshLane, int reservedLane) {
        const int lane = moreTrucks ? freshLane : reservedLane;
        return lane < 0 ? reservedLane : lane;
    }
    /// An obstacle's turn about y in degrees; a road-work barrier's is drawn (asked only then).
    template <class Draw>
    [[nodiscard]] static float ObstacleYaw(ObjectType kind, Draw&& draw) {
        if (kind == ObjectType::StartGuardRail) {
            return 0.0f;
        }
        return kind == ObjectType::RoadWork ? 180.0f + draw() : 180.0f;
    }
    /// A road block turns across the road toward the nearer edge.
    [[nodiscard]] static float RoadBlockYaw(int lane) { return lane <= kCentreLane ? 120.0f : 220.0f; }
    /// Closed lanes open again as their seconds run out.
    static void CountDown(std::array<float, kLanes>& freeLanes, float dt);
};

}  // namespace race::detail
