/*
 * Builds, converts, blends and integrates rotations held as quaternions. The trigonometry works on
 * half angles, because a quaternion stores the sine and cosine of half the turn. Normalize guards
 * against a vanishing length, and angleAxis, Integrate and the near-equal branch of Slerp go
 * through it.
 */
#include "core/XOLQuaternion.h"

#include "core/detail/FloatText.h"
#include "core/detail/RotationFromAxes.h"

#include <algorithm>
#include <cmath>

namespace XOL::Math {

XOLQuaternion& XOLQuaternion::Normalize() {
    const float sqr = Dot(*this, *this);
    if (sqr < XOLMath::SqrEpsilon) {
        return *this = identity;
    }
    return *this = *this / std::sqrt(sqr);
}

XOLQuaternion XOLQuaternion::normalized() const {
    XOLQuaternion copy = *this;
    return copy.Normalize();
}

XOLQuaternion XOLQuaternion::AngleAxis(float angle, XOLVector3 axis) {
    const float half = angle * XOLMath::ToRadians * 0.5f;
    // The axis may have other than unit length; 90 degrees about up gives (0, 0.707, 0, 0.707).
    const XOLVector3 v = axis.normalized() * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

XOLAngleAxis XOLQuaternion::angleAxis() const {
    const XOLQuaternion q = normalized();
    const float cw = std::clamp(q.w, -1.0f, 1.0f);
    // This is the sine of the half angle, which also scales x, y and z, so dividing by it recovers
    // the unit axis. Near zero the axis is undefined.
    const float s = std::sqrt(std::max(0.0f, 1.0f - cw * cw));
    if (s < XOLMath::Epsilon) {
        return {0.0f, XOLVector3::right};
    }
    return {2.0f * std::acos(cw) * XOLMath::ToDegrees, XOLVector3{q.x, q.y, q.z} / s};
}

XOLQuaternion XOLQuaternion::LookRotation(XOLVector3 forward, XOLVector3 up) {
    if (forward.sqrMagnitude() < XOLMath::SqrEpsilon) {
        return identity;
    }
    const XOLVector3 f = forward.normalized();
    XOLVector3 r = XOLVector3::Cross(up, f);
    if (r.sqrMagnitude() < XOLMath::SqrEpsilon) {
        // Up along forward leaves the roll open; any side axis across forward will do.
        r = XOLVector3::Cross(std::fabs(f.y) < 0.9f ? XOLVector3::up : XOLVector3::right, f);
    }
    r.Normalize();
    // Both cross products keep the axes right-handed in this order: up (0, 1, 0) and f (0, 0, 1)
    // give r (1, 0, 0), and f x r gives up again.
    return detail::RotationFromAxes(r, XOLVector3::Cross(f, r), f);
}

XOLQuaternion XOLQuaternion::Slerp(XOLQuaternion q0, XOLQuaternion q1, float t) {
    float c = Dot(q0, q1);
    if (c < 0.0f) {
        // q and -q are the same rotation; flipping one end selects the shorter arc.
        q1 = -q1;
        c = -c;
    }
    if (c < 0.95f) {
        const float theta = std::acos(c);
        const float sinTheta = std::sin(theta);
        return q0 * (std::sin((1.0f - t) * theta) / sinTheta) + q1 * (std::sin(t * theta) / sinTheta);
    }
    // Nearly equal rotations: the linear blend is accurate and avoids dividing by a tiny sine.
    return (q0 + (q1 - q0) * t).normalized();
}

XOLQuaternion XOLQuaternion::Integrate(XOLQuaternion rotation, XOLVector3 angularVelocity, float dt) {
    const XOLQuaternion spin{angularVelocity.x, angularVelocity.y, angularVelocity.z, 0.0f};
    // The derivative of a rotation is half of spin * rotation, with spin on the left for world
    // axes. The step lengthens the quaternion slightly, so it is normalised again.
    return (rotation + (spin * rotation) * (0.5f * dt)).normalized();
}

std::string XOLQuaternion::ToString() const {
    return "(" + detail::FloatToText(x) + ", " + detail::FloatToText(y) + ", " + detail::FloatToText(z) + ", " +
           detail::FloatToText(w) + ")";
}

}  // namespace XOL::Math
