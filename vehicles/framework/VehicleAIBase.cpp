#include "vehicles/framework/VehicleAIBase.h"

#include <algorithm>
#include <cmath>

#include "core/XOLMath.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"
#include "vehicles/framework/IVehiclePhysics.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehiclePhysics.h"
#include "vehicles/framework/VehiclePhysicsSimple.h"
#include "vehicles/framework/VehicleTrackData.h"

using engine::Vector3;

VehicleAIBase::VehicleAIBase(const VehicleAIBase& other)
    : VehicleInputs(other),
      enableAtStart(other.enableAtStart),
      sensor(other.sensor),
      skill(other.skill),
      targetPosition(other.targetPosition),
      targetSpeed(other.targetSpeed),
      minSpeedDelta(other.minSpeedDelta),
      maxSpeedDelta(other.maxSpeedDelta),
      brakeDistanceThreshold(other.brakeDistanceThreshold),
      forceBrake(other.forceBrake),
      timeInRearAfterStuck(other.timeInRearAfterStuck),
      timeToStartStuck(other.timeToStartStuck) {}

void VehicleAIBase::Awake() {
    if (auto* full = GetComponent<::VehiclePhysics>()) {
        vehiclePhysics = full->GetHandle();
    } else if (auto* simple = GetComponent<VehiclePhysicsSimple>()) {
        vehiclePhysics = simple->GetHandle();
    }
    if (VehicleTrackData* td = GetComponent<VehicleTrackData>()) {
        trackData = td->HandleAs<VehicleTrackData>();
    }
    SetEnabled(enableAtStart);
    SendMessage("SetAIEnabled", enableAtStart, engine::SendOptions::DontRequireReceiver);
}

XOL::Racing::IVehiclePhysics* VehicleAIBase::VehiclePhysics() const {
    return dynamic_cast<XOL::Racing::IVehiclePhysics*>(vehiclePhysics.Get());
}

void VehicleAIBase::Reset() {
    throttle = 0.0f;
    steering = 0.0f;
    ResetStuck();
}

void VehicleAIBase::ResetStuck() {
    isStuckTimer = 0.0f;
    isStuck = false;
    rearTime = 0.0f;
}

void VehicleAIBase::ForceStuck() {
    isStuck = true;
    rearTime = 0.0f;
}

float VehicleAIBase::GetLimitSpeed(const Token* token) const {
    const XOL::Racing::IVehiclePhysics* physics = VehiclePhysics();
    if (physics == nullptr) {
        return 1000.0f;
    }
    const float radius = token != nullptr && token->type == Token::TokenType::Curve ? token->lengthOrRadius : 10000.0f;
    const float mu = physics->LateralFrictionCoeff();
    const float mass = physics->Mass();
    // Downforce (a negative lift) adds grip with the square of the speed; without a mass it adds nothing.
    const float aero = mass > 0.0f ? -radius * mu * physics->AerodynamicDownforceCoeff() / mass : 0.0f;
    const float k = 1.0f - std::min(1.01f, aero);
    const float squared = physics->Gravity() * mu * radius / k;
    return squared > 0.0f && std::isfinite(squared) ? std::sqrt(squared) : 1000.0f;
}

float VehicleAIBase::GetBrakeDistance(float a, float b) const {
    const XOL::Racing::IVehiclePhysics* physics = VehiclePhysics();
    if (physics == nullptr) {
        return 0.0f;
    }
    const float mu = physics->LongitudinalFrictionCoeff();
    const float gmu = physics->Gravity() * mu;
    const float mass = physics->Mass();
    const float c = mass > 0.0f ? (physics->AerodynamicDragCoeff() - physics->AerodynamicDownforceCoeff() * mu) / mass : 0.0f;
    constexpr float kNever = 1e9f;  // no grip to brake with
    if (std::fabs(c) < 1e-7f) {
        // No air to speak of: the plain stopping distance, the limit of the formula below as c goes to 0.
        return gmu > 0.0f ? std::max((a * a - b * b) / (2.0f * gmu), 0.0f) : kNever;
    }
    const float num = gmu + b * b * c;
    const float den = gmu + a * a * c;
    if (!(num > 0.0f) || !(den > 0.0f)) {
        return kNever;
    }
    return std::max(-std::log(num / den) / (2.0f * c), 0.0f);
}

const Token* VehicleAIBase::TokenAhead(float distance) const {
    const VehicleTrackData* td = trackData.Get();
    const XOL::Racing::TrackBranch* branch = td != nullptr ? td->TrackBranch() : nullptr;
    if (branch == nullptr) {
        return nullptr;
    }
    XOL::Math::XOLVector3 pos;
    XOL::Math::XOLVector3 tang;
    // On a lap circuit through its stretches; on a lone branch (no circuit) along that branch.
    const RacingManager* racing = RacingManager::Instance();
    if (const Track* circuit = racing != nullptr ? racing->track.Get() : nullptr) {
        return circuit->EvaluateAt(branch, td->TrackPosition() + distance, 0.0f, td->branchesMask, pos, tang);
    }
    return branch->EvaluateAt(td->TrackPosition() + distance, 0.0f, pos, tang);
}

float VehicleAIBase::ComputeThrottle(float current, float brakeValue, float gainValue, float dt) const {
    float target = brakeValue > 0.0f ? -brakeValue : gainValue * (0.9f + (skill - 0.4f) * 0.5f);
    if (isStuck) {
        target *= -0.9f;  // backing out
    }
    return XOL::Math::XOLMath::RateLimit(current, target, 5.0f * dt, 5.0f * dt);
}

float VehicleAIBase::ComputeSteering(Vector3 target) const {
    const XOL::Racing::IVehiclePhysics* physics = VehiclePhysics();
    if (isStuck || physics == nullptr) {
        return 0.0f;
    }
    const engine::Transform& t = GetTransform();
    const Vector3 f{t.Forward().x, 0.0f, t.Forward().z};
    const Vector3 d = Vector3{target.x - t.Position().x, 0.0f, target.z - t.Position().z};
    const float m = f.Magnitude() * d.Magnitude();
    if (!(m > 1e-8f)) {
        return 0.0f;
    }
    float angle = std::acos(std::clamp(Vector3::Dot(f, d) / m, -1.0f, 1.0f)) * XOL::Math::XOLMath::ToDegrees;
    if (Vector3::Cross(f, d).y < 0.0f) {
        angle = -angle;  // to the left
    }
    const float best = std::fabs(physics->BestSteeringAngle());
    angle = std::clamp(angle, -best, best);
    const float most = physics->MaxSteeringAngle();
    return most != 0.0f ? std::clamp(angle / most, -1.0f, 1.0f) : 0.0f;
}

void VehicleAIBase::UpdateInputs() {
    XOL::Racing::IVehiclePhysics* physics = VehiclePhysics();
    if (physics == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const Vector3 velocity = physics->Velocity();
    const float speed = velocity.Magnitude();
    const VehicleTrackData* td = trackData.Get();

    // The speed the road allows here.
    float target = GetLimitSpeed(td != nullptr ? td->GetToken() : nullptr) * skill;
    if (targetSpeed >= 0.0f) {
        target = std::min(target, targetSpeed);
    }

    // Stuck: slow on the ground for too long.
    if (speed < 2.0f && physics->IsOnGround()) {
        if (!isStuck) {
            isStuckTimer += dt;
            if (isStuckTimer > timeToStartStuck) {
                isStuck = true;
                rearTime = 0.0f;
            }
        }
    } else if (!isStuck) {
        isStuckTimer = 0.0f;
    }

    // Pedals from the speed error.
    if (!(maxSpeedDelta > 0.0f) && !warnedSpeedDelta) {
        warnedSpeedDelta = true;  // no band to ease over: the pedals go straight to full
        engine::Log::Warning("VehicleAIBase", "\"" + GetObject().Name() + "\" has no speed band; it drives on full pedals");
    }
    const float band = maxSpeedDelta > 0.0f ? maxSpeedDelta : 1e-6f;
    const float d = target - speed;
    float brakeValue = 0.0f;
    float gainValue = 0.0f;
    if (d < 0.0f) {
        brakeValue = (-d >= minSpeedDelta || forceBrake) ? std::min(-d / band, 1.0f) : 0.0f;
    } else {
        gainValue = std::min(d / band, 1.0f);
    }

    // Look ahead as far as it needs to stop (and a little more): a slower point within braking distance
    // brakes now. (A point found beyond it never lifts that brake again: whether the road is faster or slower
    // past the slow point, the car must still be slow enough when it gets there.)
    const float reach = std::min(GetBrakeDistance(speed, 0.0f) + brakeDistanceThreshold, kMaxLookAhead);
    for (float s = 40.0f; s - 40.0f < reach; s += 40.0f) {
        const Token* ahead = TokenAhead(s);
        if (ahead == nullptr) {
            break;
        }
        if (GetBrakeDistance(speed, GetLimitSpeed(ahead) * skill) > s) {
            gainValue = 0.0f;
            brakeValue = 1.0f;
            break;
        }
    }

    // Too fast while rolling backwards: drive forwards out of it.
    if (d < 0.0f && Vector3::Dot(velocity, GetTransform().Forward()) < 0.0f) {
        throttle = 1.0f;
        gainValue = 1.0f;
        brakeValue = 0.0f;
    }
    gain = gainValue;
    throttle = ComputeThrottle(throttle, brakeValue, gainValue, dt);
    steering = ComputeSteering(targetPosition);

    // Backing out lasts a while, then it drives on.
    if (isStuck) {
        rearTime += dt;
        if (rearTime > timeInRearAfterStuck) {
            ResetStuck();
        }
    }
}
