/*
 * Keeps one object's place in the tree, its effective active state and its components, and
 * delivers messages by name. Ownership runs through the child lists and the scene roots, so a move
 * hands the owning pointer from one list to another. Each change of parent or own flag ends in a
 * walk that refreshes activeInHierarchy downwards. That walk and message delivery both run foreign
 * code, so they first collect handles and resolve each again just before use. Nested deliveries
 * share one stack of receiver buffers, indexed by depth.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/detail/ScratchBuffers.h"
#include "engine/detail/SceneGraph.h"

namespace engine {

std::uint32_t detail::SlotOf(const Object* target) { return target->slot; }

// transform is built before name, tag and slot are initialised, so its constructor must not read
// them through the reference it gets.
Object::Object(World& w, std::string objectName) : world(&w), transform(*this), name(std::move(objectName)) {
    slot = detail::HandleTable::Instance().Acquire(this, detail::HandleTable::Kind::Object);
}

Object::~Object() {
    // Components first: their destructors may still look at the object.
    components.clear();
    // Cleared by hand while transform and name still exist; as members declared later, they would
    // otherwise be destroyed before the children.
    children.clear();
    detail::HandleTable::Instance().Release(slot);
}

// Only the root's scene pointer is read, and it must be set: it is dereferenced unchecked.
Scene& Object::GetScene() const {
    const Object* o = this;
    while (o->parent != nullptr) {
        o = o->parent;
    }
    return *o->scene;
}

// Under an inactive parent only the own flag changes: the effective state stays false and no hooks
// run until the parent becomes active.
void Object::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    activeSelf = value;
    UpdateActiveInHierarchy(parent == nullptr || parent->activeInHierarchy);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = activeSelf && parentActive;
    if (now == activeInHierarchy) {
        return;  // the children's state does not change either
    }
    // Stored before the world is told, so a hook that asks, or toggles the object again, starts
    // from the new state.
    activeInHierarchy = now;
    const Handle<Object> self(this);
    world->OnActiveChanged(*this, now);
    // Hooks of the children may reparent or destroy their siblings, so the children are taken first.
    static detail::ScratchBuffers<Handle<Object>> buffers;
    const detail::ScratchBuffers<Handle<Object>>::Lease snapshot(buffers);
    for (const auto& c : children) {
        snapshot->emplace_back(c.get());
    }
    for (const auto& h : *snapshot) {
        Object* child = h.Get();
        // Parent and child are resolved anew for each step, and the parent's current flag is
        // passed instead of now: a hook may have switched this object back meanwhile.
        Object* me = self.Get();
        if (child != nullptr && me != nullptr && child->parent == me) {
            child->UpdateActiveInHierarchy(me->activeInHierarchy);
        }
    }
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent) {
        return;
    }
    // The walk starts at newParent itself, so making an object its own parent is refused too. A
    // cycle would keep GetScene and Root from ending.
    for (const Object* p = newParent; p != nullptr; p = p->parent) {
        if (p == this) {
            Log::Error("Object", "cannot make \"" + name + "\" a child of its own descendant");
            return;
        }
    }
    // World pose and home scene are read before detaching, because both are derived through the
    // old parent chain. An object that becomes a root stays in the scene of its former root.
    const Vector3 worldPos = transform.Position();
    const Quaternion worldRot = transform.Rotation();
    const Vector3 worldScale = transform.LossyScale();
    Scene& home = GetScene();

    // From here until the push_back below, me is the sole owner of this object.
    std::unique_ptr<Object> me = world->graph->Detach(*this);
    if (newParent != nullptr) {
        parent = newParent;
        newParent->children.push_back(std::move(me));
    } else {
        scene = &home;
        home.roots.push_back(std::move(me));
    }
    if (worldPositionStays) {
        if (newParent != nullptr) {
            const Transform& pt = newParent->transform;
            transform.localPosition = pt.InverseTransformPoint(worldPos);
            transform.localRotation = Quaternion::Inverse(pt.Rotation()) * worldRot;
            const Vector3 ps = pt.LossyScale();
            // Per axis, a world scale of 6 under a parent scale of 2 gives a local 3; under a
            // parent scale of 0 no quotient exists and 6 is kept.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            transform.localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            transform.localPosition = worldPos;
            transform.localRotation = worldRot;
            transform.localScale = worldScale;
        }
    }
    transform.Reparented();
    // Left to the end because it can run hooks, which then see the finished move.
    UpdateActiveInHierarchy(parent == nullptr || parent->activeInHierarchy);
}

Object& Object::Root() {
    Object* o = this;
    while (o->parent != nullptr) {
        o = o->parent;
    }
    return *o;
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent != nullptr ? parent->children : GetScene().roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return i;
        }
    }
    return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
    auto& list = parent != nullptr ? parent->children : GetScene().roots;
    const std::size_t from = SiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap. Index 9 in a list of four
    // becomes 3.
    index = std::min(index, list.size() - 1);
    if (from == index) {
        return;
    }
    auto moving = std::move(list[from]);
    // The index means the final position: moving A to 2 in A B C D leaves B C D after the erase,
    // then gives B C A D.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
}

// Empty parts are skipped, so "a//b/" equals "a/b" and an empty path yields this object. Among
// children of equal name the first is followed, with no return to the others if the rest of the
// path fails there.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const auto cut = path.find('/');
        const std::string_view part = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        if (part.empty()) {
            continue;
        }
        const Object* next = nullptr;
        for (const auto& c : current->children) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Object*>(current);
}

// Owner, type and slot are all set before the world hears of the component, so it can already be
// reached by handle.
Component& Object::Attach(std::unique_ptr<Component> component, const ComponentType& type,
                          std::optional<std::uint32_t> reservedSlot) {
    Component& c = *component;
    c.owner = this;
    c.type = &type;
    detail::HandleTable& table = detail::HandleTable::Instance();
    if (reservedSlot) {
        c.slot = *reservedSlot;
        table.Fill(c.slot, &c);
    } else {
        c.slot = table.Acquire(&c, detail::HandleTable::Kind::Component);
    }
    components.push_back(std::move(component));
    world->OnComponentAttached(c);
    return c;
}

bool Object::SendMessage(std::string_view method, SendOptions options) {
    return Deliver(method, MessageArg{}, options, false);
}

bool Object::BroadcastMessage(std::string_view method, SendOptions options) {
    return Deliver(method, MessageArg{}, options, true);
}

namespace {

struct Receiver {
    Handle<Component> target;
    const MessageEntry* entry;
};

// Receivers are gathered before any is called, so handlers may add, move or destroy objects. Buffers are
// reused per nesting depth, which keeps a steady loop free of allocations.
struct ReceiverBuffers {
    // byDepth[d] holds the receivers of the delivery running at nesting level d; depth counts the
    // deliveries in progress.
    std::vector<std::vector<Receiver>> byDepth;
    std::size_t depth = 0;
};

ReceiverBuffers& Buffers() {
    // Made on the first message (while the game loads) for the nesting a frame reaches: a message sent
    // from a handler of a message sent from a handler, and so on, a few deep.
    constexpr std::size_t kDepthsMade = 8;
    constexpr std::size_t kReceiversMade = 256;  // a broadcast down a car or a screen reaches this many
    static ReceiverBuffers buffers = [] {
        ReceiverBuffers made;
        made.byDepth.resize(kDepthsMade);
        for (auto& receivers : made.byDepth) {
            receivers.reserve(kReceiversMade);
        }
        return made;
    }();
    return buffers;
}

// An inactive object ends the descent, so nothing below it is gathered. A receiver deactivated
// after gathering is still called.
void Gather(const Object& o, std::string_view method, std::uint64_t hash, bool broadcast, std::vector<Receiver>& out) {
    if (!o.ActiveInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        Component& c = o.ComponentAt(i);
        if (const MessageEntry* e = c.Type().messages->Find(method, hash)) {
            out.push_back({c.GetHandle(), e});
        }
    }
    if (broadcast) {
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            Gather(o.Child(i), method, hash, true, out);
        }
    }
}

}  // namespace

bool Object::Deliver(std::string_view method, const MessageArg& arg, SendOptions options, bool broadcast) {
    ReceiverBuffers& buffers = Buffers();
    if (buffers.byDepth.size() <= buffers.depth) {
        buffers.byDepth.emplace_back().reserve(256);  // deeper than the depths made first
    }
    std::vector<Receiver>& receivers = buffers.byDepth[buffers.depth];
    receivers.clear();
    Gather(*this, method, detail::HashName(method), broadcast, receivers);
    // Raised before the first call so that a handler's own message fills the next buffer and not
    // the one being walked.
    ++buffers.depth;

    std::size_t called = 0;
    // receivers may not be referenced across calls: a nested delivery can grow byDepth.
    const std::size_t count = receivers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied out, since growing byDepth during the call would invalidate a reference into it.
        const Receiver r = buffers.byDepth[buffers.depth - 1][i];
        Component* c = r.target.Get();
        if (c == nullptr) {
            continue;  // destroyed by an earlier receiver
        }
        switch (r.entry->call(*c, arg)) {
            case CallResult::Called:
                ++called;
                break;
            case CallResult::WrongArgument:
                Log::Error("Messages", "Failed to call function " + std::string(method) + " of class " +
                                           std::string(c->Type().name) + ": it takes " +
                                           std::string(r.entry->parameterType) + ", the message carries " +
                                           std::string(arg.TypeName()));
                break;
            case CallResult::MissingArgument:
                Log::Error("Messages", "Failed to call function " + std::string(method) + " of class " +
                                           std::string(c->Type().name) + ": it takes " +
                                           std::string(r.entry->parameterType) + " and the message carries nothing");
                break;
        }
    }
    --buffers.depth;
    // Tests the receivers found, not those called: if the only one rejects the argument, that
    // error is logged above, this one is not, and the result is false.
    if (count == 0 && options == SendOptions::RequireReceiver) {
        Log::Error("Messages", "SendMessage " + std::string(method) + " has no receiver!");
    }
    return called > 0;
}

}  // namespace engine
