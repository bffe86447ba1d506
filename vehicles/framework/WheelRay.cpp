/*
 * Turns ray hits under the body into spring, damper and bump stop forces. Cast stores the ground
 * found by each ray in its state entry, and Forces reads that entry and writes back compression,
 * contact and force. AccumForces runs both, while AccumForcesNoRays runs only the second and so
 * depends on an earlier cast. UpdateWheelGraphics and the getters read the same state, so they
 * show the result of the last force pass.
 */
#include "vehicles/framework/WheelRay.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "vehicles/framework/detail/BodyMath.h"

using engine::Vector3;

// The ray state is not copied; it stays empty until Awake or the first force pass sizes it.
WheelRay::WheelRay(const WheelRay& other)
    : Component(other),
      radius(other.radius),
      positions(other.positions),
      nodes(other.nodes),
      bounce(other.bounce),
      rebound(other.rebound),
      restitution(other.restitution),
      penalty(other.penalty),
      maxOvertravel(other.maxOvertravel),
      springCoeff(other.springCoeff),
      travelMin(other.travelMin),
      travelMax(other.travelMax),
      restingPos(other.restingPos),
      layerMask(other.layerMask) {}

void WheelRay::Awake() { ResetWheels(); }

// Assigning, unlike resizing, also overwrites existing entries, so spin and contact start from
// zero.
void WheelRay::ResetWheels() { state.assign(positions.size(), RayState{}); }

void WheelRay::EnsureState() {
    // Only the count is compared. Moving a position without adding or removing one keeps that
    // ray's state.
    if (state.size() != positions.size()) {
        state.resize(positions.size());  // positions changed since the last reset: new rays start in the air
    }
}

engine::Rigidbody* WheelRay::Body() const { return GetObject().GetComponentInParent<engine::Rigidbody>(); }

// Both outputs are overwritten, not added to, and are zero when there is no body. A caller summing
// several components has to add them up itself.
void WheelRay::AccumForces(float dt, Vector3& force, Vector3& torque) {
    force = {};
    torque = {};
    engine::Rigidbody* body = Body();
    if (body == nullptr) {
        return;
    }
    EnsureState();
    Cast(*body);
    Forces(*body, dt, force, torque);
}

// Ground distances stay as last cast, but the body's velocity is read afresh, so damping can
// differ between two calls. A ray that has never been cast has no collider and gives no force.
void WheelRay::AccumForcesNoRays(float dt, Vector3& force, Vector3& torque) {
    force = {};
    torque = {};
    engine::Rigidbody* body = Body();
    if (body == nullptr) {
        return;
    }
    EnsureState();
    Forces(*body, dt, force, torque);
}

void WheelRay::Cast(engine::Rigidbody& body) {
    const engine::Transform& t = GetTransform();
    const Vector3 up = t.Up();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        RayState& s = state[i];
        // Starting above the ray position lets the ray find ground that has come up past it. A hit
        // at 1.4 m is stored as a ground distance of 0.4 m, and one at 0.7 m as -0.3 m.
        const Vector3 origin = t.TransformPoint(positions[i]) + up * RayOffset;
        const engine::RaycastHit* nearest = nullptr;
        const auto hits = engine::Physics::RaycastAll(origin, -up, RayLenght, layerMask);
        for (const engine::RaycastHit& hit : hits) {  // nearest first
            if (hit.GetRigidbody() == &body) {
                continue;  // the vehicle's own colliders
            }
            // The slope is measured against world up, so a leaning vehicle does not change what
            // counts as ground. The search goes on past a rejected hit to whatever lies beyond it.
            if (vehicles_detail::AngleBetween(hit.normal, Vector3::Up()) > MaxNormalAngle) {
                continue;  // a wall, not ground
            }
            nearest = &hit;
            break;
        }
        if (nearest != nullptr) {
            s.hit = *nearest;
            s.groundDistance = nearest->distance - RayOffset;
            s.groundPosition = nearest->point;
            s.groundNormal = nearest->normal;
        } else {
            // The empty hit is what tells Forces that this ray found nothing. The distance and
            // position agree with each other: 10 m below the origin is 9 m below the ray position.
            s.hit = {};
            s.groundDistance = RayLenght - RayOffset;
            s.groundPosition = origin - up * RayLenght;
            s.groundNormal = Vector3::Up();
        }
    }
}

void WheelRay::Forces(engine::Rigidbody& body, float dt, Vector3& force, Vector3& torque) {
    const engine::Transform& t = GetTransform();
    const Vector3 up = t.Up();
    const Vector3 centre = body.WorldCenterOfMass();
    const float reach = restingPos + radius;  // ray position to ground while the spring is relaxed
    // Ordering the limits keeps the clamp below valid even if the two settings are swapped.
    const float lo = std::min(travelMin, travelMax);
    const float hi = std::max(travelMin, travelMax);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        RayState& s = state[i];
        s.prevDisplacement = s.displacement;
        // With the default settings reach is 0.2 + 0.35 = 0.55 m, so ground at 0.45 m compresses
        // the spring by 0.1 m and gives 500 N.
        const float compression = reach - s.groundDistance;
        s.onGround = s.hit.GetCollider() != nullptr && compression >= lo;
        if (!s.onGround) {
            // In the air the wheel hangs at its lowest travel, and the old forces are cleared so
            // the getters do not report them.
            s.displacement = lo;
            s.overTravel = 0.0f;
            s.velocity = 0.0f;
            s.lastForce = {};
            s.lastTorque = {};
            continue;
        }
        s.displacement = std::clamp(compression, lo, hi);
        // Compression past the upper limit is kept apart for the bump stop: 0.25 m against a limit
        // of 0.2 m gives a displacement of 0.2 and an overtravel of 0.05.
        s.overTravel = std::max(compression - hi, 0.0f);
        // Must follow the displacement update, since GetWorldPosition reads it from the state.
        const Vector3 at = GetWorldPosition(i);
        // The wheel's speed into its spring, taken from the body rather than from the last step's displacement,
        // so that the first step on the ground already damps.
        s.velocity = -Vector3::Dot(body.GetPointVelocity(at), up);
        float f = springCoeff * s.displacement;
        float damping = s.velocity * (s.velocity > 0.0f ? bounce : rebound);
        const float mass = vehicles_detail::EffectiveMass(body, at, up);
        if (dt > 0.0f && mass > 0.0f) {
            // A damper stiffer than the step can follow would throw the body back: it may at most stop the
            // wheel's point within one step.
            const float stop = mass * std::fabs(s.velocity) / dt;
            // For an effective mass of 20 kg closing at 1 m/s with a 0.02 s step, the limit is
            // 1000 N, so a damper asking for 1500 N is cut to that.
            damping = std::clamp(damping, -stop, stop);
            if (s.overTravel > maxOvertravel && s.velocity > 0.0f) {
                // Mass times speed over the step is the force that cancels the closing speed in
                // one step. A restitution of 0.5 makes it 1.5 times that; a negative one clamps to
                // 0 and leaves it at 1.
                f += mass * s.velocity / dt * (1.0f + std::clamp(restitution, 0.0f, 1.0f));
            }
        }
        if (s.overTravel > maxOvertravel) {
            // Applies whichever way the wheel is moving, unlike the term above. An overtravel of
            // 0.05 m with a 0.01 m allowance is charged for 0.04 m.
            f += penalty * (s.overTravel - maxOvertravel);
        }
        f = std::max(f + damping, 0.0f);  // a suspension pushes, never pulls
        s.lastForce = up * f;
        s.lastTorque = Vector3::Cross(at - centre, s.lastForce);
        force += s.lastForce;
        torque += s.lastTorque;
    }
}

void WheelRay::UpdateWheelGraphics(float dt) {
    engine::Rigidbody* body = Body();
    const engine::Transform& t = GetTransform();
    // The lists can differ in length, and the state may not have been sized yet, so the shortest
    // one sets the end.
    for (std::size_t i = 0; i < positions.size() && i < nodes.size() && i < state.size(); ++i) {
        engine::Object* node = nodes[i].Get();
        if (node == nullptr) {
            continue;
        }
        RayState& s = state[i];
        const Vector3 at = GetWorldPosition(i);
        if (s.onGround && body != nullptr && radius > 0.0f) {
            const float rolled = Vector3::Dot(body->GetPointVelocity(at), t.Forward()) * dt;
            // Distance over radius is an angle in radians, turned into degrees: rolling 0.35 m on
            // a 0.35 m wheel adds about 57.3. Reversing counts down, and in the air the angle
            // holds still.
            s.spin = std::fmod(s.spin + rolled / radius * 57.29578f, 360.0f);
        }
        node->GetTransform().SetPosition(at);
        node->GetTransform().SetRotation(t.Rotation() * engine::Quaternion::Euler(s.spin, 0.0f, 0.0f));
    }
}

Vector3 WheelRay::GetWorldPosition(std::size_t i) const {
    if (i >= positions.size()) {
        return GetTransform().Position();
    }
    const engine::Transform& t = GetTransform();
    const float displacement = i < state.size() ? state[i].displacement : travelMin;
    // The spring lifts the wheel from its resting drop: 0.2 m at rest with 0.05 m of compression
    // puts the centre 0.15 m below the ray position.
    return t.TransformPoint(positions[i]) - t.Up() * (restingPos - displacement);
}

bool WheelRay::GetWheelOnGround(std::size_t i) const { return State(i) != nullptr && State(i)->onGround; }

engine::RaycastHit WheelRay::GetRaycastHit(std::size_t i) const { return State(i) != nullptr ? State(i)->hit : engine::RaycastHit{}; }

float WheelRay::GetGroundDistance(std::size_t i) const {
    return State(i) != nullptr ? State(i)->groundDistance : RayLenght - RayOffset;
}

float WheelRay::GetDisplacement(std::size_t i) const { return State(i) != nullptr ? State(i)->displacement : 0.0f; }

Vector3 WheelRay::GetLastForce(std::size_t i) const { return State(i) != nullptr ? State(i)->lastForce : Vector3{}; }

Vector3 WheelRay::GetLastTorque(std::size_t i) const { return State(i) != nullptr ? State(i)->lastTorque : Vector3{}; }

Vector3 WheelRay::GetGroundPosition(std::size_t i) const {
    return State(i) != nullptr ? State(i)->groundPosition : Vector3{};
}

Vector3 WheelRay::GetGroundNormal(std::size_t i) const {
    return State(i) != nullptr ? State(i)->groundNormal : Vector3::Up();
}
