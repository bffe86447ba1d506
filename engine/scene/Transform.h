#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// The pose of a scene object: local position, rotation and scale relative to its parent, with the world
// values derived on demand and cached until the object or an ancestor moves. The hierarchy itself (parent,
// ordered children) lives on the object; these are conveniences over it. ChangeStamp tells followers
// whether the world pose may have moved since they last looked.
namespace engine {

namespace detail {
class HierarchyCopy;
}  // namespace detail

class Object;
class Transform;
class TransformChangeList;

// A change report: a watcher attached to a transform puts itself, once, on its list whenever the
// transform's world pose may have changed (its own pose or parent changed, or an ancestor's), and stays
// there until the list's owner takes it off. The owner then looks only at what moved instead of at
// everything it keeps. Cost: O(1) per watcher reached; nothing is allocated. A watcher must be detached
// (or destroyed) before its list goes; a transform detaches its watchers when it goes. Copies of a watcher
// start detached (a record that holds one stays copyable).
class TransformWatcher {
public:
    TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) {}
    TransformWatcher& operator=(const TransformWatcher&) {
        Detach();
        return *this;
    }
    ~TransformWatcher() { Detach(); }

    /// Starts watching (after leaving what it watched before); it starts unqueued.
    void Attach(Transform& transform, TransformChangeList& list, void* user);
    void Detach();
    /// Off its list, without a report: what the owner took in by itself.
    void Withdraw();
    [[nodiscard]] Transform* Watched() const { return transform; }
    [[nodiscard]] bool Queued() const { return queued; }
    [[nodiscard]] void* User() const { return user; }

private:
    friend class Transform;
    friend class TransformChangeList;
    void Queue();

    Transform* transform = nullptr;
    TransformChangeList* list = nullptr;
    void* user = nullptr;
    TransformWatcher* nextOnTransform = nullptr;
    TransformWatcher* prev = nullptr;  // on the list, while queued
    TransformWatcher* next = nullptr;
    bool queued = false;
};

// The reported watchers, most recent first.
class TransformChangeList {
public:
    TransformChangeList() = default;
    TransformChangeList(const TransformChangeList&) = delete;
    TransformChangeList& operator=(const TransformChangeList&) = delete;
    ~TransformChangeList() { Clear(); }

    [[nodiscard]] bool Empty() const { return head == nullptr; }
    /// Takes one reported watcher off the list; null when none is left.
    TransformWatcher* Pop();
    void Clear();

private:
    friend class TransformWatcher;
    TransformWatcher* head = nullptr;
};

class Transform {
public:
    explicit Transform(Object& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    [[nodiscard]] Object& GetObject() const { return *object; }
    [[nodiscard]] Transform* Parent() const;
    /// worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t ChildCount() const;
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    [[nodiscard]] Transform& Root() const;
    /// A descendant by relative path ("CurrencyBar/CoinsItem"), inactive ones included; null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;

    // Local pose.
    [[nodiscard]] Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q);
    [[nodiscard]] Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s);
    [[nodiscard]] Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World pose.
    [[nodiscard]] Vector3 Position() const { return LocalToWorld().GetPosition(); }
    void SetPosition(Vector3 p);
    [[nodiscard]] Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    [[nodiscard]] Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// World scale, ignoring any skew from rotated non-uniform parents.
    [[nodiscard]] Vector3 LossyScale() const;
    [[nodiscard]] const Matrix4x4& LocalToWorld() const;
    [[nodiscard]] Matrix4x4 WorldToLocal() const { return LocalToWorld().Inverse(); }

    [[nodiscard]] Vector3 Forward() const { return Rotation().Rotate(Vector3::Forward()); }
    [[nodiscard]] Vector3 Right() const { return Rotation().Rotate(Vector3::Right()); }
    [[nodiscard]] Vector3 Up() const { return Rotation().Rotate(Vector3::Up()); }

    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint3x4(p); }
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint3x4(p); }
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return Rotation().Rotate(d); }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(Rotation()).Rotate(d);
    }

    /// Moves in world space, or in local axes when relativeToSelf.
    void Translate(Vector3 delta, bool relativeToSelf = false);
    /// Rotates by Euler degrees about local axes, or world axes when inWorldSpace.
    void Rotate(Vector3 eulerDegrees, bool inWorldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

    // Change tracking. Every change of the local pose, of an ancestor's or of the parent takes a fresh
    // number from one engine-wide counter; the stamp is the newest of this transform's and its ancestors'.
    // Keep the stamp you last saw and compare: a different one means the world pose may have changed
    // (writing the same value counts as a change). Cost: one step per ancestor. New transforms start changed.
    [[nodiscard]] std::uint64_t ChangeStamp() const;
    [[nodiscard]] bool HasChangedSince(std::uint64_t stamp) const { return ChangeStamp() != stamp; }
    /// The engine-wide counter itself: while it stands still, no transform anywhere changed.
    [[nodiscard]] static std::uint64_t ChangeCount();

private:
    friend class Object;
    friend class World;
    friend class detail::HierarchyCopy;  // a copy takes the original's local pose as it is
    friend class DrawInterpolation;
    friend class TransformWatcher;
    void MarkDirty();
    void InvalidateWorld();
    /// After the object moved to another parent: the new ancestors learn of the watchers below it.
    void Reparented();
    void MarkWatchedUp();
    void ReportChange();

    Object* object;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale = Vector3::One();
    mutable Matrix4x4 world = Matrix4x4::Identity();
    std::uint64_t ownStamp = 0;  // when this transform itself last changed
    mutable std::int32_t interpolationSlot = -1;  // its entry in the world's DrawInterpolation, if any
    TransformWatcher* watchers = nullptr;  // attached here, chained through nextOnTransform
    mutable bool dirty = true;
    // This transform or one below it may have watchers (never false when one has): a change walks down only
    // into such children, and a walk that finds none below clears it.
    bool watchedBelow = false;
};

}  // namespace engine
