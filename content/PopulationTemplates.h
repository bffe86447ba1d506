#pragma once

#include "race/spawning/KorvaneObjectsPool.h"
#include "race/spawning/SpawnableObjectClass.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class World;
}  // namespace engine

// The templates of what the spawner puts on the road, built by code: six traffic cars per environment
// family (from the car builder, with indicator arrows), the carrier trucks with their tilted ramps, the
// pick-ups (spinning coin discs, bolt, magnet, translucent shield, clock), the road-work barriers and the
// guard rails of the central mud, and the pooled effects (explosions, smoke, sparks, pick-up flashes); the
// roadside bins that tumble when struck. Also the pool entries that list them and the spawner's rules.
namespace content {

class PopulationTemplates {
public:
    PopulationTemplates() = delete;

    static void Register(engine::World& world);
    /// The name of a traffic template: "Traffic_" + environment suffix + "_" + index (0..5).
    [[nodiscard]] static std::string TrafficTemplate(const std::string& suffix, int index);
    /// The main scene's pool entries: every kind but the traffic.
    [[nodiscard]] static std::vector<KorvaneObjectsPool::PoolData> MainPoolList(engine::World& world);
    /// An environment's own entries: its traffic cars.
    [[nodiscard]] static std::vector<KorvaneObjectsPool::PoolData> EnvironmentPoolList(engine::World& world,
                                                                                        const std::string& suffix);
    /// The spawner's rules (traffic, bonus and checkpoint spacings are read from the game data).
    [[nodiscard]] static std::vector<SpawnableObjectClass> SpawnRules();
    /// The pieces at the sides of a road block `length` metres long: a bin the car can knock over at one
    /// edge, a sign post at the other.
    static void DressRoadside(engine::World& world, engine::Object& block, float length, bool binOnTheRight);
    /// The track's animated obstacles: the tumbling bin, three copies.
    static void AddAnimatedObstacles(engine::World& world, engine::Object& track);
};

}  // namespace content
