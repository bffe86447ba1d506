/*
 * Answers ray casts and shape sweeps against a physics scene. A cast is first turned into a finite
 * segment, Bullet then finds candidates through the callbacks here, and these filter them by mask
 * and translate them into the engine's hits. Callbacks work in fractions of the segment and leave
 * the distance at 0; the query functions multiply by the segment's length at the end. Rays use
 * their own broadphase walk with an exact box test, while sweeps first look for overlaps at the
 * start and then use Bullet's convex sweep.
 */
#include "engine/detail/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine::detail {
namespace {

constexpr float kMaxQueryDistance = 100000.0f;  // a "ray without limit" stops at 100 km

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

RaycastHit MakeHit(const ColliderRecord& c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c.handle;
    // A collider without a body leaves the hit's rigidbody at its default.
    if (c.body != nullptr) {
        hit.rigidbody = c.body->handle;
    }
    return hit;
}

bool ObjectMayBeHit(const PhysicsScene& scene, const btBroadphaseProxy* proxy, std::uint32_t mask) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // One Bullet object stands for all of a body's colliders, so the mask cannot be decided here;
    // addSingleResult tests the collider that was actually hit.
    if (object->getUserIndex() == static_cast<int>(RecordKind::Body)) {
        return true;  // its children are checked one by one
    }
    return scene.Accepts(PhysicsScene::ColliderOf(object, -1), mask);
}

// Keeps the nearest accepted hit, or with a list every accepted hit (unsorted). No storage of its own, so
// a single-hit cast allocates nothing.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    struct Hit {
        btScalar fraction;
        RaycastHit hit;
    };

    RayCallback(const PhysicsScene& scene, std::uint32_t mask, std::vector<Hit>* all, btVector3 from, btVector3 to)
        : scene(scene), mask(mask), all(all), from(from), to(to) {
        // Bullet's default ray test against boxes and other convex shapes is approximate: its distances
        // wander by centimetres from step to step, which ray-cast suspensions feel as noise.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayBeHit(scene, proxy, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex. Without shape
        // info, -1 asks for the object's own collider.
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = PhysicsScene::ColliderOf(r.m_collisionObject, child);
        // In list mode m_closestHitFraction is never lowered, so Bullet does not cut off farther
        // hits. In nearest mode an equal fraction loses, and the first one found stays.
        if (!scene.Accepts(c, mask) || (all == nullptr && r.m_hitFraction >= m_closestHitFraction)) {
            return m_closestHitFraction;
        }
        // Bullet gives some normals in the object's space; those need its rotation, but not its
        // position.
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        const Hit h{r.m_hitFraction, MakeHit(*c, FromBullet(point), FromBullet(normal.normalized()), 0.0f)};
        if (all != nullptr) {
            all->push_back(h);
        } else {
            nearest = h;
            m_closestHitFraction = r.m_hitFraction;
        }
        // The base class's hasHit looks at this member, and Raycast relies on it.
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    Hit nearest{};

private:
    const PhysicsScene& scene;
    std::uint32_t mask;
    std::vector<Hit>* all;
    btVector3 from;
    btVector3 to;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const PhysicsScene& scene, std::uint32_t mask) : scene(scene), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayBeHit(scene, proxy, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = PhysicsScene::ColliderOf(r.m_hitCollisionObject, child);
        // A rejected collider returns the old fraction unchanged, so it does not hide an accepted
        // one behind it.
        if (!scene.Accepts(c, mask) || r.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it needs no
        // transform.
        best = MakeHit(*c, FromBullet(r.m_hitPointLocal), FromBullet(normal.normalized()), 0.0f);
        found = true;
        return m_closestHitFraction;
    }

    RaycastHit best;
    bool found = false;

private:
    const PhysicsScene& scene;
    std::uint32_t mask;
};

// Colliders that already overlap a sweep's shape where it starts.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const PhysicsScene& scene, std::uint32_t mask, const btCollisionObject& self)
        : scene(scene), mask(mask), self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayBeHit(scene, proxy, mask); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The probe may be either side of the contact, so the other side is worked out for each
        // point.
        const bool otherIsB = w0->getCollisionObject() == &self;
        const btCollisionObjectWrapper* other = otherIsB ? w1 : w0;
        // Compound children come with their own shape, whose user pointer is their record.
        const auto* c = static_cast<const ColliderRecord*>(other->getCollisionShape()->getUserPointer());
        // Bullet also reports points that are still slightly apart, with a positive distance.
        // Among real overlaps the deepest wins: -0.3 replaces -0.1.
        if (cp.getDistance() > 0 || !scene.Accepts(c, mask) || (found && cp.getDistance() >= depth)) {
            return 0;
        }
        depth = cp.getDistance();
        // Takes the point on the surface of the collider that was met, not the one on the probe.
        point = FromBullet(otherIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        record = c;
        found = true;
        return 0;
    }

    const ColliderRecord* record = nullptr;
    Vector3 point;
    btScalar depth = 0;
    bool found = false;

private:
    const PhysicsScene& scene;
    std::uint32_t mask;
    const btCollisionObject& self;
};

// Where a segment that starts outside a box enters it, as a fraction of the segment, with the face's
// outward normal (all in box space). False when it misses.
bool EnterBox(const btVector3& half, const btVector3& from, const btVector3& to, btScalar& fraction,
              btVector3& normal) {
    const btVector3 d = to - from;
    // The segment is inside the box while it is inside all three slabs: from the latest entry to
    // the earliest exit. For a half extent of 1 and x running from -3 to 5, d is 8, so it enters
    // at 2/8 = 0.25 and leaves at 4/8 = 0.5.
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to a slab has no crossing to compute and would divide by zero; it is
        // either outside for good or not limited by this axis.
        if (d[i] == btScalar(0)) {
            if (std::fabs(from[i]) > half[i]) {
                return false;  // alongside the slab, outside it
            }
            continue;
        }
        const btScalar inverse = btScalar(1) / d[i];
        btScalar t0 = (-half[i] - from[i]) * inverse;
        btScalar t1 = (half[i] - from[i]) * inverse;
        // Going in the negative direction meets the positive face first, so the two crossings
        // trade places.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // No axis means the segment has no length. Entering after leaving means it passes the box by,
    // a negative entry means the box is behind the start or around it, and one above 1 lies past
    // the end.
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) {
        return false;
    }
    fraction = enter;
    normal.setValue(0, 0, 0);
    // The entered face looks against the movement: travelling towards positive x gives a normal of
    // -1 on x.
    normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

// The broadphase walk of a ray, as Bullet's own, with boxes met from outside measured by the slab test
// (exact, and a fraction of the iterative cast's cost: a lane probe meets mostly boxes). Every other shape,
// and a ray that starts inside a box, goes through Bullet's ray test of that one object.
class RayWalk final : public btBroadphaseRayCallback {
public:
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from(from), to(to), result(result) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase multiplies by these inverses in its own bounds test, so a zero
            // component gets a huge value instead of a division by zero.
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        // With a unit direction this product is the segment's length, which limits how far the
        // broadphase walk looks.
        m_lambda_max = direction.dot(to - from);
    }

    // Called by the broadphase for each object whose bounds the ray may cross. Both the box test
    // and Bullet's own test report to the same result object, so hits of either kind compete by
    // fraction.
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) {
            return false;  // nothing can come nearer
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Uses the object's own handle because needsCollision takes a non-const proxy and this one
        // is const.
        if (!result.needsCollision(object->getBroadphaseHandle())) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btTransform& pose = object->getWorldTransform();
            const btTransform inverse = pose.inverse();
            btScalar fraction = 0;
            btVector3 normal;
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 localFrom = inverse * from;
            // A start exactly on a face counts as inside and goes to Bullet's test below.
            const bool inside = std::fabs(localFrom.x()) <= half.x() && std::fabs(localFrom.y()) <= half.y() &&
                                std::fabs(localFrom.z()) <= half.z();
            if (!inside) {
                // Moving the segment into box space changes no lengths, so the fraction found
                // there holds in the world too and can be compared directly.
                if (EnterBox(half, localFrom, inverse * to, fraction, normal) &&
                    fraction < result.m_closestHitFraction) {
                    // The normal is turned into world space here, which is why the call below
                    // passes true. The null shape info makes the callback look up the object's own
                    // collider.
                    btCollisionWorld::LocalRayResult hit(object, nullptr, pose.getBasis() * normal, fraction);
                    result.addSingleResult(hit, true);
                }
                // The slab test is final for a start outside the box, so a miss does not fall
                // through to Bullet's test.
                return true;
            }
        }
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, object->getWorldTransform(), result);
        return true;
    }

private:
    btVector3 from;
    btVector3 to;
    btTransform fromPose;
    btTransform toPose;
    btCollisionWorld::RayResultCallback& result;
};

void CastRay(PhysicsScene& scene, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(from, to, result);
    // The zero vectors add nothing to the bounds tested, as a ray has no thickness.
    scene.BulletWorld().getBroadphase()->rayTest(from, to, walk, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace

namespace {

struct Segment {
    btVector3 from;
    btVector3 to;
    float length = 0.0f;
};

// False for a cast that can find nothing (not finite, zero direction, negative or NaN distance).
bool MakeSegment(Vector3 origin, Vector3 direction, float maxDistance, Segment& out) {
    const Vector3 d = direction.Normalized();
    // The distance test is written as a negation because comparisons with NaN are false, so NaN is
    // refused as well. Zero passes, and so does infinity, which is cut to the limit below.
    if (!Finite(origin) || !Finite(d) || d.SqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) {
        return false;
    }
    out.length = std::min(maxDistance, kMaxQueryDistance);
    out.from = ToBullet(origin);
    out.to = ToBullet(origin + d * out.length);
    return true;
}

}  // namespace

bool PhysicsQueries::Raycast(PhysicsScene& scene, Vector3 origin, Vector3 direction, float maxDistance,
                             std::uint32_t mask, RaycastHit& nearest) {
    Segment s;
    if (!MakeSegment(origin, direction, maxDistance, s)) {
        return false;
    }
    scene.Sync();
    RayCallback callback(scene, mask, nullptr, s.from, s.to);
    CastRay(scene, s.from, s.to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    nearest = callback.nearest.hit;
    // A hit at fraction 0.25 of a 40 unit segment is 10 units away. The length is the limited one,
    // matching the segment that was cast.
    nearest.distance = static_cast<float>(callback.nearest.fraction) * s.length;
    return true;
}

std::size_t PhysicsQueries::RaycastAll(PhysicsScene& scene, Vector3 origin, Vector3 direction, float maxDistance,
                                       std::uint32_t mask, std::vector<RaycastHit>& hits) {
    hits.clear();
    Segment s;
    if (!MakeSegment(origin, direction, maxDistance, s)) {
        return 0;
    }
    scene.Sync();
    // Kept between casts, so a steady caller allocates nothing.
    static std::vector<RayCallback::Hit> found;
    // The buffer outlives the call, so the previous cast's hits must be dropped first.
    found.clear();
    RayCallback callback(scene, mask, &found, s.from, s.to);
    CastRay(scene, s.from, s.to, callback);
    // The broadphase visits objects in no useful order, so hits are sorted nearest first. Hits at
    // equal fractions come in no fixed order.
    std::sort(found.begin(), found.end(),
              [](const RayCallback::Hit& a, const RayCallback::Hit& b) { return a.fraction < b.fraction; });
    for (RayCallback::Hit& h : found) {
        h.hit.distance = static_cast<float>(h.fraction) * s.length;
        hits.push_back(h.hit);
    }
    return hits.size();
}

bool PhysicsQueries::Sweep(PhysicsScene& scene, const btConvexShape& shape, const btTransform& start, Vector3 direction,
                           float maxDistance, std::uint32_t mask, RaycastHit& hit) {
    const Vector3 d = direction.Normalized();
    if (!Finite(FromBullet(start.getOrigin())) || !Finite(d) || d.SqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) {
        return false;
    }
    scene.Sync();
    // What the shape already overlaps counts first, at distance 0 (a plain sweep would miss it).
    btCollisionObject probe;
    // Bullet takes a non-const shape pointer here, hence the cast. The probe is never added to the
    // world; it only lends the shape a pose for the contact test.
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(start);
    OverlapCallback overlap(scene, mask, probe);
    scene.BulletWorld().contactTest(&probe, overlap);
    if (overlap.found) {
        // A shape that starts in contact has no face it moved into, so the normal simply points
        // back along the sweep.
        hit = MakeHit(*overlap.record, overlap.point, -d, 0.0f);
        return true;
    }
    const float length = std::min(maxDistance, kMaxQueryDistance);
    // A sweep of length 0 is therefore just an overlap test, which has found nothing by now.
    if (length <= 0.0f) {
        return false;
    }
    btTransform end = start;
    // Only the origin moves; the shape keeps its starting rotation all the way.
    end.setOrigin(start.getOrigin() + ToBullet(d * length));
    SweepCallback sweep(scene, mask);
    scene.BulletWorld().convexSweepTest(&shape, start, end, sweep);
    if (!sweep.found) {
        return false;
    }
    hit = sweep.best;
    hit.distance = static_cast<float>(sweep.m_closestHitFraction) * length;
    return true;
}

}  // namespace engine::detail
