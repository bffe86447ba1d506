#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include <vector>

namespace engine {
class World;
}

// The templates of the pursuers, built by code: the police car with its blinking light bar and siren, the
// unmarked black car, van and pickup with their gunmen, the road block, the news helicopter with its
// spotlight, and their pool entries.
namespace content {

class PursuerTemplates {
public:
    PursuerTemplates() = delete;

    static void Register(engine::World& world);
    /// The pursuers' pool entries, added to the main scene's pools.
    [[nodiscard]] static std::vector<KorvaneObjectsPool::PoolData> PoolList(engine::World& world);
};

}  // namespace content
