/*
 * Places a camera behind the followed vehicle on each Exec. It picks a heading, eases yaw, roll,
 * distance and side shift towards targets taken from the vehicle's motion, and builds from them
 * the point the camera sits at and the point it looks at. Enter resets the eased values and makes
 * the next Exec jump to its targets, so a new stay does not glide in from the old view. StartNoise
 * just records a shake, which Exec applies until its time is up.
 */
#include "vehicles/framework/FollowVehicleClassic.h"

#include <algorithm>
#include <cmath>

#include "core/TimeManager.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicles/framework/IVehiclePhysics.h"
#include "vehicles/framework/VehicleTrackData.h"
#include "vehicles/framework/VehiclesManager.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kToDegrees = 57.29578f;

// Callers test the result for zero length, which marks a vector with no level part.
Vector3 Level(Vector3 v) { return Vector3{v.x, 0.0f, v.z}.Normalized(); }

// Signed angle (radians) from a to b about the world's up axis, both levelled first; 0 when undefined.
float YawBetween(Vector3 a, Vector3 b) {
    const Vector3 la = Level(a);
    const Vector3 lb = Level(b);
    if (la.SqrMagnitude() == 0.0f || lb.SqrMagnitude() == 0.0f) {
        return 0.0f;
    }
    // The cross product's y is the sine and the dot product the cosine, so turning from +z to +x
    // gives +90 degrees.
    return std::atan2(Vector3::Cross(la, lb).y, Vector3::Dot(la, lb));
}

}  // namespace

// Copies the settings and handles; the eased values, the shake and the random stream start afresh.
// A new setting has to be added to this list too, or copies silently get its default.
FollowVehicleClassic::FollowVehicleClassic(const FollowVehicleClassic& other)
    : Component(other),
      vehicle(other.vehicle),
      trackData(other.trackData),
      pivotOffset(other.pivotOffset),
      sourceOffset(other.sourceOffset),
      targetOffset(other.targetOffset),
      yawMultiplier(other.yawMultiplier),
      latOffsetMult(other.latOffsetMult),
      rollMultiplier(other.rollMultiplier),
      offsetBase(other.offsetBase),
      offsetMultiplier(other.offsetMultiplier),
      offsetMaxSpeed(other.offsetMaxSpeed),
      tokenOrientation(other.tokenOrientation),
      pitchValue(other.pitchValue),
      rollValue(other.rollValue),
      useWheels(other.useWheels),
      rayCheck(other.rayCheck),
      rayCheckRadius(other.rayCheckRadius),
      rayCheckOffset(other.rayCheckOffset),
      rayCheckMask(other.rayCheckMask),
      smoothing(other.smoothing) {}

void FollowVehicleClassic::OnFollowVehicleClassicEnter(float /*time*/) {
    yawAngle = 0.0f;
    rollAngle = 0.0f;
    latOffset = 0.0f;
    offset = offsetBase;
    firstFrame = true;
    rayCheckSourceOffset = sourceOffset;
}

bool FollowVehicleClassic::StartNoise(float time, float duration, bool progressive, float intensity) {
    const bool ended = noiseTimer < 0.0f || time >= noiseTimer;
    if (!ended && noiseIntensity > intensity) {
        return false;  // a stronger shake is under way
    }
    noiseTimer = time + std::max(duration, 0.0f);
    noiseDuration = duration;
    noiseIntensity = intensity;
    noiseProgressive = progressive;
    return true;
}

Vector3 FollowVehicleClassic::Pivot(const engine::Object& followed) const {
    VehiclesManager* manager = VehiclesManager::Instance();
    if (useWheels && manager != nullptr && manager->HasVehicle(followed)) {
        // The middle of the wheel groups it has; a vehicle registered without wheels is followed at its origin.
        const auto* desc = manager->GetVehicleDesc(followed);
        Vector3 sum{};
        int groups = 0;
        for (auto p : {VehiclesManager::WheelsPosition::Front, VehiclesManager::WheelsPosition::Rear}) {
            if (desc != nullptr && desc->wheelsDesc[static_cast<std::size_t>(p)].count > 0) {
                sum += manager->GetWheelWorldPosition(followed, p);
                ++groups;
            }
        }
        if (groups > 0) {
            return sum / static_cast<float>(groups);
        }
    }
    return followed.GetTransform().Position();
}

// Prefers the vehicle model's own velocity to the rigidbody's; with neither, the camera behaves as
// it does for a standing vehicle.
Vector3 FollowVehicleClassic::VelocityOf(const engine::Object& followed) {
    if (const VehiclesManager* manager = VehiclesManager::Instance()) {
        if (const auto* physics = manager->GetVehicleInterface(followed)) {
            return physics->Velocity();
        }
    }
    const engine::Rigidbody* body = followed.GetComponent<engine::Rigidbody>();
    return body != nullptr ? body->Velocity() : Vector3{};
}

void FollowVehicleClassic::OnFollowVehicleClassicExec(float time) {
    const XOL::Core::TimeSource& clock = TimeManager::Master();
    if (clock.IsPaused()) {
        return;
    }
    const engine::Object* followed = vehicle.Get();
    if (followed == nullptr) {
        return;
    }
    const float dt = clock.DeltaTime();
    // At smoothing 6 and a step of 0.02 s, 12% of each gap closes. The cap at 1 keeps a long frame
    // from overshooting the targets.
    const float blend = firstFrame ? 1.0f : std::min(1.0f, smoothing * dt);
    const engine::Transform& vt = followed->GetTransform();
    const Vector3 pivot = Pivot(*followed);

    // The heading: along the road where the vehicle is, else the vehicle's own.
    Vector3 heading = Level(vt.Forward());
    const VehicleTrackData* track = trackData.Get();
    if (tokenOrientation && track != nullptr && track->IsOnToken()) {
        const Vector3 tangent = Level(track->TokenTangent().ToEngine());
        if (tangent.SqrMagnitude() > 0.0f) {
            tokenTangent = tangent;
            heading = tangent;
        }
    }
    // A vehicle pointing straight up or down has no level heading, and the side vector and the
    // frame below need one.
    if (heading.SqrMagnitude() == 0.0f) {
        heading = Vector3::Forward();
    }
    // Points to the right of the heading, so drift is positive when the vehicle slides right.
    const Vector3 side = Vector3::Cross(Vector3::Up(), heading);
    const Vector3 velocity = VelocityOf(*followed);
    const float speed = std::min(velocity.Magnitude(), offsetMaxSpeed);
    const float drift = Vector3::Dot(velocity, side);

    // Yaw towards the vehicle's own heading, roll with the drift, distance with the speed; all eased.
    const float yawTarget = std::clamp(YawBetween(heading, vt.Forward()) * yawMultiplier, -MaxAngle, MaxAngle);
    // The default multiplier reaches MaxAngle at a drift of about 7.5 m/s.
    const float rollTarget = std::clamp(-drift * rollMultiplier, -MaxAngle, MaxAngle);
    yawAngle += (yawTarget - yawAngle) * blend;
    rollAngle += (rollTarget - rollAngle) * blend;
    // A scale for sourceOffset, not metres: with the defaults, 40 m/s aims at 0.95 + 0.126 =
    // 1.076, which puts the camera 5.38 behind the pivot instead of 4.75.
    offset += (offsetBase + offsetMultiplier * speed - offset) * blend;
    latOffset += (drift * latOffsetMult - latOffset) * blend;

    const Quaternion frame = Quaternion::LookRotation(heading) * Quaternion::Euler(0.0f, yawAngle * kToDegrees, 0.0f);
    // The side shift goes into source but not target, so the camera slides aside while still
    // looking at the same point.
    Vector3 source = pivot + frame.Rotate(pivotOffset + sourceOffset * offset + Vector3::Right() * latOffset);
    target = pivot + frame.Rotate(pivotOffset + targetOffset);

    // The shake: a random offset within its intensity until it ends, fading when progressive.
    noise = {};
    if (noiseTimer >= 0.0f && time < noiseTimer) {
        // The share of the shake still to come: 0.5 s before the end of a 2 s shake it is 0.25.
        const float left = noiseDuration > 0.0f ? (noiseTimer - time) / noiseDuration : 0.0f;
        noise = random.InsideUnitSphere() * (noiseIntensity * (noiseProgressive ? std::clamp(left, 0.0f, 1.0f) : 1.0f));
        // Added before the sweep below, so that the sweep tests the shaken position.
        source += noise;
    } else if (noiseTimer >= 0.0f) {
        noiseTimer = -1.0f;
    }

    // Nothing between the camera and what it looks at: a sphere swept from the target pulls it in front.
    if (rayCheck) {
        const Vector3 back = source - target;
        const float distance = back.Magnitude();
        engine::RaycastHit hit;
        // Too short a distance gives no direction to sweep along and would make the division below
        // blow up.
        if (distance > 1e-4f &&
            engine::Physics::SphereCast(target, rayCheckRadius, back, hit, distance, rayCheckMask)) {
            // A hit closer than rayCheckOffset puts the camera on the target itself rather than
            // past it.
            source = target + back / distance * std::max(hit.distance - rayCheckOffset, 0.0f);
        }
    }

    const float pitch = pitchValue * std::max(offset - offsetBase, 0.0f);
    const Quaternion look = Quaternion::LookRotation(target - source) *
                            Quaternion::Euler(pitch * kToDegrees, 0.0f, rollAngle * rollValue * kToDegrees);
    // On the first frame prevRotation does not belong to this stay, so blending from it would
    // swing the view in.
    const Quaternion rotation = firstFrame ? look : Quaternion::Slerp(prevRotation, look, blend);
    engine::Transform& camera = GetTransform();
    camera.SetPosition(source);
    camera.SetRotation(rotation);
    prevRotation = rotation;
    firstFrame = false;
}
