/*
 * Keeps a local position, rotation and scale and builds the world matrix from them on demand,
 * reaching parents and children through the owning Object. The local setters end in MarkDirty,
 * which stamps the change and flags the subtree; LocalToWorld clears the flag when the matrix is
 * next read. World-space setters convert to the parent's space, then go through the local ones.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Object.h"

namespace engine {
namespace {

// Shared by all transforms and raised before each stamping, so a larger stamp means a later
// change.
std::uint64_t gChangeCounter = 0;

}  // namespace

Transform::Transform(Object& owner) : object(&owner), ownStamp(++gChangeCounter) {}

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
}

std::uint64_t Transform::ChangeCount() { return gChangeCounter; }

std::uint64_t Transform::ChangeStamp() const {
    std::uint64_t stamp = ownStamp;
    for (const Object* o = object->Parent(); o != nullptr; o = o->Parent()) {
        // An ancestor's change counts as this one's: own stamp 5 under a parent stamped 9 gives 9.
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
        // The recursion cleans the ancestors before this flag clears, which keeps the rule
        // InvalidateWorld's early return relies on.
        world = parent != nullptr ? parent->LocalToWorld() * local : local;
        dirty = false;
    }
    return world;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = Parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent != nullptr ? Quaternion::Inverse(parent->Rotation()) * q : q);
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    // Multiplied per axis, ignoring rotations in between: a parent's (2, 1, 1) and a local (3, 1,
    // 1) give (6, 1, 1).
    return parent != nullptr ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool inWorldSpace) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (inWorldSpace) {
        // On the left, q turns about the world's axes; on the right, below, about the transform's
        // own.
        SetRotation(q * Rotation());
    } else {
        SetLocalRotation(localRotation * q);
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - Position();
    // A target at this very position gives no direction, so the rotation stays as it was.
    if (dir.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(dir, worldUp));
    }
}

}  // namespace engine
