#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/math/Vector2.h"
#include "engine/scene/World.h"

class b2Body;
class b2ContactFilter;
class b2World;

// The world's 2D physics device, on Box2D: it owns the Box2D world and every body, fixture and joint in it,
// steps it in each physics step and answers point queries. Get it with world.Service<Physics2D>(); the
// components (Collider2D, Rigidbody2D, HingeJoint2D) join it while they are enabled on active objects.
//
// Before every step and every query the device takes the poses of the objects (x, y and the turn about z) and
// the colliders' settings from the scene, so code may move objects freely; after a step it writes back the
// poses of the bodies that moved (x, y and the turn about z; the object's z and any tilt stay as they were).
// Solid colliders touch when their objects' layers collide in the device's own matrix (every pair at
// first); point queries ignore the matrix. Units and signs: see Rigidbody2D.
namespace engine {

class HingeJoint2D;
class Rigidbody2D;

class Physics2D final : public WorldSystem {
public:
    static constexpr std::size_t kMaxOverlapResults = 16;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// Metres per second squared; (0, -9.81) by default.
    [[nodiscard]] Vector2 Gravity() const;
    void SetGravity(Vector2 value);

    /// Which layer pairs of solid colliders touch: a body on a layer of its own stays clear of everything
    /// else in the plane (the screens' buttons, say). A change applies to touching pairs from the next step.
    [[nodiscard]] const PhysicsLayers& Layers() const { return layers; }
    void SetLayersCollide(int a, int b, bool collide);

    // Queries.
    /// The colliders (triggers included) that contain the point and whose object's layer is in layerMask
    /// (bit n: layer n; layers outside 0..31 match nothing), in creation order, earliest first, at most
    /// kMaxOverlapResults: with more, the earliest created are kept. The pointers are borrowed for this call.
    [[nodiscard]] std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = kAllLayers);
    /// Whether this collider contains the point (false while it is not part of the physics).
    [[nodiscard]] bool OverlapPoint(const Collider2D& collider, Vector2 point);

    void OnPhysicsStep(float step) override;

    // Membership, called by the components as they are enabled and disabled.
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(HingeJoint2D& hinge);
    void Remove(HingeJoint2D& hinge);

private:
    void Sync();
    void SyncBody(Rigidbody2D& body);
    void SyncCollider(Collider2D& collider);
    void SyncHinge(HingeJoint2D& hinge);
    b2Body& PlaceOwnBody(Collider2D& collider, Vector2 position, float angle);
    [[nodiscard]] static std::optional<Collider2D::Built> ShapeInBody(const Collider2D& collider, const b2Body& body,
                                                                      float objectAngle);
    void BuildJoint(HingeJoint2D& hinge, b2Body& a, b2Body& b, Vector2 localA, Vector2 localB);
    void CreateBody(Rigidbody2D& body);
    void DestroyFixture(Collider2D& collider);
    void DestroyJoint(HingeJoint2D& hinge);
    void ApplyMass(Rigidbody2D& body);
    void WriteBack(Rigidbody2D& body);
    [[nodiscard]] static Rigidbody2D* OwningBody(const Collider2D& collider);

    PhysicsLayers layers;
    std::unique_ptr<b2ContactFilter> contactFilter;  // reads `layers`; set on the Box2D world
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;             // the world side of hinges without a connected body
    std::vector<Collider2D*> colliders;   // borrowed: each removes itself when disabled
    std::vector<Rigidbody2D*> bodies;
    std::vector<HingeJoint2D*> hinges;
    bool attachmentsDirty = false;        // a body came or went: colliders may belong elsewhere now
};

}  // namespace engine
