#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"

// The world's 3D physics device, on Bullet, and the query API. Colliders and bodies register themselves
// when enabled; each physics step of the world then runs, in this order:
//   1. the scene is taken in: new, changed or removed colliders and bodies; transforms written by code
//      (kinematic bodies, static colliders, free triggers, and teleports of dynamic bodies);
//   2. MovePosition / MoveRotation, then queued forces, gravity, drag and locks of dynamic bodies;
//   3. one Bullet step of exactly the given length (none when it is 0: time stands still);
//   4. dynamic bodies write pose and velocity back to their transforms and components;
//   5. contact and trigger reports, collected during the step, are delivered (see below).
//
// Reports go to every component of both objects (disabled ones too, so that they can enable themselves),
// and also to the object of each side's body when the collider sits on a child. A pair of colliders gets
// one enter when it starts touching, a stay every step while it touches and one exit when it stops, is
// disabled, turned trigger or solid, or deactivated. A trigger pair needs a body on at least one side; a
// solid pair needs a dynamic body on at least one side; both need their layers to collide. A collider
// destroyed outright gets no exit (there is nothing left to name), and no report ever names a destroyed
// collider. Receivers may destroy or deactivate anything.
//
// Conventions: metres, seconds, kilograms, newtons; angular velocity in radians per second. The engine frame
// (left-handed, y up, z forward) passes to Bullet component for component (see engine/detail/PhysicsScene.h
// for why that is exact).
namespace engine {

class Collider;
class Rigidbody;
namespace detail {
class ContactTracker;
class PhysicsScene;
}  // namespace detail

class Physics final : public WorldSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    /// Casts longer than this (a ray "without limit") stop here.
    static constexpr float kMaxQueryDistance = 100000.0f;

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The current world's device (made on first use), or null when no world is current.
    [[nodiscard]] static Physics* Current();

    // Settings of the current world's physics.
    [[nodiscard]] static Vector3 Gravity();
    static void SetGravity(Vector3 value);
    /// Whether casts hit trigger volumes; off by default.
    [[nodiscard]] static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int a, int b);

    // Queries of the current world. They see the scene as it stands (transforms written since the last step
    // included). Directions need not be unit length; a zero direction or a negative distance finds nothing.
    /// Only colliders whose layer is in layerMask are hit; a ray starting inside a collider does not hit it.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// The same into the caller's list (cleared first), which a steady caller keeps: no allocation once it
    /// is large enough. Returns the number of hits.
    static std::size_t RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                                  float maxDistance = kInfinity,
                                  std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// The nearest hits, nearest first, as many as fit; returns how many were written.
    static std::size_t RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                                       float maxDistance = kInfinity,
                                       std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// Sweeps a sphere; a collider it already overlaps at the start is hit at distance 0.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity,
                           std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// Sweeps the capsule around the segment point1–point2; starting overlaps count as for SphereCast.
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity,
                            std::uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);

    // This device.
    [[nodiscard]] const PhysicsLayers& Layers() const;
    [[nodiscard]] std::size_t ColliderCount() const;
    [[nodiscard]] std::size_t BodyCount() const;
    /// Pairs of colliders touching after the last step.
    [[nodiscard]] std::size_t TouchingPairCount() const;
    /// How many colliders and bodies syncs have looked at again because their transforms reported a move
    /// (a running total): what a sync costs grows with this, not with the size of the scene.
    [[nodiscard]] std::uint64_t ReportedMoveCount() const;
    void OnPhysicsStep(float step) override;

    // Registration, called by the components themselves.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderChanged(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    /// Takes the scene in now (as a query does), for reads of what only a built body knows.
    void Sync();

private:
    std::unique_ptr<detail::PhysicsScene> scene;
    std::unique_ptr<detail::ContactTracker> tracker;
    bool stepping = false;  // a report handler that steps the world again is refused
};

}  // namespace engine
