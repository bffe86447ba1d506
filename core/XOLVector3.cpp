/*
 * Holds the vector operations that need square roots, trigonometry, random numbers or text.
 * Directions are turned by building a quaternion from an angle and a perpendicular axis, then
 * applying it to the vector. SmoothDamp converts to the platform's vectors and back around the
 * shared XOLMath routine.
 */
#include "core/XOLVector3.h"

#include "core/XOLQuaternion.h"
#include "core/detail/FloatText.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace XOL::Math {

float XOLVector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

float XOLVector3::Normalize() {
    const float sqr = sqrMagnitude();
    if (sqr < XOLMath::SqrEpsilon) {
        return 0.0f;
    }
    const float length = std::sqrt(sqr);
    *this = *this / length;
    return length;
}

XOLVector3 XOLVector3::normalized() const {
    XOLVector3 copy = *this;
    copy.Normalize();
    return copy;
}

float XOLVector3::Angle(XOLVector3 a, XOLVector3 b) {
    // Rounding can push the dot of two unit vectors just past 1, where acos would give NaN.
    const float c = std::clamp(Dot(a.normalized(), b.normalized()), -1.0f, 1.0f);
    return std::acos(c) * XOLMath::ToDegrees;
}

XOLVector3 XOLVector3::Rotate(XOLVector3 from, XOLVector3 to, float t) {
    const XOLVector3 axis = Cross(from, to);
    // The cross product grows with both lengths and the sine of the angle; for unit vectors this
    // cut-off is about 1.8 degrees. Opposite inputs also land here, as they define no single
    // turning axis.
    if (axis.sqrMagnitude() <= 0.001f) {
        return to;
    }
    // Only the direction turns, so the result keeps the length of from, whereas the early return
    // has the length of to.
    return XOLQuaternion::AngleAxis(Angle(from, to) * t, axis) * from;
}

XOLVector3 XOLVector3::SmoothDamp(XOLVector3 current, XOLVector3 target, XOLVector3& currentVelocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
    engine::Vector3 velocity = currentVelocity.ToEngine();
    const engine::Vector3 out =
        XOLMath::SmoothDamp(current.ToEngine(), target.ToEngine(), velocity, smoothTime, maxSpeed, deltaTime);
    // The routine updates a local copy, so the velocity must be written back for the next step to
    // continue from it.
    currentVelocity = FromEngine(velocity);
    return FromEngine(out);
}

XOLVector3 XOLVector3::RandomDirection(XOLVector3 direction, float angle, engine::RandomStream& random) {
    const XOLVector3 d = direction.normalized();
    const XOLVector3 r = FromEngine(random.OnUnitSphere());
    // The cross product with d is perpendicular to d, so turning about it tilts d by exactly the
    // chosen angle. The generator is used twice per call, direction first, and swapping the calls
    // would change seeded results.
    XOLVector3 axis = Cross((d + r).normalized(), d);
    if (axis.sqrMagnitude() < XOLMath::SqrEpsilon) {
        // r fell on d's own line; any axis across d turns it just as well.
        axis = Cross(d, std::fabs(d.x) < 0.9f ? right : up);
    }
    return XOLQuaternion::AngleAxis(angle * random.Value(), axis) * d;
}

XOLVector3 XOLVector3::Parse(std::string_view text) {
    float parts[3] = {0.0f, 0.0f, 0.0f};
    std::string_view rest = text;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        if (!detail::TextToFloat(part, parts[i])) {
            engine::Log::Warning("XOLVector3", "cannot read a vector from \"" + std::string(text) + "\"");
            return zero;
        }
        // Without another comma the remaining parts keep 0: "1, 2" gives (1, 2, 0). An empty part,
        // as in "1,,3", fails above, and text after a third comma is ignored.
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return {parts[0], parts[1], parts[2]};
}

std::string XOLVector3::ToString() const {
    return "(" + detail::FloatToText(x) + ", " + detail::FloatToText(y) + ", " + detail::FloatToText(z) + ")";
}

}  // namespace XOL::Math
