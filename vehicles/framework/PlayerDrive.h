#pragma once

#include <array>
#include <string>

#include "core/XOLVector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collision;
}  // namespace engine
class NeverendingPlayer;
class VehicleAIBase;
class VehiclePhysicsSimple;

// An early lane driver for the player's car on the framework's arcade model: it pushes the car with the
// model's forces and keeps the lane bookkeeping that the held left and right buttons ask for, from the car's
// place on the road (its NeverendingPlayer). A change of lane under way can only be turned back to the lane
// it left. It works out a forward and a lateral speed for whoever moves the car; it moves nothing itself
// but the model's forces on the body.
class PlayerDrive final : public engine::Component {
public:
    enum class CollisionTypes { obstacleFront = 0, obstacleLeft = 1, obstacleRight = 2, shot = 3, enemyCrash = 4 };
    enum class ShotDirections { left = 0, right = 1, center = 2 };

    /// The road's five lanes across it, as shares of half the road's width (the race environment's lanes).
    static constexpr std::array<float, 5> lanes = {-0.74f, -0.37f, 0.0f, 0.37f, 0.74f};

    PlayerDrive() = default;
    PlayerDrive(const PlayerDrive& other);

    // Scene settings.
    int currentLane = 0;               // index into the road's lanes
    float maxLinearVelocity = 30.0f;   // m/s
    float maxLateralVelocity = 10.0f;  // m/s

    // Messages.
    void OnLeftInputDown();
    void OnRightInputDown();
    void OnLeftInputUp() { inputLeft = false; }
    void OnRightInputUp() { inputRight = false; }
    void ChangeLaneRequest(float wanted) { wantedTrasversal = wanted; }
    void OnAccelerationStarted() { accelerationStarted = true; }
    void OnExitGame();
    void OnReset();
    void OnGameover();
    void OnDead();
    void OnNotifyHit(CollisionTypes type);
    void OnEndHit() { isHit = false; }
    void OnReachedTeleport() { isReached = true; }
    void OnLevelStarted() { isReached = false; }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnLeftInputDown", &PlayerDrive::OnLeftInputDown>,
        engine::Answer<"OnRightInputDown", &PlayerDrive::OnRightInputDown>,
        engine::Answer<"OnLeftInputUp", &PlayerDrive::OnLeftInputUp>,
        engine::Answer<"OnRightInputUp", &PlayerDrive::OnRightInputUp>,
        engine::Answer<"ChangeLaneRequest", &PlayerDrive::ChangeLaneRequest>,
        engine::Answer<"OnAccelerationStarted", &PlayerDrive::OnAccelerationStarted>,
        engine::Answer<"OnExitGame", &PlayerDrive::OnExitGame>, engine::Answer<"OnReset", &PlayerDrive::OnReset>,
        engine::Answer<"OnGameover", &PlayerDrive::OnGameover>, engine::Answer<"OnDead", &PlayerDrive::OnDead>,
        engine::Answer<"OnNotifyHit", &PlayerDrive::OnNotifyHit>, engine::Answer<"OnEndHit", &PlayerDrive::OnEndHit>,
        engine::Answer<"OnReachedTeleport", &PlayerDrive::OnReachedTeleport>,
        engine::Answer<"OnLevelStarted", &PlayerDrive::OnLevelStarted>>{};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Readings.
    [[nodiscard]] XOL::Math::XOLVector3 TokenTangent() const;
    [[nodiscard]] float TokenTrasversal() const;
    [[nodiscard]] bool PlayerIsDead() const { return isDead; }
    [[nodiscard]] engine::Vector3 Velocity() const { return velocity; }
    [[nodiscard]] float LinearVelocity() const { return linearVelocity; }
    /// Signed speed across the road towards the current lane, m/s.
    [[nodiscard]] float LatSpeed() const { return latSpeed; }
    [[nodiscard]] float WantedTrasversal() const { return wantedTrasversal; }
    [[nodiscard]] CollisionTypes LastCollisionType() const { return lastCollisionType; }
    [[nodiscard]] bool TurnLeft() const { return turnLeft; }
    [[nodiscard]] ShotDirections ShotDirection() const { return shotDirection; }
    [[nodiscard]] int PrevLane() const { return prevLane; }
    [[nodiscard]] bool InputLeft() const { return inputLeft; }
    [[nodiscard]] bool InputRight() const { return inputRight; }
    [[nodiscard]] float LastLeftRequestTime() const { return lastLeftRequestTime; }
    [[nodiscard]] float LastRightRequestTime() const { return lastRightRequestTime; }
    [[nodiscard]] float LastCollisionTime() const { return lastCollisionTime; }
    [[nodiscard]] bool AccelerationStarted() const { return accelerationStarted; }
    [[nodiscard]] bool IsHit() const { return isHit; }
    [[nodiscard]] bool IsReached() const { return isReached; }

    [[nodiscard]] static const char* Name(CollisionTypes type);

private:
    [[nodiscard]] float Now() const;
    void UpdateLane(float dt);

    engine::Handle<VehiclePhysicsSimple> controller;
    engine::Handle<VehicleAIBase> aiBase;
    engine::Handle<NeverendingPlayer> playerData;
    int prevLane = 0;
    bool inputLeft = false;
    bool inputRight = false;
    float lastLeftRequestTime = -1.0f;   // master-clock seconds
    float lastRightRequestTime = -1.0f;
    float linearVelocity = 0.0f;
    float lateralVelocity = 0.0f;
    float latSpeed = 0.0f;
    engine::Vector3 velocity{};
    float wantedTrasversal = 0.0f;
    float lastCollisionTime = -1.0f;  // master-clock seconds; -1: none yet
    CollisionTypes lastCollisionType = CollisionTypes::obstacleFront;
    ShotDirections shotDirection = ShotDirections::left;
    std::string lastColliderName;
    bool isHit = false;
    bool turnLeft = false;
    bool accelerationStarted = false;
    bool isDead = false;
    bool isReached = false;
    bool warnedLane = false;
};
