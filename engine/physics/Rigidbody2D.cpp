/*
 * Stores a 2D body's settings in plain fields and forwards them to its Box2D body while there is
 * one. Physics2D receives the component on enable and gives it up on disable, and the fields carry
 * the values whenever body is null. Mass takes a detour through massDirty instead of being
 * forwarded at once. Spin is in degrees here and in radians inside Box2D, so both angular velocity
 * accessors convert.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <numbers>
#include <string>

#include <box2d/box2d.h>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

}  // namespace

// Reads the spin through the getter, because the source's field can be out of date while Box2D is
// turning its body. The copy starts without a body or pending torque, and with its mass marked
// dirty.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType(other.bodyType),
      mass(other.mass),
      gravityScale(other.gravityScale),
      angularDrag(other.angularDrag),
      angularVelocity(other.AngularVelocity()) {}

void Rigidbody2D::OnEnable() { GetObject().GetWorld().Service<Physics2D>().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (Physics2D* physics = GetObject().GetWorld().FindService<Physics2D>()) {
        physics->Remove(*this);
    }
}

void Rigidbody2D::SetBodyType(BodyType value) {
    if (value == bodyType) {
        return;
    }
    bodyType = value;
    if (body != nullptr) {
        body->SetType(value == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody);
        massDirty = true;  // Box2D recomputed the mass from the fixtures' densities
    }
}

void Rigidbody2D::SetMass(float kilograms) {
    // Infinity is refused too, unlike in the 3D Rigidbody.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        Log::Warning("Rigidbody2D", "mass " + std::to_string(kilograms) + " on \"" + GetObject().Name() +
                                        "\" is not positive; kept " + std::to_string(mass));
        return;
    }
    mass = kilograms;
    // Only marks the mass as still to be applied; Box2D is not told here.
    massDirty = true;
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Rigidbody2D", "gravity scale on \"" + GetObject().Name() + "\" is not finite; ignored");
        return;
    }
    gravityScale = value;
    if (body != nullptr) {
        body->SetGravityScale(value);
    }
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        Log::Warning("Rigidbody2D", "angular drag on \"" + GetObject().Name() + "\" must be 0 or more; ignored");
        return;
    }
    angularDrag = value;
    if (body != nullptr) {
        body->SetAngularDamping(value);
    }
}

float Rigidbody2D::AngularVelocity() const {
    // A Box2D spin of π rad/s reads as 180.
    return body != nullptr ? body->GetAngularVelocity() / kDegToRad : angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::Warning("Rigidbody2D", "angular velocity on \"" + GetObject().Name() + "\" is not finite; ignored");
        return;
    }
    angularVelocity = degreesPerSecond;
    if (body != nullptr) {
        body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    }
}

void Rigidbody2D::AddTorque(float newtonMetres) {
    if (!std::isfinite(newtonMetres)) {
        Log::Warning("Rigidbody2D", "torque on \"" + GetObject().Name() + "\" is not finite; ignored");
        return;
    }
    if (body != nullptr) {
        // The flag wakes a sleeping body, for which Box2D would otherwise discard the torque.
        // Box2D itself ignores torque on kinematic bodies.
        body->ApplyTorque(newtonMetres, true);
    } else if (bodyType == BodyType::Dynamic) {
        // Calls add up until a body exists: 3 and then 4 leave 7. Kinematic bodies are filtered
        // here, as Box2D's own check is not reached.
        pendingTorque += newtonMetres;
    }
}

}  // namespace engine
