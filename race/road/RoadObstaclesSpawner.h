#pragma once

#include <vector>

// What the road obstacles need of the spawner, which implements it on the object tagged "GameplayManagers"
// and answers the obstacles' messages there ("SpawnSingleObstacle", "AvoidLaneForRoadWork"). Until a
// spawner does, the obstacles are decided but nothing places them.
class RoadObstaclesSpawner {
public:
    virtual ~RoadObstaclesSpawner() = default;

    /// The lanes (0..4) trucks take now.
    [[nodiscard]] virtual std::vector<int> GetLanesOccuppiedByTrucks() const { return {}; }
};
