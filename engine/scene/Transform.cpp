/*
 * Keeps local poses, derives world poses from them on demand, and reports changes to attached
 * watchers. Each setter ends in MarkDirty, which takes a new stamp, drops the cached matrices from
 * here down and queues the watchers in the same subtree. Reading a world matrix rebuilds it from
 * the topmost dirty ancestor downwards. Two flags prune these walks: dirty stops the invalidation
 * early, and watchedBelow keeps reports out of branches without watchers.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/Object.h"

namespace engine {
namespace {

// Shared by the transforms of all worlds and incremented before use, so the first stamp is 1 and a
// follower that starts with 0 sees a change.
std::uint64_t gChangeCounter = 0;

}  // namespace

Transform::Transform(Object& owner) : object(&owner), ownStamp(++gChangeCounter) {}

Transform::~Transform() {
    // Detach unlinks the head of the chain, which moves watchers on to the next one and ends the
    // loop. It also takes the watcher off its change list, so no report outlives the transform.
    while (watchers != nullptr) {
        watchers->Detach();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Change reports

void TransformWatcher::Attach(Transform& watched, TransformChangeList& onto, void* owner) {
    // A watcher has one set of links, so it must leave its old chain and list before they are
    // overwritten.
    Detach();
    transform = &watched;
    list = &onto;
    user = owner;
    nextOnTransform = watched.watchers;
    watched.watchers = this;
    watched.MarkWatchedUp();
}

void TransformWatcher::Detach() {
    // Must run while list is still set, because unlinking the first entry writes to list->head.
    Withdraw();
    if (transform != nullptr) {
        for (TransformWatcher** link = &transform->watchers; *link != nullptr; link = &(*link)->nextOnTransform) {
            if (*link == this) {
                *link = nextOnTransform;
                break;
            }
        }
        // The transform's flag stays: the next walk through it finds out whether anything is left below.
    }
    transform = nullptr;
    list = nullptr;
    user = nullptr;
    nextOnTransform = nullptr;
}

void TransformWatcher::Queue() {
    // The flag keeps a watcher on the list once, however many changes arrive before the owner pops
    // it.
    if (queued || list == nullptr) {
        return;
    }
    queued = true;
    prev = nullptr;
    next = list->head;
    if (next != nullptr) {
        next->prev = this;
    }
    list->head = this;
}

void TransformWatcher::Withdraw() {
    if (!queued) {
        return;
    }
    if (prev != nullptr) {
        prev->next = next;
    } else {
        list->head = next;
    }
    if (next != nullptr) {
        next->prev = prev;
    }
    prev = nullptr;
    next = nullptr;
    queued = false;
}

TransformWatcher* TransformChangeList::Pop() {
    TransformWatcher* w = head;
    if (w != nullptr) {
        // Clearing queued here, before the owner handles the watcher, lets a change made during
        // that handling queue it again.
        w->Withdraw();
    }
    return w;
}

void TransformChangeList::Clear() {
    while (Pop() != nullptr) {
    }
}

void Transform::MarkWatchedUp() {
    // Ancestors of a flagged transform are flagged too, so the climb stops at the first that is.
    for (Transform* t = this; t != nullptr && !t->watchedBelow; t = t->Parent()) {
        t->watchedBelow = true;
    }
}

void Transform::Reparented() {
    // The subtree's own flags are still right after a move, but the new ancestors may be
    // unflagged, and their changes would then never reach the watchers below.
    if (watchedBelow) {
        if (Transform* parent = Parent()) {
            parent->MarkWatchedUp();
        }
    }
    MarkDirty();
}

void Transform::ReportChange() {
    for (TransformWatcher* w = watchers; w != nullptr; w = w->nextOnTransform) {
        w->Queue();
    }
    bool below = watchers != nullptr;
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        Transform& child = object->Child(i).GetTransform();
        if (child.watchedBelow) {
            child.ReportChange();
            below = below || child.watchedBelow;
        }
    }
    // Recomputed from what the walk found, so flags left behind by detached watchers or moved
    // children disappear with the next change.
    watchedBelow = below;
}

Transform* Transform::Parent() const { return object->Parent() != nullptr ? &object->Parent()->GetTransform() : nullptr; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    object->SetParent(parent != nullptr ? &parent->GetObject() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const { return object->ChildCount(); }

Transform& Transform::GetChild(std::size_t index) const { return object->Child(index).GetTransform(); }

Transform& Transform::Root() const { return object->Root().GetTransform(); }

Transform* Transform::Find(std::string_view path) const {
    Object* found = object->Find(path);
    return found != nullptr ? &found->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
    ownStamp = ++gChangeCounter;
    InvalidateWorld();
    // Not tied to dirty: a watcher popped since the last change must be queued again even if
    // nobody has read the world matrix in between.
    if (watchedBelow) {
        ReportChange();
    }
}

std::uint64_t Transform::ChangeCount() { return gChangeCounter; }

// Takes the maximum along the parent chain: an own stamp of 5 under a parent stamped 9 gives 9.
// Moving below older ancestors cannot bring back an old value, since Reparented takes a new stamp.
std::uint64_t Transform::ChangeStamp() const {
    std::uint64_t stamp = ownStamp;
    for (const Object* o = object->Parent(); o != nullptr; o = o->Parent()) {
        stamp = std::max(stamp, o->GetTransform().ownStamp);
    }
    return stamp;
}

void Transform::InvalidateWorld() {
    // A clean transform never has a dirty ancestor, so a dirty one already has dirty descendants.
    if (dirty) {
        return;
    }
    dirty = true;
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        object->Child(i).GetTransform().InvalidateWorld();
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorld() const {
    if (dirty) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
        const Transform* parent = Parent();
        // The parent is brought up to date first, which keeps the rule that a clean transform has
        // no dirty ancestor. InvalidateWorld relies on it for its early exit.
        world = parent != nullptr ? parent->LocalToWorld() * local : local;
        dirty = false;
    }
    return world;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(p) : p);
}

// Multiplies the rotations up to the root instead of reading them from the matrix, so scale cannot
// distort the result. It is not cached and costs one step per ancestor.
Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent != nullptr ? Quaternion::Inverse(parent->Rotation()) * q : q);
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent != nullptr ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
    // TransformDirection only rotates, so delta keeps its length in world units even under a
    // scaled parent.
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool inWorldSpace) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (inWorldSpace) {
        // Multiplying on the left turns about world axes, on the right about the object's own
        // axes.
        SetRotation(q * Rotation());
    } else {
        SetLocalRotation(localRotation * q);
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (dir.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(dir, worldUp));
    }
}

}  // namespace engine
