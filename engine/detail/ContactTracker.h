#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector3.h"

// Turns Bullet's contact manifolds after each step into enter, stay and exit reports per pair of colliders,
// and delivers them to the components of both objects (and of the bodies the colliders belong to).
// Reports are collected first and delivered afterwards through weak handles, so receivers may destroy,
// deactivate or change anything. Private to the engine.
namespace engine::detail {

class PhysicsScene;
struct ColliderRecord;

class ContactTracker {
public:
    /// Separations up to this count as touching (Bullet keeps points a little apart too).
    static constexpr float kContactOffset = 0.01f;

    ContactTracker();

    void Collect(PhysicsScene& scene);
    void Deliver();
    [[nodiscard]] std::size_t PairCount() const { return pairs.size(); }

private:
    struct Key {
        std::uint64_t lo = 0;  // the lower record serial
        std::uint64_t hi = 0;
        bool trigger = false;
        auto operator<=>(const Key&) const = default;
    };
    struct Touch {  // one contact point, seen from the lo side, in the order Bullet listed it
        Key key;
        ColliderRecord* lo;
        ColliderRecord* hi;
        Collision::ContactPoint contact;
    };
    struct Run {  // touches[first, end): consecutive points of one pair
        Key key;
        std::size_t first;
        std::size_t end;
    };
    struct Pair {
        Key key;
        Handle<Collider> lo;
        Handle<Collider> hi;
        bool entered = false;  // its enter report was delivered
    };
    enum class Phase { Enter = 0, Stay = 1, Exit = 2 };
    struct Event {
        Phase phase;
        std::size_t pair;  // index in pairs at collection (Enter, Stay); unused for Exit
        Key key;
        Handle<Collider> lo;
        Handle<Collider> hi;
        Vector3 loVelocity;
        Vector3 hiVelocity;
        std::size_t firstContact = 0;  // into contacts
        std::size_t contactCount = 0;
    };

    void DeliverSide(const Event& e, bool fromLo);

    std::vector<Touch> touches;
    std::vector<Run> runs;
    std::vector<Pair> pairs;  // sorted by key
    std::vector<Pair> nextPairs;
    std::vector<Event> events;
    std::vector<Collision::ContactPoint> contacts;
    Collision scratch;                               // the report being delivered
    std::vector<Handle<Component>> receiverScratch;  // the components of the object being told
};

}  // namespace engine::detail
