/*
 * Grows, maps and compares axis-aligned boxes kept as a low and a high corner. Reset empties the
 * box, Encapsulate widens it component by component, and Transform uses the two to refit the box
 * around its mapped corners.
 */
#include "core/XOLBounds.h"

#include "core/XOLMatrix4x4.h"

#include <algorithm>

namespace XOL::Math {

namespace {

constexpr float kFloatMax = 3.4028235e38f;

XOLVector3 ComponentMin(XOLVector3 a, XOLVector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

XOLVector3 ComponentMax(XOLVector3 a, XOLVector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

void XOLBounds::Reset() {
    min = {kFloatMax, kFloatMax, kFloatMax};
    max = {-kFloatMax, -kFloatMax, -kFloatMax};
}

void XOLBounds::Encapsulate(const XOLBounds& box) {
    min = ComponentMin(min, box.min);
    max = ComponentMax(max, box.max);
}

void XOLBounds::Encapsulate(XOLVector3 point) {
    min = ComponentMin(min, point);
    max = ComponentMax(max, point);
}

std::array<XOLVector3, 8> XOLBounds::GetVertices() const {
    return {XOLVector3{min.x, min.y, min.z}, XOLVector3{max.x, min.y, min.z}, XOLVector3{max.x, max.y, min.z},
            XOLVector3{min.x, max.y, min.z}, XOLVector3{min.x, min.y, max.z}, XOLVector3{max.x, min.y, max.z},
            XOLVector3{max.x, max.y, max.z}, XOLVector3{min.x, max.y, max.z}};
}

void XOLBounds::Transform(const XOLMatrix4x4& matrix) {
    // The corners are copied before Reset overwrites min and max. All eight are needed, since a
    // rotation can bring any of them to the outside.
    const std::array<XOLVector3, 8> corners = GetVertices();
    Reset();
    for (const XOLVector3& corner : corners) {
        Encapsulate(matrix.MultiplyPoint3x4(corner));
    }
}

bool XOLBounds::Contains(const XOLBounds& other) const {
    // A box from 0 to 10 on each axis contains one from 1 to 10, but not one from 0 to 5.
    return XOLVector3::LessAll(min, other.min) && XOLVector3::GreaterEqualAll(max, other.max);
}

bool XOLBounds::Intersect(const XOLBounds& other) const {
    // A gap on one axis is enough to keep the boxes apart.
    return !XOLVector3::LessAny(max, other.min) && !XOLVector3::GreaterAny(min, other.max);
}

std::string XOLBounds::ToString() const { return "min: " + min.ToString() + ", max: " + max.ToString(); }

}  // namespace XOL::Math
