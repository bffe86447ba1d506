/*
 * Fronts the 3D physics of a world: the static calls find the current world's instance and pass
 * settings and queries to its scene, while colliders and bodies register with the instance itself.
 * Each step runs the scene first and then lets the tracker collect and deliver contact reports.
 * Changes to a collider or body only mark it dirty in the scene. The back pointer in each collider
 * and body records which instance holds it, and keeps registration and removal from happening
 * twice.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/detail/ContactTracker.h"
#include "engine/detail/PhysicsQueries.h"
#include "engine/detail/PhysicsScene.h"

namespace engine {
namespace {

// Used by the queries, which then report no hit; the settings calls use Current directly and stay
// silent without a world.
Physics* CurrentOrWarn() {
    Physics* physics = Physics::Current();
    if (physics == nullptr) {
        Log::Warning("Physics", "no world is current; the query finds nothing");
    }
    return physics;
}

// A capsule's segment as a Bullet transform (Bullet's capsule lies along its own y axis).
btTransform SegmentTransform(Vector3 a, Vector3 b) {
    // Normalized gives zero when both ends coincide, and the identity turn is then used, since
    // there is no direction to turn towards.
    const Vector3 axis = (b - a).Normalized();
    const btQuaternion turn = axis.SqrMagnitude() > 0.0f ? shortestArcQuat(btVector3(0, 1, 0), detail::ToBullet(axis))
                                                         : btQuaternion(0, 0, 0, 1);
    // Bullet centres a capsule on its transform's origin, hence the midpoint of the segment.
    return btTransform(turn, detail::ToBullet((a + b) * 0.5f));
}

}  // namespace

Physics::Physics(World& /*world*/)
    : scene(std::make_unique<detail::PhysicsScene>()), tracker(std::make_unique<detail::ContactTracker>()) {}

// Defined here, where the scene and tracker types are complete, as their unique_ptr members need
// in order to delete them.
Physics::~Physics() = default;

Physics* Physics::Current() {
    World* world = World::Current();
    return world != nullptr ? &world->Service<Physics>() : nullptr;
}

Vector3 Physics::Gravity() {
    const Physics* p = Current();
    // Without a current world SetGravity stores nothing, so this default is what callers read
    // back.
    return p != nullptr ? p->scene->gravity : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::SetGravity(Vector3 value) {
    if (Physics* p = Current()) {
        p->scene->gravity = value;
    }
}

bool Physics::QueriesHitTriggers() {
    const Physics* p = Current();
    return p != nullptr && p->scene->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (Physics* p = Current()) {
        p->scene->queriesHitTriggers = value;
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (Physics* p = Current()) {
        // The layer table stores which pairs collide, the opposite of the ignore flag, so the
        // value is inverted here and again in GetIgnoreLayerCollision.
        p->scene->layers.SetCollides(a, b, !ignore);
        p->scene->MarkAllDirty();  // existing pairs are judged again
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    const Physics* p = Current();
    return p != nullptr && !p->scene->layers.Collides(a, b);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    Physics* p = CurrentOrWarn();
    // Without a current world the hit is left untouched, so read it only after a true result.
    return p != nullptr && detail::PhysicsQueries::Raycast(*p->scene, origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask);
    return hits;
}

std::size_t Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results, float maxDistance,
                                std::uint32_t layerMask) {
    // Cleared before the world is looked up, so old hits never remain in the caller's vector, even
    // when no world is current.
    results.clear();
    Physics* p = CurrentOrWarn();
    return p != nullptr
               ? detail::PhysicsQueries::RaycastAll(*p->scene, origin, direction, maxDistance, layerMask, results)
               : 0;
}

std::size_t Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                                     float maxDistance, std::uint32_t layerMask) {
    // Shared by all calls and refilled by each one; reusing its capacity avoids an allocation for
    // most casts. The sharing also means that two threads must not cast through here at once.
    static std::vector<RaycastHit> all;  // kept between casts
    const std::size_t found = RaycastAll(origin, direction, all, maxDistance, layerMask);
    // Hits beyond the span are dropped: 5 found with room for 3 copies the first 3 and returns 3,
    // so a full span may mean there were more.
    const std::size_t n = std::min(found, results.size());
    std::copy_n(all.begin(), n, results.begin());
    return n;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask) {
    Physics* p = CurrentOrWarn();
    // Written as a negated comparison so that a NaN radius is refused too; infinity needs the
    // second test.
    if (p == nullptr || !(radius > 0.0f) || !std::isfinite(radius)) {
        return false;
    }
    const btSphereShape shape(radius);
    const btTransform start(btQuaternion(0, 0, 0, 1), detail::ToBullet(origin));
    return detail::PhysicsQueries::Sweep(*p->scene, shape, start, direction, maxDistance, layerMask, hit);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, std::uint32_t layerMask) {
    Physics* p = CurrentOrWarn();
    if (p == nullptr || !(radius > 0.0f) || !std::isfinite(radius)) {
        return false;
    }
    // Bullet's capsule height is the distance between the cap centres, without the caps. Points 1
    // apart with radius 0.5 therefore sweep a capsule 2 long from end to end.
    const btCapsuleShape shape(radius, Vector3::Distance(point1, point2));
    return detail::PhysicsQueries::Sweep(*p->scene, shape, SegmentTransform(point1, point2), direction, maxDistance,
                                         layerMask, hit);
}

const PhysicsLayers& Physics::Layers() const { return scene->layers; }

std::size_t Physics::ColliderCount() const { return scene->ColliderCount(); }

std::size_t Physics::BodyCount() const { return scene->BodyCount(); }

std::uint64_t Physics::ReportedMoveCount() const { return scene->ReportedRecordCount(); }

std::size_t Physics::TouchingPairCount() const { return tracker->PairCount(); }

void Physics::OnPhysicsStep(float step) {
    // The negated test also turns away negative and NaN steps.
    if (!(step > 0.0f) || !std::isfinite(step)) {
        return;  // a step of 0 simulates nothing, and never divides by it
    }
    // The flag stays set until Deliver returns, so a contact handler that asks for another step is
    // refused here instead of re-entering a step that is still running.
    if (stepping) {
        Log::Warning("Physics", "a physics step was asked for from a contact report; refused");
        return;
    }
    stepping = true;
    scene->BeginStep(step);
    scene->Simulate(step);
    scene->EndStep();
    // Contacts are gathered only after the scene has finished the step, and all of them are
    // collected before Deliver hands out the first report.
    tracker->Collect(*scene);
    tracker->Deliver();
    stepping = false;
}

void Physics::Register(Collider& collider) {
    // Any owner counts, not just this one: a collider held by another instance must be
    // unregistered there first.
    if (collider.physics != nullptr) {
        return;
    }
    collider.physics = this;
    scene->Add(collider);
}

void Physics::Unregister(Collider& collider) {
    // Does nothing for a collider that is not registered or belongs to another instance, so
    // repeated calls are harmless.
    if (collider.physics != this) {
        return;
    }
    // The scene lets go of the collider while its back pointer is still set; clearing it
    // afterwards allows a later Register.
    scene->Remove(collider);
    collider.physics = nullptr;
}

void Physics::ColliderChanged(Collider& collider) { scene->MarkDirty(collider); }

void Physics::Register(Rigidbody& body) {
    if (body.physics != nullptr) {
        return;
    }
    body.physics = this;
    scene->Add(body);
}

void Physics::Unregister(Rigidbody& body) {
    // The same ownership test as for colliders, so a body is removed only by the instance that
    // holds it.
    if (body.physics != this) {
        return;
    }
    scene->Remove(body);
    body.physics = nullptr;
}

void Physics::BodyChanged(Rigidbody& body) { scene->MarkDirty(body); }

void Physics::Sync() { scene->Sync(); }

}  // namespace engine
