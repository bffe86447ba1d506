/*
 * Turns pedal and steering values into one world-space force and torque for a rigid body.
 * AccumForces does the work: it refreshes the inputs, measures speed and slip at the front and
 * rear points, adds up grip, drive, drag and gravity, then overrides parts of the sum for a
 * vehicle at rest or turning on the spot. It hands the result back to its caller instead of
 * applying it to the body. ResetPhysics has to have found the body first, or the result is zero.
 * The speeds, lateral forces and steering limit it works out stay in fields for the getters.
 */
#include "vehicles/framework/VehiclePhysicsSimple.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "vehicles/VehicleUtils.h"
#include "vehicles/framework/VehicleInputs.h"

using engine::Vector3;

namespace {
constexpr float kToDegrees = 57.29578f;
}  // namespace

// A copy takes the settings but not the handles, speeds or warning flags, which start from their
// defaults; Awake then finds the copy's own body. A new setting has to be added to this list, or
// copies fall back to its default.
VehiclePhysicsSimple::VehiclePhysicsSimple(const VehiclePhysicsSimple& other)
    : Component(other),
      IVehiclePhysics(other),
      version(other.version),
      frontTraction(other.frontTraction),
      rearTraction(other.rearTraction),
      gravity(other.gravity),
      traction(other.traction),
      drag(other.drag),
      friction(other.friction),
      backTraction(other.backTraction),
      backDrag(other.backDrag),
      frontPoint(other.frontPoint),
      frontWeight(other.frontWeight),
      frontWheelsOnGround(other.frontWheelsOnGround),
      rearPoint(other.rearPoint),
      rearWeight(other.rearWeight),
      rearWheelsOnGround(other.rearWheelsOnGround),
      slipAnglePeak(other.slipAnglePeak),
      maxGripFront(other.maxGripFront),
      maxGripRear(other.maxGripRear),
      airTraction(other.airTraction),
      airGrip(other.airGrip),
      linVelRestThreshold(other.linVelRestThreshold),
      angVelRestThreshold(other.angVelRestThreshold),
      steeringAngleHi(other.steeringAngleHi),
      steeringAngleMinSpeed(other.steeringAngleMinSpeed),
      steeringAngleLo(other.steeringAngleLo),
      steeringAngleMaxSpeed(other.steeringAngleMaxSpeed),
      rotateInPlace(other.rotateInPlace),
      rotateInPlaceMaxVelocity(other.rotateInPlaceMaxVelocity),
      rotateInPlaceAcc(other.rotateInPlaceAcc),
      rotateInPlaceDec(other.rotateInPlaceDec),
      latForceSpeedMult(other.latForceSpeedMult),
      isWaterVehicle(other.isWaterVehicle) {}

void VehiclePhysicsSimple::Awake() { ResetPhysics(); }

void VehiclePhysicsSimple::ResetPhysics() {
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    body = rb != nullptr ? rb->HandleAs<engine::Rigidbody>() : engine::Handle<engine::Rigidbody>{};
    if (rb != nullptr) {
        rb->SetUseGravity(false);  // this model's own gravity pulls it down
    }
    // Filling this handle again also undoes DisableInputs.
    VehicleInputs* in = GetComponent<VehicleInputs>();
    inputs = in != nullptr ? in->HandleAs<VehicleInputs>() : engine::Handle<VehicleInputs>{};
}

// The handle has to go as well as the values: with it in place, the next ReadInputs would
// overwrite the zeros.
void VehiclePhysicsSimple::DisableInputs() {
    inputs.Reset();
    throttle = 0.0f;
    brake = 0.0f;
    steering = 0.0f;
}

// Keeps throttle and brake within 0..1 with at most one of them above zero, so throttle - brake
// gives the signed pedal back: -0.4 becomes brake 0.4, and later pedal -0.4.
void VehiclePhysicsSimple::SetThrottle(float value) {
    // A NaN would fail the test below, land in the brake and spread from there into the force.
    if (!std::isfinite(value)) {
        value = 0.0f;
    }
    if (value >= 0.0f) {
        throttle = std::min(value, 1.0f);
        brake = 0.0f;
    } else {
        throttle = 0.0f;
        brake = std::min(-value, 1.0f);
    }
}

// std::clamp passes a NaN through, hence the test for a finite value first.
void VehiclePhysicsSimple::SetSteering(float value) { steering = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

void VehiclePhysicsSimple::ReadInputs() {
    VehicleInputs* in = inputs.Get();
    if (in == nullptr || !in->IsActiveAndEnabled()) {
        return;  // the values set directly stay
    }
    in->UpdateInputs();
    SetThrottle(in->Throttle());
    SetSteering(in->Steering());
}

// The largest steering angle in degrees, falling linearly with speed. With the default settings,
// 75 km/h gives t = (75 - 30) / 90 = 0.5 and so 30 - 15 * 0.5 = 22.5 degrees.
float VehiclePhysicsSimple::SteeringLimit(float speedKmh) {
    const float range = steeringAngleMaxSpeed - steeringAngleMinSpeed;
    // Written as a negation so that a NaN range also lands here instead of in the division. The
    // flag limits the warning to one, as this runs on each AccumForces with a body.
    if (!(range > 0.0f)) {
        if (!warnedSpeedRange) {
            warnedSpeedRange = true;
            engine::Log::Warning("VehiclePhysicsSimple",
                                 "\"" + GetObject().Name() + "\" has no steering speed range (" +
                                     std::to_string(steeringAngleMinSpeed) + " to " +
                                     std::to_string(steeringAngleMaxSpeed) + " km/h); the angle steps between them");
        }
        return speedKmh < steeringAngleMaxSpeed ? steeringAngleHi : steeringAngleLo;
    }
    const float t = std::clamp((speedKmh - steeringAngleMinSpeed) / range, 0.0f, 1.0f);
    return steeringAngleHi + (steeringAngleLo - steeringAngleHi) * t;
}

// Grip rises linearly with slip up to slipAnglePeak, then stays flat, and carries the sign of the
// slip. With a peak of 9 and maxGrip 3, 4.5 degrees gives 1.5 and 20 degrees gives 3. maxGrip must
// not be negative, because std::clamp needs ordered bounds.
float VehiclePhysicsSimple::Grip(float slipDegrees, float maxGrip) const {
    if (!(slipAnglePeak > 0.0f) || !std::isfinite(slipAnglePeak)) {
        // No rising part: the grip is all there at the least slip.
        return slipDegrees > 0.0f ? maxGrip : (slipDegrees < 0.0f ? -maxGrip : 0.0f);
    }
    return std::clamp(slipDegrees * maxGrip / slipAnglePeak, -maxGrip, maxGrip);
}

void VehiclePhysicsSimple::AccumForces(float dt, Vector3& force, Vector3& torque) {
    // Cleared before the body is looked up, so a caller without a body gets zeros and not its old
    // values.
    force = {};
    torque = {};
    engine::Rigidbody* rb = body.Get();
    if (rb == nullptr) {
        return;
    }
    prevSpeed = rb->Velocity();
    ReadInputs();
    if (!(slipAnglePeak > 0.0f) && !warnedSlipPeak) {
        warnedSlipPeak = true;
        engine::Log::Warning("VehiclePhysicsSimple", "\"" + GetObject().Name() +
                                                         "\" has no slip angle of peak grip; full grip from the least slip");
    }

    const engine::Transform& t = GetTransform();
    const Vector3 fwd = t.Forward();
    const Vector3 right = t.Right();
    const Vector3 up = t.Up();
    const Vector3 centre = rb->WorldCenterOfMass();
    const Vector3 front = t.TransformPoint(frontPoint);
    const Vector3 rear = t.TransformPoint(rearPoint);
    const Vector3 frontVelocity = rb->GetPointVelocity(front);
    const Vector3 rearVelocity = rb->GetPointVelocity(rear);
    const Vector3 v = rb->Velocity();
    const Vector3 w = rb->AngularVelocity();
    const float mass = rb->Mass();
    const bool onGround = IsOnGround();

    // The signed speed along the body's axis; sliding sideways does not count towards it.
    currentSpeed = Vector3::Dot(v, fwd);
    absCurrentSpeed = std::fabs(currentSpeed);
    maxSteeringAngle = SteeringLimit(absCurrentSpeed * VehicleUtils::ToKmh);
    const float steer = (version == Version::Version0 ? -steering : steering) * maxSteeringAngle;
    const float pedal = throttle - brake;
    // Version1 goes by the actual motion, Version0 by the pedals, where coasting with pedal 0
    // counts as forwards.
    const bool forwards = version == Version::Version1 ? currentSpeed >= 0.0f : pedal >= 0.0f;

    // Lateral grip: the slip of each point's velocity from the body's axis; the steered front wheels slip by
    // the steering angle less when rolling forwards, more when rolling backwards.
    const float slipFront =
        std::atan2(Vector3::Dot(frontVelocity, right), std::fabs(Vector3::Dot(frontVelocity, fwd))) * kToDegrees;
    // The absolute forward speed keeps the angle within -90..90 degrees when rolling backwards
    // too: 1 m/s to the right at 10 m/s either way is about 5.7 degrees.
    const float slipRear =
        std::atan2(Vector3::Dot(rearVelocity, right), std::fabs(Vector3::Dot(rearVelocity, fwd))) * kToDegrees;
    const float frontSlip = forwards ? slipFront - steer : slipFront + steer;
    // Near standstill a tiny sideways velocity already makes a large slip angle, so grip fades in
    // with speed: at the default 0.25, 2 m/s gives half of it.
    const float k = std::min(absCurrentSpeed * latForceSpeedMult, 1.0f);

    float wFront = frontWeight;
    float wRear = rearWeight;
    // Each axle's weight is derived separately, and only where its setting is not positive.
    if (!(wFront > 0.0f) || !(wRear > 0.0f)) {
        const Vector3 axis = frontPoint - rearPoint;
        const float length2 = axis.SqrMagnitude();
        // Projects the centre of mass onto the line from the rear point to the front one: 0 is at
        // the rear, 1 at the front. With points at -1.2 and 1.2 and the centre at 0.6, the front
        // carries 1.8 / 2.4 = 0.75. Points that coincide give no line, so the weight is halved.
        const float share =
            length2 > 1e-8f ? std::clamp(Vector3::Dot(rb->CenterOfMass() - rearPoint, axis) / length2, 0.0f, 1.0f) : 0.5f;
        // An infinite weight times a zero share or zero grip would be NaN.
        const float weight = std::isinf(mass) ? 0.0f : mass * gravity;
        wFront = wFront > 0.0f ? wFront : weight * share;
        wRear = wRear > 0.0f ? wRear : weight * (1.0f - share);
    }
    // Positive means the point slips to the right; the minus sign where the forces are assembled
    // makes the force oppose it.
    latForceFront = Grip(frontSlip, maxGripFront) * wFront * k * (frontWheelsOnGround ? 1.0f : airGrip);
    latForceRear = Grip(slipRear, maxGripRear) * wRear * k * (rearWheelsOnGround ? 1.0f : airGrip);

    // The motion, not the pedal, picks the strength: braking while rolling forwards pushes back
    // with traction, and once the speed is negative backTraction takes over.
    const float drive = pedal * (currentSpeed < 0.0f ? backTraction : traction);
    const float driveFront = drive * frontTraction * (frontWheelsOnGround ? 1.0f : airTraction);
    const float driveRear = drive * rearTraction * (rearWheelsOnGround ? 1.0f : airTraction);
    const float dragCoeff = currentSpeed < 0.0f ? backDrag : drag;

    const Vector3 atFront = right * -latForceFront + fwd * driveFront;
    const Vector3 atRear = right * -latForceRear + fwd * driveRear;
    // Resistance opposes the motion in both directions: with the defaults, 10 m/s forwards gives
    // -10 * (0.4 + 4 * 10) = -404 N. Gravity acts along world y however the body is tilted.
    const Vector3 atCentre = fwd * (-currentSpeed * (friction + dragCoeff * absCurrentSpeed)) +
                             Vector3{0.0f, -gravity * (std::isinf(mass) ? 0.0f : mass), 0.0f};
    force = atFront + atRear + atCentre;
    // atCentre is left out because a force through the centre of mass has no lever arm.
    torque = Vector3::Cross(front - centre, atFront) + Vector3::Cross(rear - centre, atRear);

    const float yawRate = Vector3::Dot(w, up);
    const float yawInertia = rb->InertiaTensor().y;
    const bool noInput = pedal == 0.0f && steering == 0.0f;
    if (onGround && dt > 0.0f && !std::isinf(mass)) {
        const Vector3 planar = v - up * Vector3::Dot(v, up);
        if (noInput && v.Magnitude() < linVelRestThreshold && w.Magnitude() < angVelRestThreshold) {
            // At rest: the forces in the ground's plane stop the body within the step, slopes included.
            force = up * Vector3::Dot(force, up) - planar * (mass / dt);
            // Swaps the yaw part of the torque for one that cancels the yaw rate within dt; pitch
            // and roll torques stay.
            torque = torque - up * Vector3::Dot(torque, up) - up * (yawRate * yawInertia / dt);
        }
    }
    if (rotateInPlace && onGround && dt > 0.0f) {
        const bool slow = absCurrentSpeed < rotateInPlaceMaxVelocity;
        const float target = slow ? (version == Version::Version0 ? -steering : steering) * rotateInPlaceMaxVelocity : 0.0f;
        const float rate = (std::fabs(target) > std::fabs(spinInPlace) ? rotateInPlaceAcc : rotateInPlaceDec) * dt;
        // Moves the spin towards its target by at most rate: 4 rad/s² over 0.02 s allows a change
        // of 0.08 rad/s.
        spinInPlace = std::clamp(target, spinInPlace - rate, spinInPlace + rate);
        if (slow && steering != 0.0f) {
            // Asks for the torque that closes the gap to the wanted yaw rate in one step. It needs
            // steering, the rest state needs none, so the two cannot act in the same step.
            torque += up * ((spinInPlace - yawRate) * yawInertia / dt);
        }
    } else {
        spinInPlace = 0.0f;
    }
    lastForce = force;
    lastTorque = torque;
}

float VehiclePhysicsSimple::Mass() const {
    const engine::Rigidbody* rb = body.Get();
    return rb != nullptr ? rb->Mass() : 0.0f;
}

Vector3 VehiclePhysicsSimple::Velocity() const {
    const engine::Rigidbody* rb = body.Get();
    return rb != nullptr ? rb->Velocity() : Vector3{};
}

// The full drive force as a share of the weight: 3000 N on 1000 kg at gravity 12 is 0.25. No body
// or an infinite mass gives 0.
float VehiclePhysicsSimple::LongitudinalFrictionCoeff() const {
    const float weight = Mass() * gravity;
    return weight > 0.0f && std::isfinite(weight) ? traction / weight : 0.0f;
}

float VehiclePhysicsSimple::LateralFrictionCoeff() const { return std::min(maxGripFront, maxGripRear); }
