/*
 * Physics callbacks end up as plain data that a test can read once stepping is done. A fixture
 * owns one world and advances it by hand; objects built through Box carry a Recorder, whose
 * collision and trigger callbacks append to its list during Steps. Tests set up objects first,
 * step, then look through that list by report name.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

// Small scenes for the physics tests: a world stepping one physics step per frame without gravity, boxes
// with or without bodies, and a component that writes down every report it gets.
namespace physics_test {

struct Report {
    std::string what;   // "CollisionEnter", "TriggerExit", ...
    // Kept as text, so a report stays readable after the other object is destroyed.
    std::string other;  // the other collider's object
    std::vector<engine::Collision::ContactPoint> contacts;
    engine::Vector3 relativeVelocity;
};

class Recorder : public engine::Component {
public:
    Recorder() = default;
    // Copies only the component base, so a copied recorder starts with an empty list.
    Recorder(const Recorder& other) : Component(other) {}
    void OnCollisionEnter(const engine::Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Add("CollisionExit", c); }
    // A trigger report carries no contact data, so its last two fields stay empty.
    void OnTriggerEnter(engine::Collider& other) override { reports.push_back({"TriggerEnter", Name(other), {}, {}}); }
    void OnTriggerStay(engine::Collider& other) override { reports.push_back({"TriggerStay", Name(other), {}, {}}); }
    void OnTriggerExit(engine::Collider& other) override { reports.push_back({"TriggerExit", Name(other), {}, {}}); }

    [[nodiscard]] int Count(const std::string& what) const {
        int n = 0;
        for (const Report& r : reports) {
            n += r.what == what ? 1 : 0;
        }
        return n;
    }
    // The pointer aims into the vector: a later report may reallocate it, so use the result before
    // stepping again. Null when nothing matches.
    [[nodiscard]] const Report* First(const std::string& what) const {
        for (const Report& r : reports) {
            if (r.what == what) {
                return &r;
            }
        }
        return nullptr;
    }
    std::vector<Report> reports;

private:
    static std::string Name(const engine::Collider& c) { return c.GetObject().Name(); }
    void Add(const std::string& what, const engine::Collision& c) {
        // A collision without an object is still recorded, under an empty name.
        reports.push_back(
            {what, c.GetObject() != nullptr ? c.GetObject()->Name() : "", c.Contacts(), c.RelativeVelocity()});
    }
};

class PhysicsFixture {
public:
    // Used both as the fixed delta and as the frame length, which is what makes one frame run one
    // step.
    static constexpr double kStep = 0.02;

    PhysicsFixture() {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(static_cast<float>(kStep));
        engine::Physics::SetGravity({});
    }

    /// Runs n frames of one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
        }
    }

    // The position is in world space even under a parent. The size goes to the collider, not the
    // transform's scale: a default box at z = 5 has its near face at 4.5.
    engine::Object& Box(const std::string& name, engine::Vector3 position,
                        engine::Vector3 size = engine::Vector3::One(), engine::Object* parent = nullptr) {
        engine::Object& o = world.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        o.AddComponent<engine::BoxCollider>(size);
        o.AddComponent<Recorder>();
        return o;
    }

    /// A dynamic body that stays on its plane and never turns (the way the game's cars are set up).
    engine::Rigidbody& Body(engine::Object& o, engine::Vector3 velocity = {}, bool kinematic = false) {
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(kinematic);
        rb.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                          engine::Rigidbody::Constraints::FreezeRotation);
        rb.SetVelocity(velocity);
        return rb;
    }

    // Both lookups dereference unchecked, so the object must have the component. Col asks for the
    // base class and so also finds spheres and capsules.
    static Recorder& Rec(engine::Object& o) { return *o.GetComponent<Recorder>(); }
    static engine::Collider& Col(engine::Object& o) { return *o.GetComponent<engine::Collider>(); }

    engine::World world;
};

}  // namespace physics_test
