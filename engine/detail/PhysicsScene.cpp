#include "engine/detail/PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/detail/BulletMemory.h"

namespace engine::detail {
namespace {

constexpr float kDefaultMargin = 0.04f;

// Which Bullet objects may form a pair at all (see PhysicsScene::ShouldPair). Every change that could
// alter the answer (layer, trigger flag, body, kinematic, matrix) rebuilds the objects concerned, which
// drops their pairs, so the answer given when a pair forms stays true while it lasts.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsScene& scene) : scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return scene.ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsScene& scene;
};

// The colliders of one body may sit on layers of their own: each child pair of a compound is checked
// against the collision matrix here (Bullet calls these for compound children only).
bool ChildLayersCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRecord*>(s1->getUserPointer());
    if (c0 == nullptr || c1 == nullptr) {
        return true;  // a query's own shape
    }
    return c0->scene->layers.Collides(c0->layer, c1->layer);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 ZeroLocked(Vector3 v, Rigidbody::Constraints c, bool rotation) {
    using C = Rigidbody::Constraints;
    if (HasAny(c, rotation ? C::FreezeRotationX : C::FreezePositionX)) {
        v.x = 0.0f;
    }
    if (HasAny(c, rotation ? C::FreezeRotationY : C::FreezePositionY)) {
        v.y = 0.0f;
    }
    if (HasAny(c, rotation ? C::FreezeRotationZ : C::FreezePositionZ)) {
        v.z = 0.0f;
    }
    return v;
}

btVector3 Factors(Rigidbody::Constraints c, bool rotation) { return ToBullet(ZeroLocked(Vector3::One(), c, rotation)); }

Pose Relative(const Pose& frame, const Pose& world) {
    const Quaternion inverse = Quaternion::Inverse(frame.rotation);
    return {inverse.Rotate(world.position - frame.position), (inverse * world.rotation).Normalized()};
}

Vector3 Multiply(const btMatrix3x3& m, Vector3 v) { return FromBullet(m * ToBullet(v)); }

// Bullet keeps a body at its centre of mass: the object's pose moved by the body's local offset. With no
// offset both poses are the same, bit for bit.
Pose MassPose(const Pose& object, Vector3 centerOfMass) {
    return {object.position + object.rotation.Rotate(centerOfMass), object.rotation};
}
Pose ObjectFromMass(const Pose& mass, Vector3 centerOfMass) {
    return {mass.position - mass.rotation.Rotate(centerOfMass), mass.rotation};
}

// Every car moves every step, so the tree of moving boxes is rebuilt a little each step (10% of its leaves
// rather than Bullet's 1%, which let it decay until a step cost grew faster than the number of bodies),
// and each box is widened by half a step's travel, so most steps leave it in place.
std::unique_ptr<btBroadphaseInterface> MakeBroadphase() {
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_dupdates = 10;
    broadphase->setVelocityPrediction(0.5f);
    return broadphase;
}

}  // namespace

Pose ObjectPose(const Object& object) {
    const Transform& t = object.GetTransform();
    return {t.Position(), t.Rotation()};
}

namespace {

// What ObjectPose reads once a pose was written: a root object's world pose is its local one, bit for bit,
// so its world matrix need not be built for it here.
Pose WrittenPose(const Object& object) {
    const Transform& t = object.GetTransform();
    return object.Parent() == nullptr ? Pose{t.LocalPosition(), t.LocalRotation()} : ObjectPose(object);
}

}  // namespace

Pose ColliderPose(const Collider& collider) {
    const Transform& t = collider.GetObject().GetTransform();
    return {t.TransformPoint(collider.Center()), t.Rotation()};
}

btTransform ToBullet(const Pose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }

// ---------------------------------------------------------------------------------------------------------
// Set-up

// What Bullet keeps in use at once on a busy road, by block size, about four times over: the broadphase's
// nodes and proxies, pair caches and their tables, compound shapes and their child algorithms of the cars,
// pursuers and pick-ups around the player (a long race peaks at about 370, 50, 45 and 50 blocks of 128,
// 256, 512 and 1024 bytes). Reserved when the first scene is made, so a race takes nothing from the heap for
// them however long it runs (each size's first peak would otherwise allocate mid-race).
constexpr struct {
    std::size_t bytes;
    std::size_t blocks;
} kRoadReserve[] = {{32, 128},  {64, 64},    {128, 1536}, {256, 192},  {512, 192},   {1024, 256},
                    {2048, 16}, {4096, 16},  {8192, 8},   {16384, 8},  {32768, 4},   {65536, 2}};

PhysicsScene::MemoryInstalled::MemoryInstalled() {
    BulletMemory::Install();
    for (const auto& r : kRoadReserve) {
        BulletMemory::Reserve(r.bytes, r.blocks);
    }
}

PhysicsScene::PhysicsScene()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(MakeBroadphase()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())),
      filter(std::make_unique<PairFilter>(*this)) {
    // Gravity, drag and queued forces are applied by BeginStep, so Bullet itself only detects and solves.
    world->setGravity(btVector3(0, 0, 0));
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    gCompoundChildShapePairCallback = &ChildLayersCollide;
    gCompoundCompoundChildShapePairCallback = &ChildLayersCollide;
    // Records for a busy road's colliders and bodies, made now: the race's first peak of pooled cars,
    // pick-ups and pursuers then takes nothing from the heap (a long race keeps about 55 and 45 at once).
    constexpr std::size_t kColliderRecords = 256;
    constexpr std::size_t kBodyRecords = 128;
    colliders.reserve(kColliderRecords);
    spareColliders.reserve(kColliderRecords);
    movedColliders.reserve(kColliderRecords);
    bodies.reserve(kBodyRecords);
    spareBodies.reserve(kBodyRecords);
    movedBodies.reserve(kBodyRecords);
    for (std::size_t i = 0; i < kColliderRecords; ++i) {
        spareColliders.push_back(std::make_unique<ColliderRecord>());
    }
    for (std::size_t i = 0; i < kBodyRecords; ++i) {
        auto b = std::make_unique<BodyRecord>();
        b->children.reserve(4);
        spareBodies.push_back(std::move(b));
    }
}

PhysicsScene::~PhysicsScene() {
    for (auto& c : colliders) {
        if (c->inWorld) {
            world->removeCollisionObject(c->object.get());
        }
        c->collider->physics = nullptr;
        c->collider->record = nullptr;
    }
    for (auto& b : bodies) {
        TakeOutOfWorld(*b);
        b->rigidbody->physics = nullptr;
        b->rigidbody->record = nullptr;
    }
    bodies.clear();
    colliders.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Registration

// Records of colliders and bodies that went are kept, emptied, for the next ones: pooled cars leave and
// come back all the time, and a record taken from here costs no allocation.
template <class Record>
std::unique_ptr<Record> PhysicsScene::TakeSpare(std::vector<std::unique_ptr<Record>>& spare) {
    if (spare.empty()) {
        return std::make_unique<Record>();
    }
    std::unique_ptr<Record> record = std::move(spare.back());
    spare.pop_back();
    return record;
}

void PhysicsScene::Add(Collider& collider) {
    std::unique_ptr<ColliderRecord> record = TakeSpare(spareColliders);
    record->scene = this;
    record->collider = &collider;
    record->handle = collider.HandleAs<Collider>();
    record->serial = nextSerial++;
    record->index = colliders.size();
    record->watch.Attach(collider.GetObject().GetTransform(), colliderMoves, record.get());
    collider.record = record.get();
    colliders.push_back(std::move(record));
    structureDirty = true;
}

void PhysicsScene::Remove(Collider& collider) {
    ColliderRecord* c = collider.record;
    if (c == nullptr) {
        return;
    }
    Detach(*c);
    collider.record = nullptr;
    const std::size_t index = c->index;
    std::swap(colliders[index], colliders.back());
    colliders[index]->index = index;
    std::unique_ptr<ColliderRecord> gone = std::move(colliders.back());
    colliders.pop_back();
    *gone = ColliderRecord{};  // as new (its Bullet shape and object go now, its watcher leaves)
    spareColliders.push_back(std::move(gone));
    structureDirty = true;
}

void PhysicsScene::MarkDirty(Collider& collider) {
    if (ColliderRecord* c = collider.record) {
        c->dirty = true;
        structureDirty = true;
    }
}

void PhysicsScene::Add(Rigidbody& body) {
    std::unique_ptr<BodyRecord> record = TakeSpare(spareBodies);
    record->rigidbody = &body;
    record->handle = body.HandleAs<Rigidbody>();
    record->index = bodies.size();
    record->watch.Attach(body.GetObject().GetTransform(), bodyMoves, record.get());
    body.record = record.get();
    bodies.push_back(std::move(record));
    attachmentsDirty = true;
}

void PhysicsScene::Remove(Rigidbody& body) {
    BodyRecord* b = body.record;
    if (b == nullptr) {
        return;
    }
    TakeOutOfWorld(*b);
    for (auto& c : colliders) {
        if (c->body == b) {
            // Its shape sat in the compound that goes now; it becomes static or a free trigger.
            if (c->inWorld) {
                world->removeCollisionObject(c->object.get());
                c->inWorld = false;
            }
            c->body = nullptr;
            c->dirty = true;
        }
    }
    b->children.clear();
    b->body.reset();
    b->compound.reset();
    body.record = nullptr;
    const std::size_t index = b->index;
    std::swap(bodies[index], bodies.back());
    bodies[index]->index = index;
    std::unique_ptr<BodyRecord> gone = std::move(bodies.back());
    bodies.pop_back();
    std::vector<ColliderRecord*> children = std::move(gone->children);  // keeps its storage for the next body
    *gone = BodyRecord{};
    gone->children = std::move(children);
    spareBodies.push_back(std::move(gone));
    attachmentsDirty = true;
}

void PhysicsScene::MarkDirty(Rigidbody& body) {
    if (BodyRecord* b = body.record) {
        b->dirty = true;
        structureDirty = true;
    }
}

void PhysicsScene::MarkAllDirty() {
    for (auto& c : colliders) {
        c->dirty = true;
    }
    for (auto& b : bodies) {
        b->dirty = true;
    }
    structureDirty = true;
}

BodyRecord* PhysicsScene::FindBody(const Collider& collider) const {
    for (const Object* o = &collider.GetObject(); o != nullptr; o = o->Parent()) {
        const Rigidbody* rb = o->GetComponent<Rigidbody>();
        if (rb != nullptr && rb->Enabled() && rb->record != nullptr) {
            return rb->record;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Building

void PhysicsScene::TakeOutOfWorld(BodyRecord& b) {
    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.dirty = true;
}

void PhysicsScene::Detach(ColliderRecord& c) {
    if (c.inWorld) {
        world->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    if (c.body != nullptr && !c.object) {
        BodyRecord& b = *c.body;
        TakeOutOfWorld(b);
        if (b.compound) {
            b.compound->removeChildShape(c.shape.get());
        }
        std::erase(b.children, &c);
    }
    c.body = nullptr;
}

std::unique_ptr<btCollisionShape> PhysicsScene::MakeShape(const Collider::ShapeData& s, ColliderRecord& owner) const {
    using Kind = Collider::ShapeData::Kind;
    constexpr float kTiny = 1e-4f;
    std::unique_ptr<btCollisionShape> shape;
    if (s.kind == Kind::Box) {
        const Vector3 half{std::max(s.halfExtents.x, kTiny), std::max(s.halfExtents.y, kTiny),
                           std::max(s.halfExtents.z, kTiny)};
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        // Bullet keeps the margin inside the box; a thin box needs a thinner margin to keep its size.
        box->setMargin(std::min(kDefaultMargin, 0.2f * std::min({half.x, half.y, half.z})));
        shape = std::move(box);
    } else if (s.kind == Kind::Sphere) {
        shape = std::make_unique<btSphereShape>(std::max(s.radius, kTiny));
    } else {
        const float radius = std::max(s.radius, kTiny);
        const float between = std::max(s.height - 2.0f * radius, 0.0f);  // distance between the cap centres
        if (s.axis == 0) {
            shape = std::make_unique<btCapsuleShapeX>(radius, between);
        } else if (s.axis == 2) {
            shape = std::make_unique<btCapsuleShapeZ>(radius, between);
        } else {
            shape = std::make_unique<btCapsuleShape>(radius, between);
        }
    }
    shape->setUserPointer(&owner);
    return shape;
}

void PhysicsScene::RebuildCollider(ColliderRecord& c) {
    Detach(c);
    const Collider& collider = *c.collider;
    const Object& object = collider.GetObject();
    c.parentSeen = object.Parent();
    const int layer = object.Layer();
    if (layer != PhysicsLayers::Sanitize(layer)) {
        Log::Warning("Physics", "layer " + std::to_string(layer) + " of \"" + object.Name() +
                                    "\" is outside 0..31; it collides as \"Default\"");
    }
    c.layer = PhysicsLayers::Sanitize(layer);
    c.trigger = collider.IsTrigger();
    c.body = FindBody(collider);
    const Collider::ShapeData scaled = Collider::Scaled(collider.Shape(), object.GetTransform().LossyScale());
    if (!c.shape || !(scaled == c.built)) {
        c.shape = MakeShape(scaled, c);
        c.built = scaled;
    }
    c.dirty = false;
    if (c.body != nullptr && !c.trigger) {
        c.object.reset();
        c.body->children.push_back(&c);
        TakeOutOfWorld(*c.body);  // rebuilt with the new child
        return;
    }
    // A static collider, or a trigger (free, or following its body as a kinematic object).
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) {
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (c.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    }
    o.setCollisionFlags(flags);
    o.setUserPointer(&c);
    o.setUserIndex(static_cast<int>(RecordKind::Collider));
    o.forceActivationState(DISABLE_DEACTIVATION);
    c.pose = ColliderPose(collider);
    o.setWorldTransform(ToBullet(c.pose));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Free colliders never pair with each other; the filter decides the rest.
    if (c.body != nullptr) {
        world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
        world->addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    c.inWorld = true;
}

void PhysicsScene::RebuildBody(BodyRecord& b) {
    TakeOutOfWorld(b);
    Rigidbody& rb = *b.rigidbody;
    const Object& object = rb.GetObject();
    const Pose pose = ObjectPose(object);
    b.centerOfMass = rb.CenterOfMass();
    const Pose massPose = MassPose(pose, b.centerOfMass);
    b.body.reset();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    // One collider on the body's own object, centred on the centre of mass: its shape serves as the body's,
    // which spares Bullet the compound's per-pair bookkeeping (and its allocations every step). The
    // compound is still built, for the inertia, so the body moves exactly as with it.
    b.direct = b.children.size() == 1 && &b.children[0]->collider->GetObject() == &object &&
               b.children[0]->collider->Center() == b.centerOfMass;
    for (ColliderRecord* child : b.children) {
        child->local = b.direct ? Pose{{}, Quaternion::Identity()} : Relative(massPose, ColliderPose(*child->collider));
        b.compound->addChildShape(ToBullet(child->local), child->shape.get());
    }
    b.kinematic = rb.IsKinematic();
    const bool infinite = std::isinf(rb.Mass());
    btVector3 inertia(0, 0, 0);
    btScalar mass = 0;
    if (!b.kinematic && !infinite) {
        mass = rb.Mass();
        if (rb.inertiaSet) {
            inertia = ToBullet(*rb.inertiaSet);
        } else if (!b.children.empty()) {
            // The compound's box about the centre of mass; a moved centre adds nothing (the caller may).
            b.compound->calculateLocalInertia(mass, inertia);
        }
    }
    rb.inertiaBuilt = FromBullet(inertia);
    btCollisionShape* shape = b.direct ? b.children[0]->shape.get() : static_cast<btCollisionShape*>(b.compound.get());
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = ToBullet(massPose);
    info.m_linearSleepingThreshold = 0;
    info.m_angularSleepingThreshold = 0;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // Bullet reads mass 0 as static; an infinite mass stays a moving body with inverse mass 0.
    body.setCollisionFlags(flags);
    body.setUserPointer(&b);
    body.setUserIndex(static_cast<int>(RecordKind::Body));
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearFactor(Factors(rb.GetConstraints(), false));
    body.setAngularFactor(Factors(rb.GetConstraints(), true));
    if ((rb.GetConstraints() & Rigidbody::Constraints::FreezeRotation) == Rigidbody::Constraints::FreezeRotation) {
        // It never turns (its angular velocity is zeroed before every step), so the gyroscopic term is
        // exactly zero: spare the solver computing it for every such body every step.
        body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    body.setLinearVelocity(ToBullet(rb.Velocity()));
    body.setAngularVelocity(ToBullet(rb.AngularVelocity()));
    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.setGravity(btVector3(0, 0, 0));
    b.written = pose;
    b.stepVelocity = b.kinematic ? Vector3{} : rb.Velocity();
    b.inWorld = true;
    b.dirty = false;
}

// ---------------------------------------------------------------------------------------------------------
// Keeping in step with the scene

void PhysicsScene::Sync() {
    const std::uint64_t layerChanges = Object::LayerChangeCount();
    const bool layersChanged = layerChanges != syncedLayerChanges;
    if (!structureDirty && !attachmentsDirty && !layersChanged && colliderMoves.Empty() && bodyMoves.Empty()) {
        return;  // nothing changed since the last sync
    }
    TakeReports();
    // A change of structure or layers looks at every record; otherwise only the reported ones can need a
    // rebuild (a parent, scale or pose change is what a report tells).
    const bool full = structureDirty || attachmentsDirty || layersChanged;
    if (attachmentsDirty) {
        attachmentsDirty = false;
        for (auto& c : colliders) {
            if (FindBody(*c->collider) != c->body) {
                c->dirty = true;
            }
        }
    }
    bool rebuilt = false;
    const auto take = [&](ColliderRecord& c) {
        if (!c.dirty && (layersChanged || c.reported)) {
            const Object& object = c.collider->GetObject();
            const bool moved = object.Parent() != c.parentSeen;
            const bool relayered = PhysicsLayers::Sanitize(object.Layer()) != c.layer;
            const bool resized =
                !(Collider::Scaled(c.collider->Shape(), object.GetTransform().LossyScale()) == c.built);
            c.dirty = moved || relayered || resized;
        }
        if (c.dirty) {
            RebuildCollider(c);
            rebuilt = true;
        }
    };
    if (full) {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            take(*colliders[i]);
        }
    } else {
        for (ColliderRecord* c : movedColliders) {
            take(*c);
        }
    }
    if (full || rebuilt) {
        for (auto& b : bodies) {
            if (b->dirty) {
                RebuildBody(*b);
            }
        }
    }
    SyncPoses();
    for (ColliderRecord* c : movedColliders) {
        c->reported = false;
    }
    for (BodyRecord* b : movedBodies) {
        b->reported = false;
        b->poseCheck = false;
    }
    structureDirty = false;
    syncedLayerChanges = Object::LayerChangeCount();
}

void PhysicsScene::TakeReports() {
    movedColliders.clear();
    movedBodies.clear();
    while (TransformWatcher* w = colliderMoves.Pop()) {
        auto* c = static_cast<ColliderRecord*>(w->User());
        c->reported = true;
        movedColliders.push_back(c);
    }
    while (TransformWatcher* w = bodyMoves.Pop()) {
        auto* b = static_cast<BodyRecord*>(w->User());
        b->reported = true;
        b->poseCheck = true;
        movedBodies.push_back(b);
    }
    reportedRecords += movedColliders.size() + movedBodies.size();
    // Taken in the order of the scene's lists, whichever order the reports came in: Bullet sees the same
    // sequence of updates as a pass over every record would give it.
    std::sort(movedColliders.begin(), movedColliders.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->index < b->index; });
}

void PhysicsScene::SyncPoses() {
    // The bodies to look at: those that moved, and those with a compound child that moved on its own.
    for (ColliderRecord* c : movedColliders) {
        if (c->body != nullptr && !c->object && !c->body->poseCheck) {
            c->body->poseCheck = true;
            movedBodies.push_back(c->body);
        }
    }
    std::sort(movedBodies.begin(), movedBodies.end(),
              [](const BodyRecord* a, const BodyRecord* b) { return a->index < b->index; });
    for (BodyRecord* record : movedBodies) {
        BodyRecord& b = *record;
        btRigidBody& body = *b.body;
        const Object& object = b.rigidbody->GetObject();
        bool changed = false;
        if (b.reported) {
            const Pose now = ObjectPose(object);
            if (!(now == b.written)) {
                // Code moved the transform: the body is put there (a teleport: no push, velocity kept).
                const btTransform t = ToBullet(MassPose(now, b.centerOfMass));
                if (b.kinematic) {
                    body.setWorldTransform(t);
                    body.setInterpolationWorldTransform(t);
                } else {
                    body.setCenterOfMassTransform(t);
                }
                b.written = now;
                changed = true;
            }
        }
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            ColliderRecord& child = *b.children[i];
            if (!child.reported || &child.collider->GetObject() == &object) {
                continue;  // on the body's own object it keeps its place (size and centre rebuild it)
            }
            const Pose local = Relative(MassPose(b.written, b.centerOfMass), ColliderPose(*child.collider));
            if (!(local == child.local)) {
                child.local = local;
                b.compound->updateChildTransform(static_cast<int>(i), ToBullet(local), true);
                changed = true;
            }
        }
        if (changed) {
            world->updateSingleAabb(&body);
        }
    }
    for (ColliderRecord* record : movedColliders) {
        ColliderRecord& c = *record;
        if (!c.inWorld) {
            continue;
        }
        const Pose now = ColliderPose(*c.collider);
        if (!(now == c.pose)) {
            c.pose = now;
            c.object->setWorldTransform(ToBullet(now));
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            world->updateSingleAabb(c.object.get());
        }
    }
}

void PhysicsScene::BeginStep(float dt) {
    Sync();
    for (auto& record : bodies) {
        ApplyQueued(*record, dt);
    }
}

void PhysicsScene::ApplyQueued(BodyRecord& b, float dt) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool hasMove = rb.moveTarget.has_value() || rb.rotateTarget.has_value();
    Pose target = b.written;
    if (hasMove) {
        target = {rb.moveTarget.value_or(b.written.position), rb.rotateTarget.value_or(b.written.rotation)};
        rb.moveTarget.reset();
        rb.rotateTarget.reset();
    }
    if (b.kinematic) {
        rb.pending = {};
        if (hasMove) {
            // Only the current pose moves: Bullet derives the kinematic velocity from the last one.
            body.setWorldTransform(ToBullet(MassPose(target, b.centerOfMass)));
            b.moveTarget = target;
            b.moving = true;
        }
        return;
    }
    if (hasMove) {
        body.setCenterOfMassTransform(ToBullet(MassPose(target, b.centerOfMass)));
        world->updateSingleAabb(&body);
    }
    const Rigidbody::Pending& p = rb.pending;
    const Rigidbody::Constraints locks = rb.GetConstraints();
    const Vector3 g = rb.UseGravity() ? gravity : Vector3{};
    Vector3 v = rb.Velocity() + p.linearNow + (p.linearRate + g) * dt;
    v = ZeroLocked(v * (1.0f / (1.0f + rb.Drag() * dt)), locks, false);
    const btMatrix3x3& inverseInertia = body.getInvInertiaTensorWorld();
    Vector3 w = rb.AngularVelocity() + p.angularNow + p.angularRate * dt +
                Multiply(inverseInertia, p.angularImpulse + p.torque * dt);
    w = ZeroLocked(w * (1.0f / (1.0f + rb.AngularDrag() * dt)), locks, true);
    if (!Finite(v) || !Finite(w)) {
        Log::Warning("Rigidbody",
                     "\"" + rb.GetObject().Name() + "\" was given a velocity that is not finite; it stops");
        v = {};
        w = {};
    }
    rb.pending = {};
    rb.velocity = v;
    rb.angularVelocity = w;
    body.setLinearVelocity(ToBullet(v));
    body.setAngularVelocity(ToBullet(w));
    b.stepVelocity = v;
}

void PhysicsScene::Simulate(float dt) {
    if (dt > 0.0f) {
        world->stepSimulation(dt, 0);  // no sub-steps: exactly the given step
    }
}

void PhysicsScene::EndStep() {
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        Transform& t = rb.GetObject().GetTransform();
        if (b.kinematic) {
            b.stepVelocity = FromBullet(body.getLinearVelocity());
            if (b.moving) {
                b.moving = false;
                t.SetPosition(b.moveTarget.position);
                t.SetRotation(b.moveTarget.rotation);
                b.written = WrittenPose(rb.GetObject());
                MarkSeen(b);
            }
            continue;
        }
        const btTransform& mass = body.getWorldTransform();
        const Vector3 v = FromBullet(body.getLinearVelocity());
        const Vector3 w = FromBullet(body.getAngularVelocity());
        if (!Finite(v) || !Finite(w) || !Finite(FromBullet(mass.getOrigin()))) {
            Log::Warning("Rigidbody", "\"" + rb.GetObject().Name() + "\" left the simulation; it stays where it was");
            body.setCenterOfMassTransform(ToBullet(MassPose(b.written, b.centerOfMass)));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            rb.velocity = {};
            rb.angularVelocity = {};
            continue;
        }
        const Rigidbody::Constraints locks = rb.GetConstraints();
        rb.velocity = ZeroLocked(v, locks, false);
        rb.angularVelocity = ZeroLocked(w, locks, true);
        const Pose pose =
            ObjectFromMass({FromBullet(mass.getOrigin()), FromBullet(mass.getRotation())}, b.centerOfMass);
        t.SetPosition(pose.position);
        t.SetRotation(pose.rotation);
        b.written = WrittenPose(rb.GetObject());  // read back, so the next comparison is exact
        MarkSeen(b);
    }
}

void PhysicsScene::MarkSeen(BodyRecord& b) {
    // The body and its compound's colliders moved together with the simulation: nothing to take in again.
    // (Its triggers are Bullet objects of their own and stay reported: they follow at the next sync.)
    b.watch.Withdraw();
    for (ColliderRecord* child : b.children) {
        child->watch.Withdraw();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lookups and filters

ColliderRecord* PhysicsScene::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->getUserIndex() == static_cast<int>(RecordKind::Collider)) {
        return static_cast<ColliderRecord*>(object->getUserPointer());
    }
    if (object->getUserIndex() == static_cast<int>(RecordKind::Body)) {
        const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->children.size()) {
            return b->children[static_cast<std::size_t>(childIndex)];
        }
        if (b->children.size() == 1) {
            return b->children[0];
        }
    }
    return nullptr;
}

BodyRecord* PhysicsScene::BodyOf(const btCollisionObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->getUserIndex() == static_cast<int>(RecordKind::Body)) {
        return static_cast<BodyRecord*>(object->getUserPointer());
    }
    if (object->getUserIndex() == static_cast<int>(RecordKind::Collider)) {
        return static_cast<ColliderRecord*>(object->getUserPointer())->body;
    }
    return nullptr;
}

// A pair forms when: the two sides belong to different bodies; for a trigger, at least one side has a
// body (a free trigger and a static collider never meet); for two solid sides, at least one is a dynamic
// body (kinematic and static colliders pass through each other silently); and the layers collide
// (for a body's colliders, child by child in ChildLayersCollide).
bool PhysicsScene::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const bool aIsBody = a->getUserIndex() == static_cast<int>(RecordKind::Body);
    const bool bIsBody = b->getUserIndex() == static_cast<int>(RecordKind::Body);
    const BodyRecord* ba = BodyOf(a);
    const BodyRecord* bb = BodyOf(b);
    // A body with a compound has its children's layers checked child by child (ChildLayersCollide); one
    // whose collider is its shape is checked here, by that collider.
    const auto side = [](bool isBody, const BodyRecord* body, const btCollisionObject* o) -> const ColliderRecord* {
        if (isBody) {
            return body->direct ? body->children[0] : nullptr;
        }
        return static_cast<const ColliderRecord*>(o->getUserPointer());
    };
    const ColliderRecord* ca = side(aIsBody, ba, a);
    const ColliderRecord* cb = side(bIsBody, bb, b);
    if (ba != nullptr && ba == bb) {
        return false;
    }
    if ((aIsBody && ba->children.empty()) || (bIsBody && bb->children.empty())) {
        return false;  // a body whose colliders are all triggers (or none) touches nothing itself
    }
    const bool aTrigger = ca != nullptr && ca->trigger;
    const bool bTrigger = cb != nullptr && cb->trigger;
    if (aTrigger || bTrigger) {
        if (ba == nullptr && bb == nullptr) {
            return false;
        }
    } else {
        const bool aDynamic = aIsBody && !ba->kinematic;
        const bool bDynamic = bIsBody && !bb->kinematic;
        if (!aDynamic && !bDynamic) {
            return false;
        }
    }
    if (ca != nullptr && cb != nullptr) {
        return layers.Collides(ca->layer, cb->layer);
    }
    return true;
}

bool PhysicsScene::Accepts(const ColliderRecord* record, std::uint32_t mask) const {
    if (record == nullptr || (PhysicsLayers::Bit(record->layer) & mask) == 0) {
        return false;
    }
    return !record->trigger || queriesHitTriggers;
}

}  // namespace engine::detail
