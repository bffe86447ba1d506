/*
 * Works out how strongly a body resists a push at a point. EffectiveMass combines the body's
 * inverse mass with the turning part from ApplyInverseInertia, while AngleBetween stands apart.
 */
#include "vehicles/framework/detail/BodyMath.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace vehicles_detail {

namespace {
// Zero means no turning about that axis, which also avoids dividing by zero.
float Inverse(float moment) { return moment > 0.0f && std::isfinite(moment) ? 1.0f / moment : 0.0f; }
}  // namespace

engine::Vector3 ApplyInverseInertia(const engine::Rigidbody& body, engine::Vector3 worldVector) {
    const engine::Vector3 moments = body.InertiaTensor();
    const engine::Quaternion rotation = body.Rotation();
    const engine::Vector3 local = engine::Quaternion::Inverse(rotation).Rotate(worldVector);
    return rotation.Rotate({local.x * Inverse(moments.x), local.y * Inverse(moments.y), local.z * Inverse(moments.z)});
}

float EffectiveMass(const engine::Rigidbody& body, engine::Vector3 worldPoint, engine::Vector3 direction) {
    const float inverseMass = body.IsKinematic() ? 0.0f : body.InverseMass();
    // Written as a negation so that NaN is caught too.
    if (!(inverseMass > 0.0f)) {
        return 0.0f;
    }
    const engine::Vector3 n = direction.Normalized();
    const engine::Vector3 arm = engine::Vector3::Cross(worldPoint - body.WorldCenterOfMass(), n);
    const float turning = engine::Vector3::Dot(arm, ApplyInverseInertia(body, arm));
    // An off-centre push also turns the body, so it meets less mass: 1000 kg with a turning term
    // of 0.001 gives 500 kg.
    return 1.0f / (inverseMass + std::max(turning, 0.0f));
}

float AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    const float m = a.Magnitude() * b.Magnitude();
    if (!(m > 1e-12f)) {
        return 0.0f;
    }
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float c = std::clamp(engine::Vector3::Dot(a, b) / m, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

}  // namespace vehicles_detail
