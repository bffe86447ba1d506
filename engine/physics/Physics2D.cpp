/*
 * Mirrors the scene's 2D components into a Box2D world and carries simulated poses back to their
 * transforms. Joining only puts a component on a list; its Box2D objects are made by the next
 * sync, which runs before a step or a point query. A sync goes through bodies, attachments,
 * fixtures, masses and hinges in that order, because the later stages use what the earlier ones
 * built. Components hold their Box2D pointers beside the values these were built from, and
 * comparing those values with the scene decides what is moved or rebuilt. Box2D user data leads
 * back from bodies and fixtures to components.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Multiplied by to get degrees and divided by to get radians: the components keep angular speeds
// in degrees per second, Box2D in radians.
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Poses and shapes closer than this to what Box2D already has are left alone: rebuilding a fixture or
// teleporting a body for rounding noise would throw away contacts and the solver's warm start.
constexpr float kPositionTolerance = 1e-4f;
constexpr float kAngleTolerance = 1e-4f;  // radians
constexpr float kMinExtent = 1e-3f;       // Box2D needs some area; thinner shapes are widened to this
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

struct Pose2D {
    Vector2 position{};
    float angle = 0.0f;  // radians, counter-clockwise
};

// An object's pose in the plane: its x and y, and the turn of its x axis about z (zero when the axis points
// along z, where the turn is undefined).
Pose2D PoseOf(const Transform& t) {
    const Vector3 p = t.Position();
    const Vector3 x = t.Rotation().Rotate(Vector3::Right());
    // A quarter turn about z sends the right axis to (0, 1), and atan2(1, 0) gives pi/2. A tilt
    // about x leaves that axis alone, so it adds no angle.
    return {{p.x, p.y}, std::atan2(x.y, x.x)};
}

// The signed turn from b to a by the shorter way, within -pi to pi. For a = 3.1 and b = -3.1 the
// plain difference is 6.2, but the result is about -0.083, so crossing the half turn does not look
// like a full spin.
float AngleBetween(float a, float b) { return std::remainder(a - b, kTwoPi); }

// Undoes the body's position and turn but no scale, since Box2D bodies have none. With the body at
// (2, 0) turned by 90 degrees, the world point (2, 1) becomes (1, 0).
Vector2 IntoBodyFrame(const b2Body& body, Vector2 worldPoint) {
    const b2Vec2 local = body.GetLocalPoint(b2Vec2(worldPoint.x, worldPoint.y));
    return {local.x, local.y};
}

// Compares per axis and includes the limit, so a tolerance of 0 asks for exact equality, which
// WriteBack relies on.
bool Near(Vector2 a, Vector2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float PlanarLength(Vector3 v) { return std::hypot(v.x, v.y); }

Rigidbody2D* BodyOwner(b2Body* body) {
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);  // null for static bodies
}

// Box2D asks it before making a contact: both layers must collide, besides Box2D's own group rules.
class LayerContactFilter final : public b2ContactFilter {
public:
    // Keeps a pointer, not a copy, so that later changes to the matrix take effect. The matrix
    // must outlive the filter, which the order of the device's members ensures.
    explicit LayerContactFilter(const PhysicsLayers& layers) : layers(&layers) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const auto* ca = reinterpret_cast<const Collider2D*>(a->GetUserData().pointer);
        const auto* cb = reinterpret_cast<const Collider2D*>(b->GetUserData().pointer);
        if (ca != nullptr && cb != nullptr && !layers->Collides(ca->GetObject().Layer(), cb->GetObject().Layer())) {
            return false;
        }
        return b2ContactFilter::ShouldCollide(a, b);
    }

private:
    const PhysicsLayers* layers;
};

}  // namespace

Physics2D::Physics2D(World& /*world*/)
    : contactFilter(std::make_unique<LayerContactFilter>(layers)), world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    world->SetContactFilter(contactFilter.get());
    // A default definition gives a static body at the origin without a turn, so its local frame
    // equals the world's and hinge anchors on it are plain world points.
    const b2BodyDef def;
    ground = world->CreateBody(&def);
}

void Physics2D::SetLayersCollide(int a, int b, bool collide) {
    if (layers.Collides(a, b) == collide) {
        return;
    }
    layers.SetCollides(a, b, collide);
    // Contacts Box2D already made between those layers are checked again at the next step.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            // Refilter also touches the fixture's broad-phase proxies, so pairs that were refused
            // before, and therefore have no contact, are offered again once their layers may
            // collide.
            fixture->Refilter();
        }
    }
}

Physics2D::~Physics2D() {
    // Members still here when the device goes must not reach into the freed Box2D world afterwards.
    for (Collider2D* c : colliders) {
        // Only the components' pointers are cleared: the Box2D world is a member, destroyed after
        // this body has run, and frees its own bodies, fixtures and joints.
        c->registered = false;
        c->attachedTo = nullptr;
        c->ownBody = nullptr;
        c->fixture = nullptr;
    }
    for (Rigidbody2D* b : bodies) {
        b->body = nullptr;
    }
    for (HingeJoint2D* h : hinges) {
        h->registered = false;
        h->joint = nullptr;
        h->builtBodyA = h->builtBodyB = nullptr;
    }
}

Vector2 Physics2D::Gravity() const {
    const b2Vec2 g = world->GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vector2 value) {
    // A NaN here would enter the velocities of dynamic bodies at the next step, and their poses
    // from there.
    if (!Finite(value)) {
        Log::Warning("Physics2D", "gravity must be finite; kept the previous value");
        return;
    }
    world->SetGravity(b2Vec2(value.x, value.y));
}

// ---------------------------------------------------------------------------------------------------------
// Queries

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> found;
    if (!Finite(point)) {
        Log::Warning("Physics2D", "point query at a non-finite point; nothing found");
        return found;
    }
    Sync();

    struct Query final : b2QueryCallback {
        b2Vec2 point;
        std::uint32_t mask = 0;
        std::vector<Collider2D*>* out = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            // Fixtures are made only in SyncCollider, which stores the collider in the user data,
            // so this pointer is not null.
            auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
            const int layer = c->GetObject().Layer();
            // The range test comes before the shift because shifting a 32-bit value by 32 or more
            // is undefined. With mask 5, layer 2 passes (5 >> 2 is 1) and layer 1 does not (5 >> 1
            // is 2, whose low bit is 0). TestPoint then decides on the real shape, as the tree
            // only compares bounding boxes.
            if (layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0 && fixture->TestPoint(point)) {
                out->push_back(c);
            }
            // Returning false would end the query at this fixture and lose the rest.
            return true;
        }
    };
    Query query;
    query.point = b2Vec2(point.x, point.y);
    query.mask = layerMask;
    query.out = &found;
    b2AABB box;
    box.lowerBound = b2Vec2(point.x - kPositionTolerance, point.y - kPositionTolerance);
    box.upperBound = b2Vec2(point.x + kPositionTolerance, point.y + kPositionTolerance);
    world->QueryAABB(&query, box);

    // Box2D reports in the order of its tree, which shifts as things move: sort for an answer that only
    // depends on the scene.
    std::sort(found.begin(), found.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->creationNumber < b->creationNumber; });
    // Cut only after sorting: stopping at the limit inside the callback would keep whichever
    // colliders the tree happened to report first.
    if (found.size() > kMaxOverlapResults) {
        found.resize(kMaxOverlapResults);
    }
    return found;
}

bool Physics2D::OverlapPoint(const Collider2D& collider, Vector2 point) {
    if (!collider.registered || !Finite(point)) {
        return false;
    }
    Sync();
    // Looked at only after the sync, which may just have built, replaced or dropped the fixture.
    // It is null for a registered collider whose shape has no area.
    return collider.fixture != nullptr && collider.fixture->TestPoint(b2Vec2(point.x, point.y));
}

// ---------------------------------------------------------------------------------------------------------
// Stepping

void Physics2D::OnPhysicsStep(float step) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps;
    // infinity needs the second test.
    if (!(step > 0.0f) || !std::isfinite(step)) {
        return;  // Box2D would divide by the step
    }
    Sync();
    world->Step(step, kVelocityIterations, kPositionIterations);
    for (Rigidbody2D* b : bodies) {
        WriteBack(*b);
    }
}

void Physics2D::Sync() {
    for (Rigidbody2D* b : bodies) {
        SyncBody(*b);
    }
    if (attachmentsDirty) {
        attachmentsDirty = false;
        for (Collider2D* c : colliders) {
            Rigidbody2D* owner = OwningBody(*c);
            // When a body appears on the parent of a collider that stood alone, owner changes from
            // null to that body. The collider then gives up its static body, and SyncCollider
            // builds its fixture on the new owner in this same sync.
            if (owner != c->attachedTo || (owner != nullptr && c->ownBody != nullptr)) {
                // The fixture goes before its body: DestroyBody would free it too and leave
                // c->fixture dangling.
                DestroyFixture(*c);
                if (owner != nullptr && c->ownBody != nullptr) {
                    world->DestroyBody(c->ownBody);
                    c->ownBody = nullptr;
                }
                c->attachedTo = owner;
            }
        }
    }
    for (Collider2D* c : colliders) {
        SyncCollider(*c);
    }
    for (Rigidbody2D* b : bodies) {
        // Box2D recomputes a body's mass from densities whenever a fixture is created or
        // destroyed. The component's mass is therefore put back after all colliders have settled,
        // once per body however many fixtures changed.
        if (b->massDirty) {
            ApplyMass(*b);
        }
    }
    for (HingeJoint2D* h : hinges) {
        SyncHinge(*h);
    }
}

void Physics2D::SyncBody(Rigidbody2D& b) {
    if (b.body == nullptr) {
        CreateBody(b);
        return;
    }
    // Compared with the pose the transform last read back, not with Box2D's own, which can differ
    // from it by rounding.
    const Pose2D pose = PoseOf(b.GetTransform());
    if (!Near(pose.position, {b.lastX, b.lastY}, kPositionTolerance) ||
        std::fabs(AngleBetween(pose.angle, b.lastAngle)) > kAngleTolerance) {
        // Code moved the object since the body last saw it: the body jumps there, keeping its velocity.
        b.body->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
        b.lastX = pose.position.x;
        b.lastY = pose.position.y;
        b.lastAngle = pose.angle;
    }
}

void Physics2D::CreateBody(Rigidbody2D& b) {
    const Pose2D pose = PoseOf(b.GetTransform());
    b2BodyDef def;
    def.type = b.bodyType == Rigidbody2D::BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = b2Vec2(pose.position.x, pose.position.y);
    def.angle = pose.angle;
    def.angularVelocity = b.angularVelocity / kRadToDeg;
    def.angularDamping = b.angularDrag;
    def.gravityScale = b.gravityScale;
    // Few bodies live here; a sleeping one would miss motor speeds and velocities set by code.
    def.allowSleep = false;
    // BodyOwner reads this back. The ground and the colliders' own static bodies leave it at zero,
    // which marks them as having no Rigidbody2D.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.body = world->CreateBody(&def);
    b.lastX = pose.position.x;
    b.lastY = pose.position.y;
    b.lastAngle = pose.angle;
    // Set here because a body without colliders has no fixture that would ask for ApplyMass.
    b.massDirty = true;
    if (b.pendingTorque != 0.0f) {
        // Torque given before the body existed. Box2D only stores it until the step, so the
        // inertia that ApplyMass sets later in this sync is the one that counts. Clearing the
        // pending value keeps it from being applied again if the body is rebuilt.
        b.body->ApplyTorque(b.pendingTorque, true);
        b.pendingTorque = 0.0f;
    }
}

void Physics2D::SyncCollider(Collider2D& c) {
    const Pose2D pose = PoseOf(c.GetTransform());
    // attachedTo->body is not null here: OwningBody picks only bodies already built, and removing
    // a body clears attachedTo on its colliders.
    b2Body& body = c.attachedTo != nullptr ? *c.attachedTo->body : PlaceOwnBody(c, pose.position, pose.angle);
    const std::optional<Collider2D::Built> want = ShapeInBody(c, body, pose.angle);
    if (!want) {
        // The collider stays registered, so its fixture returns at the first sync that finds an
        // area again.
        DestroyFixture(c);
        return;
    }
    const Collider2D::Built& had = c.built;
    // built means something only while there is a fixture, so that is tested first. The body is
    // compared too, since equal local values on another body are another place. Extents get a
    // tenth of the position tolerance: at the smallest half size, 0.001, the full 0.0001 would let
    // a change of 10 percent pass unnoticed.
    if (c.fixture != nullptr && c.fixture->GetBody() == &body && had.kind == want->kind &&
        had.trigger == want->trigger && Near(had.center, want->center, kPositionTolerance) &&
        std::fabs(had.angle - want->angle) <= kAngleTolerance &&
        Near(had.extents, want->extents, kPositionTolerance * 0.1f)) {
        return;
    }

    DestroyFixture(c);
    // Both shapes are declared outside the branches so that def.shape still points to a living
    // object at CreateFixture, which makes its own copy.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (want->kind == Collider2D::ShapeKind::Box) {
        // SetAsBox takes half sizes, which is what extents holds: a 2 by 1 box at scale 1 arrives
        // as (1, 0.5).
        box.SetAsBox(want->extents.x, want->extents.y, b2Vec2(want->center.x, want->center.y), want->angle);
        def.shape = &box;
    } else {
        circle.m_p = b2Vec2(want->center.x, want->center.y);
        circle.m_radius = want->extents.x;
        def.shape = &circle;
    }
    def.density = 1.0f;  // relative only: ApplyMass scales the total to the body's mass
    def.friction = 0.4f;
    def.isSensor = want->trigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture = body.CreateFixture(&def);
    c.built = *want;
    if (Rigidbody2D* owner = BodyOwner(&body)) {
        owner->massDirty = true;
    }
}

b2Body& Physics2D::PlaceOwnBody(Collider2D& c, Vector2 position, float angle) {
    if (c.ownBody == nullptr) {
        // The default body type is static, so steps do not move it; only the SetTransform below
        // does, when the object has moved.
        b2BodyDef def;
        def.position = b2Vec2(position.x, position.y);
        def.angle = angle;
        c.ownBody = world->CreateBody(&def);
    } else if (!Near(position, c.ownBodyPosition, kPositionTolerance) ||
               std::fabs(AngleBetween(angle, c.ownBodyAngle)) > kAngleTolerance) {
        c.ownBody->SetTransform(b2Vec2(position.x, position.y), angle);
    } else {
        // The stored pose is left as it was, so small moves add up: with shifts of 0.00004 the
        // third one is 0.00012 from the stored position, passes the tolerance and moves the body.
        return *c.ownBody;
    }
    c.ownBodyPosition = position;
    c.ownBodyAngle = angle;
    return *c.ownBody;
}

// The collider's shape in the frame of the body that carries it, scaled with its object; none without area.
std::optional<Collider2D::Built> Physics2D::ShapeInBody(const Collider2D& c, const b2Body& body, float objectAngle) {
    const Collider2D::Shape shape = c.GetShape();
    const Matrix4x4& m = c.GetTransform().LocalToWorld();
    const Vector3 centre = m.MultiplyPoint3x4({c.offset.x, c.offset.y, 0.0f});
    // Scale is measured as the length of the transformed axis within the plane. An x axis scaled
    // by 2 and tilted 60 degrees about y measures 2 * cos 60 = 1, so a tilted shape gets narrower.
    const float scaleX = PlanarLength(m.MultiplyVector(Vector3::Right()));
    const float scaleY = PlanarLength(m.MultiplyVector(Vector3::Up()));
    Collider2D::Built want;
    want.kind = shape.kind;
    want.trigger = c.isTrigger;
    want.center = IntoBodyFrame(body, {centre.x, centre.y});
    // Relative to the carrying body, so it stays the same while both turn together: an object at
    // 90 degrees on a body at 30 gives 60.
    want.angle = AngleBetween(objectAngle, body.GetAngle());
    if (shape.kind == Collider2D::ShapeKind::Box) {
        want.extents = {std::fabs(shape.size.x) * 0.5f * scaleX, std::fabs(shape.size.y) * 0.5f * scaleY};
    } else {
        // A circle stays round by taking the larger scale: radius 0.5 at scale (2, 3) becomes 1.5.
        // The second extent is a constant that passes the area test and does not differ between
        // syncs.
        want.extents = {shape.radius * std::max(scaleX, scaleY), kMinExtent};
    }
    // Tested before the widening below, which would otherwise turn a shape of zero size into a
    // solid sliver.
    const bool hasArea = Finite(want.center) && std::isfinite(want.angle) && Finite(want.extents) &&
                         want.extents.x > 0.0f && want.extents.y > 0.0f;
    if (!hasArea) {
        return std::nullopt;
    }
    want.extents = {std::max(want.extents.x, kMinExtent), std::max(want.extents.y, kMinExtent)};
    return want;
}

void Physics2D::SyncHinge(HingeJoint2D& h) {
    Rigidbody2D* own = h.GetComponent<Rigidbody2D>();
    b2Body* a = own != nullptr ? own->body : nullptr;
    if (a == nullptr) {
        DestroyJoint(h);
        // Syncs run again and again, so the flag keeps a lasting condition from filling the log.
        if (!h.warnedNoBody) {
            h.warnedNoBody = true;
            Log::Warning("HingeJoint2D", "\"" + h.GetObject().Name() + "\" has no enabled Rigidbody2D; it holds nothing");
        }
        return;
    }
    Rigidbody2D* other = h.connectedBody.Get();
    b2Body* b = ground;
    if (other != nullptr) {
        b = other->body;
        // A Box2D joint needs two different bodies, so a hinge connected to its own body gets
        // none.
        if (b == nullptr || b == a) {
            DestroyJoint(h);  // waits until the connected body joins the physics
            return;
        }
    }

    const Vector3 anchorWorld = h.GetTransform().TransformPoint({h.anchor.x, h.anchor.y, 0.0f});
    const Vector2 localA = IntoBodyFrame(*a, {anchorWorld.x, anchorWorld.y});
    // The anchor is compared in this body's frame, where it stays put while the body swings, so
    // ordinary motion does not cause a rebuild.
    bool rebuild = h.joint == nullptr || h.builtBodyA != a || h.builtBodyB != b ||
                   !Near(localA, h.builtAnchorA, kPositionTolerance);
    // With autoConfigure on and nothing to rebuild, the old pin is kept. It is chosen only when
    // the joint is built, so it does not wander with the bodies.
    Vector2 localB = h.builtAnchorB;
    if (!h.autoConfigure) {
        Vector2 connectedWorld = h.connectedAnchor;
        if (other != nullptr) {
            const Vector3 w = other->GetTransform().TransformPoint({h.connectedAnchor.x, h.connectedAnchor.y, 0.0f});
            connectedWorld = {w.x, w.y};
        }
        localB = IntoBodyFrame(*b, connectedWorld);
        rebuild = rebuild || !Near(localB, h.builtAnchorB, kPositionTolerance);
    } else if (rebuild) {
        // The other side pins where the anchor is now.
        if (other != nullptr) {
            // Stored in the connected object's own space, scale included, the same space the
            // branch above reads. For an object at the origin with scale 2, a world anchor of (2,
            // 0) is stored as (1, 0), while localB stays (2, 0) in the unscaled body frame.
            const Vector3 l = other->GetTransform().InverseTransformPoint(anchorWorld);
            h.connectedAnchor = {l.x, l.y};
        } else {
            h.connectedAnchor = {anchorWorld.x, anchorWorld.y};
        }
        localB = IntoBodyFrame(*b, {anchorWorld.x, anchorWorld.y});
    }
    if (rebuild) {
        BuildJoint(h, *a, *b, localA, localB);
    }
    // Box2D drives bodyB - bodyA towards the speed, so with this body as A a positive speed turns it
    // clockwise against what it hangs on: the sign HingeJoint2D documents.
    auto* joint = static_cast<b2RevoluteJoint*>(h.joint);
    joint->EnableMotor(h.useMotor);
    joint->SetMotorSpeed(h.motor.motorSpeed / kRadToDeg);
    joint->SetMaxMotorTorque(h.motor.maxMotorTorque);
}

void Physics2D::BuildJoint(HingeJoint2D& h, b2Body& a, b2Body& b, Vector2 localA, Vector2 localB) {
    DestroyJoint(h);
    b2RevoluteJointDef def;
    def.bodyA = &a;
    def.bodyB = &b;
    def.localAnchorA = b2Vec2(localA.x, localA.y);
    def.localAnchorB = b2Vec2(localB.x, localB.y);
    // Makes the present relative turn the joint's zero angle: bodies at 10 and 40 degrees give a
    // reference of 30.
    def.referenceAngle = b.GetAngle() - a.GetAngle();
    def.collideConnected = false;
    h.joint = world->CreateJoint(&def);
    // SyncHinge compares these to detect a change, and removing a Rigidbody2D uses them to find
    // the joints that hang on it.
    h.builtBodyA = &a;
    h.builtBodyB = &b;
    h.builtAnchorA = localA;
    h.builtAnchorB = localB;
}

void Physics2D::ApplyMass(Rigidbody2D& b) {
    b.massDirty = false;
    if (b.body == nullptr || b.body->GetType() != b2_dynamicBody) {
        return;  // Box2D gives kinematic bodies no mass
    }
    // The solid fixtures' shares at equal density, scaled so that they add up to the body's mass.
    float areaMass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    for (const b2Fixture* f = b.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        // Triggers are built with the same density as solid shapes, so without this they would add
        // weight and shift the centre.
        if (f->IsSensor()) {
            continue;
        }
        b2MassData part;
        f->GetMassData(&part);
        areaMass += part.mass;
        inertia += part.I;
        centre += part.mass * part.center;
    }
    b2MassData data;
    data.mass = b.mass;
    if (areaMass > 0.0f) {
        // Boxes of area 1 and 3 on a body of mass 8 give a scale of 8 / 4 = 2, so their shares are
        // 2 and 6. If their centres lie at x = 0 and x = 4, the common centre is (1 * 0 + 3 * 4) /
        // 4 = 3.
        const float scale = b.mass / areaMass;
        data.center = (1.0f / areaMass) * centre;
        data.I = inertia * scale;  // about the body origin, as Box2D takes it
    } else {
        // With no solid fixture there is nothing to weigh, yet without some inertia torques could
        // not turn the body.
        data.center = b2Vec2(0.0f, 0.0f);
        data.I = 0.5f * b.mass * 0.25f;  // a solid disc of radius 0.5
    }
    b.body->SetMassData(&data);
}

void Physics2D::WriteBack(Rigidbody2D& b) {
    if (b.body == nullptr) {
        return;
    }
    Transform& t = b.GetTransform();
    const b2Vec2 p = b.body->GetPosition();
    const Pose2D now = PoseOf(t);
    const float turn = AngleBetween(b.body->GetAngle(), now.angle);
    // Exact on purpose of keeping slow motion: with a tolerance, tiny advances would stay out of
    // the transform until they added up.
    const bool moved = !Near(now.position, {p.x, p.y}, 0.0f);
    if (!moved && turn == 0.0f) {
        return;
    }
    if (moved) {
        const Vector3 old = t.Position();
        t.SetPosition({p.x, p.y, old.z});
    }
    if (turn != 0.0f) {
        // Only the difference is applied, and from the left, which turns the object about the
        // world's z axis after its present rotation. Building a rotation from the angle alone
        // would flatten any tilt.
        t.SetRotation(Quaternion::AngleAxis(turn * kRadToDeg, Vector3::Forward()) * t.Rotation());
    }
    // Remember the pose as the transform reads it back, so that rounding is not taken for a move by code.
    const Pose2D written = PoseOf(t);
    b.lastX = written.position.x;
    b.lastY = written.position.y;
    b.lastAngle = written.angle;
}

// ---------------------------------------------------------------------------------------------------------
// Membership

Rigidbody2D* Physics2D::OwningBody(const Collider2D& c) {
    // The search starts at the collider's own object and the nearest built body wins. One that has
    // left the physics has a null body and is passed over, so the collider falls to a body higher
    // up.
    for (const Object* o = &c.GetObject(); o != nullptr; o = o->Parent()) {
        for (Rigidbody2D* b : o->GetComponents<Rigidbody2D>()) {
            if (b->body != nullptr) {
                return b;
            }
        }
    }
    return nullptr;
}

void Physics2D::Add(Collider2D& c) {
    if (c.registered) {
        return;
    }
    c.registered = true;
    c.attachedTo = nullptr;
    colliders.push_back(&c);
    // Without this the next sync would skip the owner search and put the collider on a static body
    // of its own, even under a Rigidbody2D.
    attachmentsDirty = true;
}

void Physics2D::Remove(Collider2D& c) {
    if (!c.registered) {
        return;
    }
    DestroyFixture(c);
    if (c.ownBody != nullptr) {
        world->DestroyBody(c.ownBody);
        c.ownBody = nullptr;
    }
    c.attachedTo = nullptr;
    c.registered = false;
    std::erase(colliders, &c);
}

void Physics2D::Add(Rigidbody2D& b) {
    if (std::find(bodies.begin(), bodies.end(), &b) != bodies.end()) {
        return;
    }
    bodies.push_back(&b);
    attachmentsDirty = true;
}

void Physics2D::Remove(Rigidbody2D& b) {
    const auto it = std::find(bodies.begin(), bodies.end(), &b);
    if (it == bodies.end()) {
        return;
    }
    bodies.erase(it);
    // Still null when the component joined and left with no sync in between; nothing can be
    // attached to it then.
    if (b.body == nullptr) {
        return;
    }
    // Box2D takes the body's joints and fixtures with it: forget them first.
    for (HingeJoint2D* h : hinges) {
        if (h->builtBodyA == b.body || h->builtBodyB == b.body) {
            DestroyJoint(*h);
        }
    }
    for (Collider2D* c : colliders) {
        if (c->attachedTo == &b) {
            // Must run while b.body exists, because DestroyFixture works through the fixture's
            // body.
            DestroyFixture(*c);
            c->attachedTo = nullptr;
        }
    }
    // Read before the body is freed; CreateBody starts from this value, so the spin survives
    // leaving and joining again.
    b.angularVelocity = b.body->GetAngularVelocity() * kRadToDeg;
    world->DestroyBody(b.body);
    b.body = nullptr;
    // The freed colliders may now belong to a body higher up or need static bodies of their own.
    attachmentsDirty = true;
}

void Physics2D::Add(HingeJoint2D& h) {
    if (h.registered) {
        return;
    }
    h.registered = true;
    // No dirty flag is needed, as each sync checks all hinges.
    hinges.push_back(&h);
}

void Physics2D::Remove(HingeJoint2D& h) {
    if (!h.registered) {
        return;
    }
    DestroyJoint(h);
    h.registered = false;
    std::erase(hinges, &h);
}

void Physics2D::DestroyFixture(Collider2D& c) {
    if (c.fixture == nullptr) {
        return;
    }
    // Fetched first, since the fixture that leads to the body is gone after the next call.
    b2Body* body = c.fixture->GetBody();
    body->DestroyFixture(c.fixture);
    c.fixture = nullptr;
    if (Rigidbody2D* owner = BodyOwner(body)) {
        owner->massDirty = true;
    }
}

void Physics2D::DestroyJoint(HingeJoint2D& h) {
    if (h.joint != nullptr) {
        world->DestroyJoint(h.joint);
        h.joint = nullptr;
    }
    // Cleared even without a joint: Box2D may reuse a freed body's address, and a stale pointer
    // could then match an unrelated body.
    h.builtBodyA = h.builtBodyB = nullptr;
}

}  // namespace engine
