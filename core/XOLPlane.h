#pragma once

#include "core/XOLVector3.h"

#include <string>

// The plane of the points p with normal . p + distance = 0. The normal is kept as given (not normalised),
// so distances to points are true distances only for a unit normal.
namespace XOL::Math {

class XOLPlane {
public:
    XOLVector3 normal;
    float distance = 0.0f;

    constexpr XOLPlane() = default;
    constexpr XOLPlane(XOLVector3 normal, float distance) : normal(normal), distance(distance) {}
    constexpr XOLPlane(XOLVector3 normal, XOLVector3 point) { SetNormalAndPoint(normal, point); }
    constexpr XOLPlane(XOLVector3 p0, XOLVector3 p1, XOLVector3 p2) { Set3Points(p0, p1, p2); }

    constexpr bool operator==(const XOLPlane&) const = default;

    constexpr void SetNormalAndPoint(XOLVector3 n, XOLVector3 point) {
        normal = n;
        distance = -XOLVector3::Dot(n, point);
    }
    /// Normal (p1 - p0) x (p2 - p0), not normalised.
    constexpr void Set3Points(XOLVector3 p0, XOLVector3 p1, XOLVector3 p2) {
        normal = XOLVector3::Cross(p1 - p0, p2 - p0);
        distance = -XOLVector3::Dot(p0, normal);
    }

    [[nodiscard]] constexpr float GetDistanceToPoint(XOLVector3 p) const {
        return XOLVector3::Dot(normal, p) + distance;
    }
    [[nodiscard]] constexpr XOLVector3 ProjectPoint(XOLVector3 p) const { return p - normal * GetDistanceToPoint(p); }
    [[nodiscard]] constexpr XOLVector3 ReflectPoint(XOLVector3 p) const {
        return p - normal * (2.0f * GetDistanceToPoint(p));
    }
    [[nodiscard]] constexpr XOLVector3 ProjectVector(XOLVector3 v) const {
        return v - normal * XOLVector3::Dot(normal, v);
    }
    [[nodiscard]] constexpr XOLVector3 ReflectVector(XOLVector3 v) const {
        return v - normal * (2.0f * XOLVector3::Dot(normal, v));
    }

    /// Divides normal and distance by the normal's length; a (near) zero normal leaves the plane unchanged.
    void Normalize();

    /// "( x, y, z, distance)".
    [[nodiscard]] std::string ToString() const;
};

}  // namespace XOL::Math
