#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/math/Vector3.h"
#include "engine/detail/PhysicsScene.h"

// Ray casts and shape sweeps against a physics scene, with a layer mask and the scene's trigger setting.
// Each query syncs the scene first, so it sees transforms written since the last step. Private to the
// engine; engine/physics/Physics.h is the way in.
namespace engine::detail {

class PhysicsQueries {
public:
    /// Directions need not be unit; a zero direction or a negative distance finds nothing.
    static bool Raycast(PhysicsScene& scene, Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t mask,
                        RaycastHit& nearest);
    /// Every hit, nearest first, into the caller's list (cleared first); returns how many.
    static std::size_t RaycastAll(PhysicsScene& scene, Vector3 origin, Vector3 direction, float maxDistance,
                                  std::uint32_t mask, std::vector<RaycastHit>& hits);
    /// What the shape already overlaps at start is hit at distance 0; otherwise the first touch on the way.
    static bool Sweep(PhysicsScene& scene, const btConvexShape& shape, const btTransform& start, Vector3 direction,
                      float maxDistance, std::uint32_t mask, RaycastHit& hit);
};

}  // namespace engine::detail
