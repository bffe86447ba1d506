#include "engine/render/DrawInterpolation.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

DrawInterpolation::DrawInterpolation(World& w) : world(w) {}

void DrawInterpolation::Add(const Transform& transform) {
    if (transform.interpolationSlot >= 0) {
        ++entries[static_cast<std::size_t>(transform.interpolationSlot)].count;
        return;
    }
    Entry e;
    e.object = transform.GetObject().GetHandle();
    e.transform = &transform;
    e.count = 1;
    transform.interpolationSlot = static_cast<std::int32_t>(entries.size());
    entries.push_back(e);
}

void DrawInterpolation::KeepRoom() {
    // A few more for what lists itself without keeping room (a chase camera, the sky) and for destroyed
    // bodies' entries, which stay until the end of the next physics step.
    constexpr std::size_t kSpare = 8;
    const std::size_t wanted = ++roomKept + kSpare;
    if (entries.capacity() < wanted) {
        entries.reserve(std::max(wanted, 2 * entries.capacity()));
    }
}

void DrawInterpolation::ReleaseRoom() {
    if (roomKept > 0) {
        --roomKept;
    }
}

void DrawInterpolation::Remove(const Transform& transform) {
    const std::int32_t slot = transform.interpolationSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= entries.size() ||
        entries[static_cast<std::size_t>(slot)].transform != &transform) {
        return;
    }
    if (--entries[static_cast<std::size_t>(slot)].count <= 0) {
        RemoveAt(static_cast<std::size_t>(slot));
    }
}

bool DrawInterpolation::Contains(const Transform& transform) const {
    const std::int32_t slot = transform.interpolationSlot;
    return slot >= 0 && static_cast<std::size_t>(slot) < entries.size() &&
           entries[static_cast<std::size_t>(slot)].transform == &transform;
}

void DrawInterpolation::RemoveAt(std::size_t index) {
    // The entry's transform may be gone with its object: only a live one has its slot cleared.
    if (entries[index].object.Get() != nullptr) {
        entries[index].transform->interpolationSlot = -1;
    }
    if (index + 1 != entries.size()) {
        entries[index] = entries.back();
        if (entries[index].object.Get() != nullptr) {
            entries[index].transform->interpolationSlot = static_cast<std::int32_t>(index);
        }
    }
    entries.pop_back();
}

void DrawInterpolation::OnPhysicsStepEnd() {
    for (std::size_t i = entries.size(); i-- > 0;) {
        Entry& e = entries[i];
        if (e.object.Get() == nullptr) {
            RemoveAt(i);  // destroyed while listed (entries after i are all alive by now)
            continue;
        }
        e.previousPosition = e.position;
        e.previousRotation = e.rotation;
        e.position = e.transform->Position();
        e.rotation = e.transform->Rotation();
        e.stamp = e.transform->ChangeStamp();
        e.steps = std::min(e.steps + 1, 2);
    }
}

void DrawInterpolation::Prepare() {
    const Time& time = world.GetTime();
    const float step = time.FixedDeltaTime();
    if (step > 0.0f && time.TimeScale() > 0.0f) {
        alpha = std::clamp(static_cast<float>((time.ScaledTime() - time.FixedTime()) / step), 0.0f, 1.0f);
    } else {
        alpha = 1.0f;  // paused: the newest pose, held
    }
    corrections = 0;
    for (Entry& e : entries) {
        e.corrected = false;
        if (e.object.Get() == nullptr) {
            continue;
        }
        if (e.transform->ChangeStamp() != e.stamp) {
            e.steps = 0;  // moved outside the step: drawn where it is, and interpolated again two steps on
            continue;
        }
        if (e.steps < 2) {
            continue;
        }
        const Vector3 p = Vector3::LerpUnclamped(e.previousPosition, e.position, alpha);
        const Quaternion r = Quaternion::Slerp(e.previousRotation, e.rotation, alpha);
        // Drawn pose times the inverse of the pose it has: T(p) R(r) R(now)^-1 T(-now).
        e.correction = Matrix4x4::TRS(p, r * Quaternion::Inverse(e.rotation), Vector3::One()) *
                       Matrix4x4::Translate(-e.position);
        e.corrected = true;
        ++corrections;
    }
}

const Matrix4x4* DrawInterpolation::CorrectionFor(const Transform& transform) const {
    for (const Object* o = &transform.GetObject(); o != nullptr; o = o->Parent()) {
        const std::int32_t slot = o->GetTransform().interpolationSlot;
        if (slot >= 0 && static_cast<std::size_t>(slot) < entries.size()) {
            const Entry& e = entries[static_cast<std::size_t>(slot)];
            return e.corrected ? &e.correction : nullptr;  // the nearest listed one decides
        }
    }
    return nullptr;
}

}  // namespace engine
