/*
 * Turns messages and physics steps into a forward speed, a lateral speed and a lane index for the
 * player's car. The message handlers record held buttons, times and flags, and a crash or a death
 * also changes the forward speed at once. FixedUpdate then raises that speed, hands the arcade
 * model's force and torque to the rigid body and ends in UpdateLane, which works out the lateral
 * speed and decides when the lane may change. Awake fills the handles these steps read, and a step
 * whose handle is empty is skipped.
 */
#include "vehicles/framework/PlayerDrive.h"

#include <cmath>

#include "core/TimeManager.h"
#include "core/XOLMath.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/Token.h"
#include "vehicles/framework/VehicleAIBase.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehicleTrackData.h"
#include "vehicles/framework/VehiclePhysicsSimple.h"

using XOL::Math::XOLMath;

// Copies the scene settings alone: handles, held buttons, speeds and times start from their
// defaults, and Awake and Start set the copy up afresh. A new scene setting has to be added here,
// or copies silently get its default.
PlayerDrive::PlayerDrive(const PlayerDrive& other)
    : Component(other),
      currentLane(other.currentLane),
      maxLinearVelocity(other.maxLinearVelocity),
      maxLateralVelocity(other.maxLateralVelocity) {}

const char* PlayerDrive::Name(CollisionTypes type) {
    switch (type) {
        case CollisionTypes::obstacleFront: return "obstacleFront";
        case CollisionTypes::obstacleLeft: return "obstacleLeft";
        case CollisionTypes::obstacleRight: return "obstacleRight";
        case CollisionTypes::shot: return "shot";
        case CollisionTypes::enemyCrash: return "enemyCrash";
    }
    // Reached by a value outside the enum, such as one cast from an integer. It must stay a real
    // string, because OnNotifyHit appends the result to a std::string.
    return "";
}

void PlayerDrive::Awake() {
    if (auto* c = GetComponent<VehiclePhysicsSimple>()) {
        controller = c->HandleAs<VehiclePhysicsSimple>();
    }
    if (auto* ai = GetComponent<VehicleAIBase>()) {
        aiBase = ai->HandleAs<VehicleAIBase>();
    }
    if (auto* p = GetComponent<NeverendingPlayer>()) {
        playerData = p->HandleAs<NeverendingPlayer>();
    }
    SendMessage("ResetPhysics", engine::SendOptions::DontRequireReceiver);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetCenterOfMass({});
    }
    SendMessage("ResetWheels", engine::SendOptions::DontRequireReceiver);
    linearVelocity = 0.0f;
    lateralVelocity = 0.0f;
}

void PlayerDrive::Start() {
    if (auto* p = GetComponent<NeverendingPlayer>()) {
        playerData = p->HandleAs<NeverendingPlayer>();
    }
    // With both lanes equal, no change counts as under way. Left at 0, a car starting in lane 1
    // could switch to lane 0 before it had settled.
    prevLane = currentLane;
}

float PlayerDrive::Now() const { return TimeManager::Master().TotalTime(); }

void PlayerDrive::OnLeftInputDown() {
    inputLeft = true;
    if (accelerationStarted) {
        lastLeftRequestTime = Now();
    }
}

void PlayerDrive::OnRightInputDown() {
    inputRight = true;
    if (accelerationStarted) {
        lastRightRequestTime = Now();
    }
}

void PlayerDrive::OnExitGame() {
    linearVelocity = 0.0f;
    lateralVelocity = 0.0f;
    accelerationStarted = false;
}

void PlayerDrive::OnReset() {
    accelerationStarted = false;
    isDead = false;
    isReached = false;
}

// UpdateLane reads the buttons as held states on every step, so without this a button still down
// at the end would go on asking for lanes until its up message came.
void PlayerDrive::OnGameover() {
    inputLeft = false;
    inputRight = false;
}

void PlayerDrive::OnDead() {
    isDead = true;
    // 30 m/s drops to 21; a second message would scale it again, to 14.7.
    linearVelocity *= 0.7f;
}

void PlayerDrive::OnNotifyHit(CollisionTypes type) {
    engine::Log::Debug("PlayerDrive", std::string("OnNotifyHit ") + Name(type));
    lastCollisionType = type;
}

void PlayerDrive::OnCollisionEnter(const engine::Collision& collision) {
    lastCollisionTime = Now();
    if (const engine::Object* other = collision.GetObject()) {
        lastColliderName = other->Name();
    }
    engine::Log::Debug("PlayerDrive", "** lastCollisionTime: " + std::to_string(lastCollisionTime));
    // The speed becomes 10 m/s whatever it was before, and FixedUpdate then leaves it alone for 2
    // s. At 6 m/s², getting back to 30 takes at least another 20 / 6 ≈ 3.3 s.
    linearVelocity = 10.0f;
}

XOL::Math::XOLVector3 PlayerDrive::TokenTangent() const {
    const NeverendingPlayer* p = playerData.Get();
    return p != nullptr ? p->TokenTangent() : XOL::Math::XOLVector3::forward;
}

float PlayerDrive::TokenTrasversal() const {
    const NeverendingPlayer* p = playerData.Get();
    return p != nullptr ? p->TokenTrasversal() : 0.0f;
}

void PlayerDrive::FixedUpdate() {
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();

    // Speeding up again waits 2 s after a crash. (No crash yet is none 2 s ago, even in the run's first 2 s.)
    const bool crashedLately = lastCollisionTime >= 0.0f && Now() - lastCollisionTime < 2.0f;
    if (!crashedLately) {
        linearVelocity = XOLMath::RateLimit(linearVelocity, maxLinearVelocity, 6.0f * dt, 6.0f * dt);
    }
    if (const VehicleAIBase* ai = aiBase.Get()) {
        engine::Log::Debug("PlayerDrive", "aiBase.targetSpeed: " + std::to_string(ai->targetSpeed));
    }

    if (VehiclePhysicsSimple* model = controller.Get()) {
        if (auto* body = model->GetComponent<engine::Rigidbody>()) {
            model->SetThrottle(0.5f);
            model->SetSteering(1.0f);
            // Both sums start from zero on each step, so no push carries over from the step
            // before.
            engine::Vector3 force{};
            engine::Vector3 torque{};
            model->AccumForces(dt, force, torque);
            body->AddForce(force);
            body->AddTorque(torque);
        }
    }
    UpdateLane(dt);
}

void PlayerDrive::UpdateLane(float dt) {
    const NeverendingPlayer* p = playerData.Get();
    const Token* token = p != nullptr ? p->LastToken() : nullptr;
    if (token == nullptr) {
        return;
    }
    constexpr int kLanes = static_cast<int>(lanes.size());
    // Must come before the table is indexed: a negative lane cast to size_t would become a huge
    // index. The warning is logged once per component, not on every step.
    if (currentLane < 0 || currentLane >= kLanes) {
        if (!warnedLane) {
            warnedLane = true;
            engine::Log::Warning("PlayerDrive", "\"" + GetObject().Name() + "\" is on lane " +
                                                    std::to_string(currentLane) + ", not one of the road's 0 to " +
                                                    std::to_string(kLanes - 1) + "; it keeps no lane");
        }
        return;
    }
    const auto* body = GetComponent<engine::Rigidbody>();
    const float x = body != nullptr ? body->Position().x : GetTransform().Position().x;
    // The lane's place is measured from x = 0 as the road's middle. On a road 10 m wide, lane 3
    // lies at 10 * 0.5 * 0.37 = 1.85, so a car at x = 1 has 0.85 m to go to the right.
    float offset = token->width * 0.5f * lanes[static_cast<std::size_t>(currentLane)] - x;
    // At 10 m/s and a step of 0.02 s, anything under 0.2 m counts as arrived. Without this the car
    // would overshoot and swing from side to side around the lane.
    if (std::fabs(offset) < std::fabs(latSpeed * dt)) {
        offset = 0.0f;  // nearer than one step takes it
    }
    if (offset > 0.0f) {
        latSpeed = XOLMath::RateLimit(latSpeed, maxLateralVelocity, 60.0f * dt, 60.0f * dt);
    } else if (offset < 0.0f) {
        latSpeed = XOLMath::RateLimit(latSpeed, -maxLateralVelocity, 60.0f * dt, 60.0f * dt);
    }

    // Both buttons held cancel out, and at an outer lane the candidate stays the current lane.
    const int input = (inputRight ? 1 : 0) - (inputLeft ? 1 : 0);
    int candidate = currentLane;
    if (input > 0 && currentLane < kLanes - 1) {
        candidate = currentLane + 1;
    } else if (input < 0 && currentLane > 0) {
        candidate = currentLane - 1;
    }
    if (std::fabs(offset) < XOLMath::Epsilon) {
        // The old lane has to be stored before the new one is taken. Arrived in lane 2 with right
        // held, this gives prevLane 2 and currentLane 3; until the car reaches lane 3, left is
        // accepted because its candidate is 2, while right, asking for 4, waits. A button kept
        // down therefore moves on one lane at each arrival.
        prevLane = currentLane;
        latSpeed = XOLMath::RateLimit(latSpeed, 0.0f, 120.0f * dt, 120.0f * dt);
        currentLane = candidate;
    } else if (candidate == prevLane) {
        currentLane = candidate;  // turned back to the lane it left
    }
}
