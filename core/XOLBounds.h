#pragma once

#include "core/XOLVector3.h"
#include "engine/math/Bounds.h"

#include <array>
#include <string>

// An axis-aligned box by its corners. Containment is strict on the low side and inclusive on the high side,
// so a box does not contain an identical box; boxes that only touch intersect.
namespace XOL::Math {

class XOLMatrix4x4;

class XOLBounds {
public:
    XOLVector3 min;
    XOLVector3 max;

    constexpr XOLBounds() = default;
    constexpr XOLBounds(XOLVector3 center, XOLVector3 size) : min(center - size / 2.0f), max(center + size / 2.0f) {}

    constexpr bool operator==(const XOLBounds&) const = default;

    /// From and to the platform's box (centre and extents).
    static constexpr XOLBounds FromEngine(const engine::Bounds& b) {
        return XOLBounds(XOLVector3::FromEngine(b.center), XOLVector3::FromEngine(b.extents) * 2.0f);
    }
    [[nodiscard]] constexpr engine::Bounds ToEngine() const { return {center().ToEngine(), (size() / 2.0f).ToEngine()}; }
    [[nodiscard]] constexpr XOLVector3 center() const { return (min + max) / 2.0f; }
    [[nodiscard]] constexpr XOLVector3 size() const { return max - min; }
    [[nodiscard]] constexpr XOLVector3 extents() const { return size() / 2.0f; }

    /// An inverted empty box, so that the first Encapsulate takes the point or box itself.
    void Reset();
    void Encapsulate(const XOLBounds& box);
    void Encapsulate(XOLVector3 point);
    void Encapsulate(float px, float py, float pz) { Encapsulate(XOLVector3{px, py, pz}); }

    /// The eight corners: the four of the min-z face counter-clockwise from min, then those of the max-z face.
    [[nodiscard]] std::array<XOLVector3, 8> GetVertices() const;
    /// Becomes the bounds of its eight corners mapped by the matrix.
    void Transform(const XOLMatrix4x4& matrix);

    [[nodiscard]] bool Contains(const XOLBounds& other) const;
    [[nodiscard]] bool Intersect(const XOLBounds& other) const;

    /// "min: (x, y, z), max: (x, y, z)".
    [[nodiscard]] std::string ToString() const;
};

}  // namespace XOL::Math
