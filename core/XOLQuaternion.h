#pragma once

#include "core/XOLAngleAxis.h"
#include "core/XOLVector3.h"

#include "engine/math/Quaternion.h"

#include <string>

// The framework's rotation quaternion (x, y, z, w), copied float by float to and from the platform's.
// The product q0 * q1 applies q1 first, as the platform's does; angles are degrees.
namespace XOL::Math {

class XOLQuaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static const XOLQuaternion identity;

    constexpr XOLQuaternion() = default;
    constexpr XOLQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr XOLQuaternion FromEngine(engine::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
    [[nodiscard]] constexpr engine::Quaternion ToEngine() const { return {x, y, z, w}; }

    constexpr void Set(float nx, float ny, float nz, float nw) {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
    }

    // Arithmetic on the four components.
    constexpr XOLQuaternion operator+(XOLQuaternion o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr XOLQuaternion operator-(XOLQuaternion o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr XOLQuaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr XOLQuaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr XOLQuaternion operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const XOLQuaternion&) const = default;

    constexpr XOLQuaternion& Negate() { return *this = -*this; }
    constexpr XOLQuaternion& ScaleBy(float s) { return *this = *this * s; }
    constexpr XOLQuaternion& IncrementBy(XOLQuaternion q) { return *this = *this + q; }
    constexpr XOLQuaternion& DecrementBy(XOLQuaternion q) { return *this = *this - q; }

    /// Hamilton product: the rotation that applies q1 first, then this.
    constexpr XOLQuaternion operator*(XOLQuaternion q1) const {
        return {w * q1.x + x * q1.w + y * q1.z - z * q1.y, w * q1.y - x * q1.z + y * q1.w + z * q1.x,
                w * q1.z + x * q1.y - y * q1.x + z * q1.w, w * q1.w - x * q1.x - y * q1.y - z * q1.z};
    }
    /// Rotates v.
    constexpr XOLVector3 operator*(XOLVector3 v) const { return Rotate(v); }
    [[nodiscard]] constexpr XOLVector3 Rotate(XOLVector3 v) const {
        const XOLVector3 u{x, y, z};
        const XOLVector3 t = XOLVector3::Cross(u, v) * 2.0f;
        return v + t * w + XOLVector3::Cross(u, t);
    }

    static constexpr float Dot(XOLQuaternion a, XOLQuaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Inverse and length. The inverse is the conjugate, which is the inverse of a unit quaternion only.
    [[nodiscard]] constexpr XOLQuaternion inverse() const { return {-x, -y, -z, w}; }
    constexpr XOLQuaternion& Invert() { return *this = inverse(); }
    /// A quaternion shorter than sqrt(SqrEpsilon) becomes the identity.
    XOLQuaternion& Normalize();
    [[nodiscard]] XOLQuaternion normalized() const;

    // Construction from angles and directions.
    static XOLQuaternion AngleAxis(float angle, XOLVector3 axis);
    static XOLQuaternion AngleAxis(const XOLAngleAxis& angleAxis) { return AngleAxis(angleAxis.angle, angleAxis.axis); }
    void SetAngleAxis(float angle, XOLVector3 axis) { *this = AngleAxis(angle, axis); }
    void SetAngleAxis(const XOLAngleAxis& value) { *this = AngleAxis(value); }
    /// The rotation as an angle in degrees [0, 360] about a unit axis; the identity reads as 0 about right.
    [[nodiscard]] XOLAngleAxis angleAxis() const;
    /// Turns forward onto the normalised forward and up into the plane of forward and up; identity for a
    /// zero forward.
    static XOLQuaternion LookRotation(XOLVector3 forward, XOLVector3 up = XOLVector3::up);

    /// Spherical interpolation on the shorter arc; t is not clamped.
    static XOLQuaternion Slerp(XOLQuaternion q0, XOLQuaternion q1, float t);
    /// One explicit integration step of an angular velocity (radians per second, world axes).
    static XOLQuaternion Integrate(XOLQuaternion rotation, XOLVector3 angularVelocity, float dt);

    /// "(x, y, z, w)".
    [[nodiscard]] std::string ToString() const;
};

constexpr XOLQuaternion operator*(float s, XOLQuaternion q) { return q * s; }

inline constexpr XOLQuaternion XOLQuaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace XOL::Math
