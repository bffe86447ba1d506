#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/math/Vector3.h"

// Rigid-body arithmetic the framework vehicle models share: the body's inverse inertia in world axes and the
// mass a push along a direction at a point meets.
namespace vehicles_detail {

/// I⁻¹ applied to a world vector, through the body's principal moments; zero moments count as immovable.
engine::Vector3 ApplyInverseInertia(const engine::Rigidbody& body, engine::Vector3 worldVector);

/// 1 / (1/m + (r × n) · I⁻¹ (r × n)) for r = point − centre of mass and n the unit direction; 0 for a body that
/// cannot be moved (kinematic or infinite mass).
float EffectiveMass(const engine::Rigidbody& body, engine::Vector3 worldPoint, engine::Vector3 direction);

/// Like Vector3::Angle in degrees, 0 when either vector is zero.
float AngleBetween(engine::Vector3 a, engine::Vector3 b);

}  // namespace vehicles_detail
