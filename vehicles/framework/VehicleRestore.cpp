#include "vehicles/framework/VehicleRestore.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicles/framework/detail/BodyMath.h"

using engine::Vector3;

void VehicleRestore::FixedUpdate() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const Vector3 up = GetTransform().Up();
    const float angle = vehicles_detail::AngleBetween(up, Vector3::Up());
    if (!(angle > maxAngle)) {
        return;
    }
    Vector3 axis = Vector3::Cross(up, Vector3::Up()).Normalized();
    if (axis.SqrMagnitude() == 0.0f) {
        axis = GetTransform().Forward();  // on its roof every axis leans alike: roll it over sideways
    }
    body->AddTorque(axis * ((angle - maxAngle) * restoreStrength));
    // A damping outside 0..1 would raise a negative number to a fractional power.
    const float keep = std::pow(1.0f - std::clamp(restoreDamping, 0.0f, 1.0f), dt);
    body->AddTorque(axis * (-Vector3::Dot(body->AngularVelocity(), axis) * keep),
                    engine::Rigidbody::ForceMode::VelocityChange);
}
