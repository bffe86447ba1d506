#pragma once

#include "vehicles/detail/JumpMotion.h"
#include "vehicles/detail/LaneSteering.h"

#include "faces/GameDataTypes.h"
#include "faces/IPlayerKinematics.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <optional>

class KorvaneEnvironment;
class KorvaneGameplay;
class PlayerDraft;
class UISharedData;

// The player's car's driving: it keeps the car on one of the five lanes and moves it between them on the
// player's input, holds its forward speed at a target set by the car's statistics, turbo, a truck's
// slipstream and drafting, tilts it toward its sideways motion, jumps it off trucks' ramps, takes crashes
// and pushes, coasts it to a stop when the time is up, and reports lane changes, wrong-way driving and the
// run's distance. An arcade model on the engine's rigid body: every physics step computes one velocity
// change and hands it to the body. On every drivable car template; the race controller swaps templates
// and reaches the car through its face. The lanes, the drive and the jump are helpers it owns.
class PlayerKinematics final : public engine::Component, public faces::IPlayerKinematics {
public:
    using CarId = gamedata::CarId;

    enum class PlayerDataType : std::int32_t { Acceleration = 0, MaxSpeed = 1, Resistance = 2, TurboSpeed = 3 };

    PlayerKinematics() = default;
    /// Copies the template's tuning; the copy's run state starts afresh.
    PlayerKinematics(const PlayerKinematics& other);

    // Tuning (per template; the statistic ranges and side acceleration come from the game data).
    bool analogicInput = false;
    CarId carId = CarId::Car_1_europe;
    std::int32_t forceOnLane = -1;
    float forwardAccMin = 15.0f, forwardAccMax = 25.0f;
    float maxSpeedMin = 250.0f, maxSpeedMax = 350.0f;
    float resistanceMin = 0.5f, resistanceMax = 0.15f;
    float turboSpeedMin = 0.5f, turboSpeedMax = 0.15f;
    float forwardAcc = 15.0f;
    float forwardAccTurbo = 75.0f;
    float backwardAcc = -75.0f;
    float initialMaxSpeed = 250.0f;
    float maxSpeedInc = 0.0f;
    float limitMaxSpeed = 420.0f;
    float rotCoeff = 0.01f;
    vehicles::detail::LaneSteering::Tuning steering;

    // Messages.
    void OnStartGame();
    void OnStartPlayerRun();
    void ShiftPlayerForward();
    void RaceStarted();
    void OnStartRunning();
    void OnReset();
    void OnChangePlayerCar() { isRunning = true; }
    void OnGameover();
    void OnTurboActive(bool on);
    void OnTurboUpdate(float ratio) { turboRatio = ratio; }
    void OnSlipstreamActive(bool on);
    void OnLeftInputDown() { inputLeft = true; }
    void OnLeftInputUp() { inputLeft = false; }
    void OnRightInputDown() { inputRight = true; }
    void OnRightInputUp() { inputRight = false; }
    void OnEnterCentralMud();
    void OnExitCentralMud();
    void OnDraft() {}
    void OnDraftEnd() {}
    void CompleteJump(float distanceZ);
    void FastEndJump();
    void OnFlyingEnded();
    void OnShieldActive(bool on);
    void OnEquipBooster(gamedata::BoosterType booster);
    void OnCollisionProtectionActivation(bool active);
    void OnTruckLateralcollision();
    void OnShooterDamage();
    void OnHelicopterDamage();
    void OnMineCollision();
    void OnTimeEnded();
    void OnCheckpointEnter();
    void PlayerIsResurrected();
    void OnDead() { isDead = true; }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartGame", &PlayerKinematics::OnStartGame>,
        engine::Answer<"OnStartPlayerRun", &PlayerKinematics::OnStartPlayerRun>,
        engine::Answer<"ShiftPlayerForward", &PlayerKinematics::ShiftPlayerForward>,
        engine::Answer<"RaceStarted", &PlayerKinematics::RaceStarted>,
        engine::Answer<"OnStartRunning", &PlayerKinematics::OnStartRunning>,
        engine::Answer<"OnReset", &PlayerKinematics::OnReset>,
        engine::Answer<"OnChangePlayerCar", &PlayerKinematics::OnChangePlayerCar>,
        engine::Answer<"OnGameover", &PlayerKinematics::OnGameover>,
        engine::Answer<"OnTurboActive", &PlayerKinematics::OnTurboActive>,
        engine::Answer<"OnTurboUpdate", &PlayerKinematics::OnTurboUpdate>,
        engine::Answer<"OnSlipstreamActive", &PlayerKinematics::OnSlipstreamActive>,
        engine::Answer<"OnLeftInputDown", &PlayerKinematics::OnLeftInputDown>,
        engine::Answer<"OnLeftInputUp", &PlayerKinematics::OnLeftInputUp>,
        engine::Answer<"OnRightInputDown", &PlayerKinematics::OnRightInputDown>,
        engine::Answer<"OnRightInputUp", &PlayerKinematics::OnRightInputUp>,
        engine::Answer<"OnEnterCentralMud", &PlayerKinematics::OnEnterCentralMud>,
        engine::Answer<"OnExitCentralMud", &PlayerKinematics::OnExitCentralMud>,
        engine::Answer<"OnDraft", &PlayerKinematics::OnDraft>,
        engine::Answer<"OnDraftEnd", &PlayerKinematics::OnDraftEnd>,
        engine::Answer<"CompleteJump", &PlayerKinematics::CompleteJump>,
        engine::Answer<"FastEndJump", &PlayerKinematics::FastEndJump>,
        engine::Answer<"OnFlyingEnded", &PlayerKinematics::OnFlyingEnded>,
        engine::Answer<"OnShieldActive", &PlayerKinematics::OnShieldActive>,
        engine::Answer<"OnEquipBooster", &PlayerKinematics::OnEquipBooster>,
        engine::Answer<"OnCollisionProtectionActivation", &PlayerKinematics::OnCollisionProtectionActivation>,
        engine::Answer<"OnTruckLateralcollision", &PlayerKinematics::OnTruckLateralcollision>,
        engine::Answer<"OnShooterDamage", &PlayerKinematics::OnShooterDamage>,
        engine::Answer<"OnHelicopterDamage", &PlayerKinematics::OnHelicopterDamage>,
        engine::Answer<"OnMineCollision", &PlayerKinematics::OnMineCollision>,
        engine::Answer<"OnTimeEnded", &PlayerKinematics::OnTimeEnded>,
        engine::Answer<"OnCheckpointEnter", &PlayerKinematics::OnCheckpointEnter>,
        engine::Answer<"PlayerIsResurrected", &PlayerKinematics::PlayerIsResurrected>,
        engine::Answer<"OnDead", &PlayerKinematics::OnDead>>{};

    // Calls.
    void Reset(float initSpeed, engine::Vector3 initRBspeed, engine::Vector3 newStartDistance,
               int currLane) override;
    /// The climb up a truck's ramp without a truck.
    void StartLifting();
    /// The truck's ramp reached; needs the truck's behaviour, which comes with the trucks.
    void OnTruckEnter(engine::Object& truck);
    void ResumeInStoppingState() override { isStopping = true; }
    /// The coasting car has stopped: the run's end.
    void OnTimeEndedForReal();
    /// The statistic of an upgrade level: min + (max − min) ÷ 10 × level.
    [[nodiscard]] float GetDataFromPlayerDataIndex(PlayerDataType type, std::int32_t index) const;
    void DebugPrintCarParameters() const;
    void SetTurboFxSize(float /*size*/) {}

    // Readings (the face's and the car's own).
    [[nodiscard]] float Speed() const override;
    [[nodiscard]] engine::Vector3 Velocity() const override;
    [[nodiscard]] float CurrentSpeed() const override { return maxSpeed; }
    [[nodiscard]] float ForwardAcceleration() const { return forwardAcc; }
    [[nodiscard]] float Distance() const override { return distance; }
    [[nodiscard]] engine::Vector3 StartDistance() const override { return startDistance; }
    [[nodiscard]] int CurrentLane() const override { return lanes.currentLane; }
    void SetCurrentLane(int lane) override { lanes.currentLane = lane; }
    [[nodiscard]] int PrevLane() const { return lanes.prevLane; }
    [[nodiscard]] bool IsOnLane() const { return lanes.isOnLane; }
    [[nodiscard]] bool WrongDirection() const { return wrongDirection; }
    [[nodiscard]] bool TurboOn() const override { return turboOn; }
    [[nodiscard]] bool SlipstreamOn() const { return slipstreamOn; }
    [[nodiscard]] bool ShieldOn() const override { return shieldOn; }
    [[nodiscard]] bool DraftOn() const { return draftOn; }
    void SetDraftOn(bool value) { draftOn = value; }
    [[nodiscard]] bool IsLifting() const override { return jump.isLifting; }
    [[nodiscard]] bool IsJumping() const override { return jump.isJumping; }
    [[nodiscard]] bool IsOnAir() const override { return isOnAir; }
    void SetIsOnAir(bool value) { isOnAir = value; }
    [[nodiscard]] int TransformInto() const override { return transformInto; }
    [[nodiscard]] bool InUSADraft() const override;
    /// The flying height of the FlyingBehaviour beside it (the saucer's, the plane's); 0 without one.
    [[nodiscard]] float FlyingHeight() const override;
    [[nodiscard]] bool IsRunnig() const { return isRunning; }
    [[nodiscard]] bool PlayerIsDead() const override { return isDead; }
    [[nodiscard]] bool PlayerIsStopping() const override { return isStopping; }
    void SetPlayerIsDead(bool value) override { isDead = value; }
    void SetPlayerIsStopping(bool value) override { isStopping = value; }
    [[nodiscard]] bool IsOnDirt() const { return dirtTimer >= 0.0f; }
    [[nodiscard]] bool IsOnCollisionEffect() const { return timeLostForHit >= 0.0f; }
    [[nodiscard]] float TimeLostForHit() const { return timeLostForHit; }
    [[nodiscard]] float CollisionProtectionTimer() const { return collisionProtectionTimer; }
    void SetForceOneLaneDx(bool value) override { goOneLaneDx = value; }
    void SetForceOneLaneSx(bool value) override { goOneLaneSx = value; }
    void SetKeepSpeedTimer(float seconds) override { keepSpeedTimer = seconds; }
    void SetPlayerOldSpeed(float metresPerSecond) override { playerOldSpeed = metresPerSecond; }
    void SetStartInTurbo(bool value) override { startInTurbo = value; }
    [[nodiscard]] float TurboSpeed() const { return turboSpeed; }
    [[nodiscard]] float TurboRatio() const { return turboRatio; }
    [[nodiscard]] bool InputLeft() const { return inputLeft; }
    [[nodiscard]] bool InputRight() const { return inputRight; }
    [[nodiscard]] engine::Rigidbody* PlayerRigidbody() const;
    [[nodiscard]] KorvaneGameplay* GameplayManager() const;
    /// The width of the road under the car: the road token's when the car follows a road (none while no
    /// token is under it), and the standard 17.5 m for a car without the road's runner.
    [[nodiscard]] std::optional<float> RoadWidth() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Physics step parts.
    void SteerSideways(int d, float dt, float roadWidth, engine::Rigidbody& body, float& deltaVx);
    float DriveForward(float dt, const engine::Rigidbody& body);
    void TurnToHeading(const engine::Rigidbody& body);
    void StepMudWobble(float dt);
    void StepUSADraft(float dt);
    void HandleJumpEvents(const vehicles::detail::JumpMotion::Events& events);
    void LandingBlast();

    // Crashes.
    void Crash(const engine::Collision& collision);
    void KnockAside();
    void Push(float side, float backwards);
    void SetColliderTrigger(bool trigger);
    void ActivateFrontCollisionEffect();
    void ActivateSideCollisionEffect(bool rightSide);

    void SendToCamera(std::string_view message) const;
    template <class A>
    void SendToCamera(std::string_view message, const A& arg) const;
    [[nodiscard]] PlayerDraft* Draft() const;
    [[nodiscard]] UISharedData* SharedData() const;
    [[nodiscard]] std::int32_t SavedUpgradeLevel(PlayerDataType type) const;
    [[nodiscard]] static float MasterTime();

    vehicles::detail::LaneSteering lanes;
    vehicles::detail::JumpMotion jump;

    mutable engine::Handle<engine::Rigidbody> rb;
    mutable engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneEnvironment> environmentManager;
    engine::Handle<PlayerDraft> playerDraft;
    engine::Handle<engine::Object> cameraRef;

    bool firstFrame = true;
    bool inputLeft = false, inputRight = false;
    bool isStopping = false, isDead = false, isRunning = false;
    bool gameplayStarted = false;
    float avoidFrequentCollisionTime = -1.0f;
    bool goOneLaneDx = false, goOneLaneSx = false;
    bool wrongDirection = false;
    engine::Vector3 startPosition{}, startDistance{};
    float distance = 0.0f;
    float maxSpeed = 250.0f;
    float turboSpeed = 420.0f;
    float playerOldSpeed = 0.0f;
    engine::Vector3 prevVel{};
    bool turboOn = false, slipstreamOn = false, draftOn = false, shieldOn = false, backupShieldOn = false;
    float turboRatio = 0.0f;
    bool startInTurbo = false;
    float backupPlayerMass = 100.0f;
    float keepSpeedTimer = -1.0f;
    float timeLostForHit = -1.0f;
    float collisionProtectionTimer = -1.0f;
    float collisionPosition = 0.0f;
    float backwardDistance = 0.0f;
    std::int32_t isOnCentralMud = 0;
    float backupMaxSpeed = 0.0f;
    float dirtTimer = -1.0f;
    float yMaxHeightFactor = 0.065f, verticalHeightFrequency = 55.0f;
    float yMaxRotationFactor = 1.0f, verticalRotationFrequency = 30.0f;
    float tempTimer = 0.0f;
    int truckOverType = -1;  // TruckBehaviour::TruckType of the truck used
    int transformInto = -1;  // TruckBehaviour::TrasformType it carried
    bool isOnAir = false;
    bool statisticsReady = false;
};
