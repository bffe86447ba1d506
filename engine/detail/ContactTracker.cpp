#include "engine/detail/ContactTracker.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/detail/PhysicsScene.h"

namespace engine::detail {
namespace {

Vector3 VelocityOf(const ColliderRecord& c) { return c.body != nullptr ? c.body->stepVelocity : Vector3{}; }

// The collider behind a Bullet object when every point on it names the same one: its own object, or a body
// whose one collider is its shape or sole compound child. Null for a body of several colliders.
ColliderRecord* SingleCollider(const btCollisionObject* object) {
    if (object->getUserIndex() == static_cast<int>(RecordKind::Collider)) {
        return static_cast<ColliderRecord*>(object->getUserPointer());
    }
    if (object->getUserIndex() == static_cast<int>(RecordKind::Body)) {
        const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }
    return nullptr;
}

Vector3 LiveVelocity(const Collider& c) {
    const Rigidbody* body = c.AttachedRigidbody();
    return body != nullptr ? body->Velocity() : Vector3{};
}

}  // namespace

ContactTracker::ContactTracker() {
    // Room for a busy road's touching pairs and their points, so no step's new peak allocates mid-race: a pair
    // is tracked from each side, each with up to four points.
    constexpr std::size_t kPairs = 1024;
    touches.reserve(4 * kPairs);
    runs.reserve(kPairs);
    pairs.reserve(kPairs);
    nextPairs.reserve(kPairs);
    events.reserve(2 * kPairs);
    contacts.reserve(4 * kPairs);
    scratch.contacts.reserve(64);
    receiverScratch.reserve(32);
}

void ContactTracker::Collect(PhysicsScene& scene) {
    touches.clear();
    runs.clear();
    events.clear();
    contacts.clear();
    nextPairs.clear();
    btCollisionDispatcher& dispatcher = scene.Dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) {
            continue;
        }
        // A side that is one collider names it for every point: looked up once per manifold. Triggers are
        // always such sides (never a compound's child), and a trigger pair needs only one touching point.
        ColliderRecord* singleA = SingleCollider(m->getBody0());
        ColliderRecord* singleB = SingleCollider(m->getBody1());
        const bool triggerPair = (singleA != nullptr && singleA->trigger) || (singleB != nullptr && singleB->trigger);
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kContactOffset) {
                continue;
            }
            ColliderRecord* a = singleA != nullptr ? singleA : PhysicsScene::ColliderOf(m->getBody0(), p.m_index0);
            ColliderRecord* b = singleB != nullptr ? singleB : PhysicsScene::ColliderOf(m->getBody1(), p.m_index1);
            if (a == nullptr || b == nullptr || a == b) {
                continue;
            }
            // Bullet's normal lies on body 1's surface and points to body 0: from B into A.
            const Vector3 n = FromBullet(p.m_normalWorldOnB);
            const Vector3 point = (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
            const bool trigger = a->trigger || b->trigger;
            if (a->serial < b->serial) {
                touches.push_back({{a->serial, b->serial, trigger}, a, b, {point, n, p.getDistance()}});
            } else {
                touches.push_back({{b->serial, a->serial, trigger}, b, a, {point, -n, p.getDistance()}});
            }
            if (triggerPair) {
                break;  // it touches; a trigger's report carries no points
            }
        }
    }
    // Points come in runs of one pair (a manifold's points): sorting the runs by pair, and equal pairs by
    // where their run starts, lists every pair's points in Bullet's order, as sorting the points would.
    for (std::size_t i = 0; i < touches.size();) {
        std::size_t end = i + 1;
        while (end < touches.size() && touches[end].key == touches[i].key) {
            ++end;
        }
        runs.push_back({touches[i].key, i, end});
        i = end;
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& x, const Run& y) { return x.key != y.key ? x.key < y.key : x.first < y.first; });

    // The points of the runs from r on that share its pair; r moves past them.
    const auto gather = [this](std::size_t& r) {
        const Key key = runs[r].key;
        for (; r < runs.size() && runs[r].key == key; ++r) {
            for (std::size_t i = runs[r].first; i < runs[r].end; ++i) {
                contacts.push_back(touches[i].contact);
            }
        }
    };
    std::size_t r = 0;
    std::size_t p = 0;
    while (r < runs.size() || p < pairs.size()) {
        if (r < runs.size() && (p == pairs.size() || runs[r].key < pairs[p].key)) {
            const Touch& first = touches[runs[r].first];
            Event e{Phase::Enter,          nextPairs.size(), first.key,
                    first.lo->handle,      first.hi->handle, VelocityOf(*first.lo),
                    VelocityOf(*first.hi), contacts.size(),  0};
            nextPairs.push_back({first.key, first.lo->handle, first.hi->handle, false});
            gather(r);
            e.contactCount = contacts.size() - e.firstContact;
            events.push_back(e);
        } else if (r == runs.size() || pairs[p].key < runs[r].key) {
            if (pairs[p].entered) {
                events.push_back({Phase::Exit, 0, pairs[p].key, pairs[p].lo, pairs[p].hi, {}, {}, contacts.size(), 0});
            }
            ++p;
        } else {
            const Touch& first = touches[runs[r].first];
            Event e{pairs[p].entered ? Phase::Stay : Phase::Enter,
                    nextPairs.size(),
                    first.key,
                    pairs[p].lo,
                    pairs[p].hi,
                    VelocityOf(*first.lo),
                    VelocityOf(*first.hi),
                    contacts.size(),
                    0};
            nextPairs.push_back(pairs[p]);
            gather(r);
            e.contactCount = contacts.size() - e.firstContact;
            events.push_back(e);
            ++p;
        }
    }
    pairs.swap(nextPairs);
}

void ContactTracker::Deliver() {
    // Exits first, so that a pair that changed kind (a collider turned trigger) leaves before it enters.
    for (const Phase phase : {Phase::Exit, Phase::Enter, Phase::Stay}) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (e.phase != phase) {
                continue;
            }
            if (phase != Phase::Exit) {
                const Collider* lo = e.lo.Get();
                const Collider* hi = e.hi.Get();
                // A collider removed since the step (disabled, deactivated, destroyed) must not enter.
                const bool live = lo != nullptr && hi != nullptr && lo->record != nullptr && hi->record != nullptr;
                if (phase == Phase::Enter) {
                    pairs[e.pair].entered = live;
                }
                if (!live) {
                    continue;
                }
            }
            DeliverSide(e, true);
            DeliverSide(e, false);
        }
    }
    events.clear();
}

void ContactTracker::DeliverSide(const Event& e, bool fromLo) {
    const Handle<Collider> selfHandle = fromLo ? e.lo : e.hi;
    const Handle<Collider> otherHandle = fromLo ? e.hi : e.lo;
    Collider* self = selfHandle.Get();
    Collider* other = otherHandle.Get();
    if (self == nullptr || other == nullptr) {
        return;  // nothing left to name (a destroyed collider gets no exit, and its partner none either)
    }
    // The collider's own object, then its body's object when that is another one.
    Handle<Object> receivers[2] = {self->GetObject().GetHandle(), {}};
    // Without a parent the only body there can be is on the collider's own object.
    if (const Rigidbody* body = self->GetObject().Parent() != nullptr ? self->AttachedRigidbody() : nullptr;
        body != nullptr && &body->GetObject() != &self->GetObject()) {
        receivers[1] = body->GetObject().GetHandle();
    }

    // One report object and one list of receivers, reused: delivering allocates nothing once they have grown.
    Collision& collision = scratch;
    collision.collider = {};
    collision.rigidbody = {};
    collision.thisCollider = {};
    collision.contacts.clear();
    collision.relativeVelocity = {};
    if (!e.key.trigger) {
        collision.collider = otherHandle;
        if (const Rigidbody* otherBody = other->AttachedRigidbody()) {
            collision.rigidbody = otherBody->HandleAs<Rigidbody>();
        }
        collision.thisCollider = selfHandle;
        collision.contacts.assign(contacts.begin() + static_cast<std::ptrdiff_t>(e.firstContact),
                                  contacts.begin() + static_cast<std::ptrdiff_t>(e.firstContact + e.contactCount));
        if (!fromLo) {
            for (Collision::ContactPoint& c : collision.contacts) {
                c.normal = -c.normal;
            }
        }
        if (e.phase == Phase::Exit) {
            collision.relativeVelocity = LiveVelocity(*other) - LiveVelocity(*self);
        } else {
            collision.relativeVelocity = fromLo ? e.hiVelocity - e.loVelocity : e.loVelocity - e.hiVelocity;
        }
    }

    std::vector<Handle<Component>>& targets = receiverScratch;
    for (const Handle<Object>& receiver : receivers) {
        Object* object = receiver.Get();
        if (object == nullptr || !object->ActiveInHierarchy() || object->IsBeingDestroyed()) {
            continue;
        }
        targets.clear();
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            targets.emplace_back(&object->ComponentAt(i));
        }
        for (const Handle<Component>& target : targets) {
            Component* c = target.Get();
            Collider* otherNow = otherHandle.Get();
            if (otherNow == nullptr) {
                return;
            }
            if (c == nullptr) {
                continue;
            }
            switch (e.phase) {
                case Phase::Enter: e.key.trigger ? c->OnTriggerEnter(*otherNow) : c->OnCollisionEnter(collision); break;
                case Phase::Stay: e.key.trigger ? c->OnTriggerStay(*otherNow) : c->OnCollisionStay(collision); break;
                case Phase::Exit: e.key.trigger ? c->OnTriggerExit(*otherNow) : c->OnCollisionExit(collision); break;
            }
        }
    }
}

}  // namespace engine::detail
