#pragma once

#include <algorithm>

#include "engine/math/Vector3.h"

// An axis-aligned box in world space: its centre and half-size (renderers' extents, for measuring texts and
// culling). A plain value; an empty box has zero extents.
namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size, never negative

    constexpr bool operator==(const Bounds&) const = default;

    [[nodiscard]] constexpr Vector3 Size() const { return extents * 2.0f; }
    [[nodiscard]] constexpr Vector3 Min() const { return center - extents; }
    [[nodiscard]] constexpr Vector3 Max() const { return center + extents; }
    [[nodiscard]] constexpr bool Contains(Vector3 p) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    static constexpr Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    /// The smallest box holding this one and the point.
    [[nodiscard]] Bounds Encapsulated(Vector3 p) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                          {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    [[nodiscard]] Bounds Encapsulated(const Bounds& o) const { return Encapsulated(o.Min()).Encapsulated(o.Max()); }
};

}  // namespace engine
