#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/math/Vector3.h"

// The Bullet side of the physics device: one record per registered collider and body, kept in step with
// the scene (structure and poses) before every step and query, and the forces of a step. The filters that
// decide which pairs may touch live here too; queries are in PhysicsQueries.
// Private to the engine; engine/physics/Physics.h is the way in.
//
// Frame mapping: the engine frame is left-handed, y up, z forward. Bullet's formulas never assume a
// handedness (a quaternion turns a vector, quaternions compose and vectors cross with the same expressions
// as the engine's Quaternion and Vector3), so every component passes through unchanged: x→x, y→y, z→z, and
// a quaternion (x, y, z, w) as it is. A positive angular velocity about +y therefore turns +z toward +x,
// like a positive engine yaw, and torque is Vector3::Cross(arm, force).
namespace engine::detail {

class PhysicsScene;
struct BodyRecord;

inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose&) const = default;
};

// btCollisionObject::getUserIndex() tells which record its user pointer is.
enum class RecordKind { Collider = 1, Body = 2 };

struct ColliderRecord {
    PhysicsScene* scene = nullptr;
    Collider* collider = nullptr;  // registered: it unregisters before it dies
    Handle<Collider> handle;
    std::uint64_t serial = 0;                   // unique per registration; orders contact pairs
    std::size_t index = 0;                      // in the scene's list
    std::unique_ptr<btCollisionShape> shape;    // user pointer: this record
    Collider::ShapeData built{};                // the scaled shape it was built from
    std::unique_ptr<btCollisionObject> object;  // own Bullet object when static or a trigger
    BodyRecord* body = nullptr;    // the attached body (a solid collider is then one of its compound's children)
    Object* parentSeen = nullptr;  // the object's parent when last built, to notice a move in the hierarchy
    Pose pose;                     // own object: the world pose last given to Bullet
    Pose local;                    // compound child: the pose in the body's frame
    TransformWatcher watch;        // reports a move of its object (or of an ancestor) to the scene
    int layer = 0;
    bool trigger = false;
    bool inWorld = false;
    bool dirty = true;
    bool reported = false;  // its transform moved: the sync under way looks at it again
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;  // registered: it unregisters before it dies
    Handle<Rigidbody> handle;
    std::size_t index = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;      // user pointer: this record
    std::vector<ColliderRecord*> children;  // compound order
    Pose written;                           // the transform's pose as the physics last left it
    Pose moveTarget;                        // kinematic MovePosition / MoveRotation under way this step
    Vector3 stepVelocity;                   // linear velocity as the step began (kinematic: its motion), for reports
    Vector3 centerOfMass;                   // the body's local offset from its object's origin, as built
    TransformWatcher watch;                 // reports a move of its object (or of an ancestor) to the scene
    bool kinematic = false;
    bool direct = false;  // its one collider's shape is the body's own (no compound to go through)
    bool moving = false;  // moveTarget is set
    bool inWorld = false;
    bool dirty = true;
    bool reported = false;   // its transform moved: the sync under way compares its pose
    bool poseCheck = false;  // the sync under way looks at it (it or a compound child moved)
};

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    PhysicsLayers layers;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;

    // Registration; records leave Bullet at once when their component goes.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkDirty(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void MarkDirty(Rigidbody& body);
    /// Every pair is looked at afresh (after a change of the collision matrix).
    void MarkAllDirty();

    /// Structure and poses from the scene: rebuilt records, teleports, moved static colliders and triggers.
    /// Only the records whose transforms reported a move since the last sync are looked at again (and all of
    /// them after a layer change); nothing at all when nothing changed: a query between steps costs a sync
    /// only of what moved since the last one.
    void Sync();
    /// Sync, then the moves and queued forces of this step.
    void BeginStep(float dt);
    void Simulate(float dt);
    /// Poses and velocities of the bodies back to the scene.
    void EndStep();

    // For the filters and the contact tracker.
    [[nodiscard]] btDiscreteDynamicsWorld& BulletWorld() { return *world; }
    [[nodiscard]] btCollisionDispatcher& Dispatcher() { return *dispatcher; }
    /// The collider behind a Bullet object (a body's compound: its child at childIndex), or null.
    [[nodiscard]] static ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
    /// The body a Bullet object belongs to, or null for a static collider or a free trigger.
    [[nodiscard]] static BodyRecord* BodyOf(const btCollisionObject* object);
    [[nodiscard]] bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    /// A query may hit this collider: its layer is in the mask, and it is solid or triggers are asked for.
    [[nodiscard]] bool Accepts(const ColliderRecord* record, std::uint32_t mask) const;
    [[nodiscard]] std::size_t ColliderCount() const { return colliders.size(); }
    [[nodiscard]] std::size_t BodyCount() const { return bodies.size(); }
    /// Colliders and bodies that syncs took in again because their transforms reported a move (a total).
    [[nodiscard]] std::uint64_t ReportedRecordCount() const { return reportedRecords; }

private:
    void RebuildCollider(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    void Detach(ColliderRecord& c);
    void TakeOutOfWorld(BodyRecord& b);
    void TakeReports();
    void SyncPoses();
    /// After the step wrote the body's pose to its transform: its own and its compound's reports withdrawn.
    void MarkSeen(BodyRecord& b);
    void ApplyQueued(BodyRecord& b, float dt);
    BodyRecord* FindBody(const Collider& collider) const;
    template <class Record>
    static std::unique_ptr<Record> TakeSpare(std::vector<std::unique_ptr<Record>>& spare);
    std::unique_ptr<btCollisionShape> MakeShape(const Collider::ShapeData& scaled, ColliderRecord& owner) const;

    // First of the members: Bullet allocates through the recycling allocator before anything of it exists.
    struct MemoryInstalled {
        MemoryInstalled();
    } memoryInstalled;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    // Before the records: each record's watcher leaves its list when the record goes.
    TransformChangeList colliderMoves;  // watchers of ColliderRecords
    TransformChangeList bodyMoves;      // watchers of BodyRecords
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders;  // emptied records, for the next ones
    std::vector<std::unique_ptr<BodyRecord>> spareBodies;
    std::vector<ColliderRecord*> movedColliders;  // the sync under way: reported ones, in list order
    std::vector<BodyRecord*> movedBodies;         // the sync under way: bodies to look at, in list order
    std::uint64_t reportedRecords = 0;
    std::uint64_t nextSerial = 1;
    bool attachmentsDirty = false;  // a body came or went: colliders look for theirs again
    bool structureDirty = true;     // a record came, went or was marked since the last sync
    std::uint64_t syncedLayerChanges = 0;  // Object::LayerChangeCount() as the last sync ended
};

/// Pose of an object's transform, and of a collider's shape (its centre included).
Pose ObjectPose(const Object& object);
Pose ColliderPose(const Collider& collider);
btTransform ToBullet(const Pose& pose);

}  // namespace engine::detail
