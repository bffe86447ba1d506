#pragma once

#include "faces/IOpponentKinematics.h"
#include "faces/OpponentKinematicsTypes.h"
#include "vehicles/detail/OpponentCollisionRules.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <limits>
#include <vector>

class KorvaneGameplay;
class KorvaneSpawnManager;
class PoliceBehaviour;
namespace engine {
class Collider;
class Collision;
class Rigidbody;
}  // namespace engine

// The motion and contacts of every car on the road but the player's: traffic, the carrier trucks and the
// pursuers (which add their own components beside it). It steers the car to its lane at its own speed with
// an arcade force model on its body, makes traffic change lanes now and then behind blinking arrows, and
// decides what a contact does: a shove to the next lane, a knock that makes it wobble, or an explosion that
// pays the player coins. The spawner places it, resets it ("OnReset") and steps it once per physics step.
class OpponentKinematics final : public faces::IOpponentKinematics, public OpponentKinematicsTypes {
public:
    struct PhysicParameters {
        float acceleration = 0.0f;
        float maxSpeed = 0.0f;
        float maxSpeedWrongDirection = 0.0f;
        float sideAcceleration = 0.0f;
    };

    static constexpr float kToMetersPerSecs = 0.2777778f;

    OpponentKinematics() = default;
    /// Copies the template's settings; the copy starts unplaced.
    OpponentKinematics(const OpponentKinematics& other);
    ~OpponentKinematics() override;

    // Template settings.
    OpponentId vehicleId = OpponentId::TrafficGeneric;
    float forwardAcc = 5.0f;
    float maxSpeed = 150.0f;           // km/h
    float maxSpeedBackwards = 120.0f;  // km/h, on an oncoming lane
    float grip = 16.0f;
    float sideAcc = 180.0f;
    float sideAcc2 = 40.0f;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float rotCoeff = 0.01f;
    float arrowChangeLaneTime = 1.0f;
    float blinkArrowTime = 0.2f;
    float minChangeLaneDistance = 100.0f;
    float maxChangeLaneDistance = 150.0f;
    bool isTruck = false;
    std::vector<engine::Handle<engine::Object>> tunnelLights;

    // Messages.
    void OnReset();
    void OnResetVehicle();
    void OnStartGame();
    void OnDead() { isDead = true; }
    void OnActivateLights(bool on);
    void OnPauseChangeLaneUpdate();
    void ChangeLaneForRoadWorks();
    void OnChangeLaneBadGuy(int direction);
    void OnTruckLateralcollision();
    void OnPlayerEndJump(float angle);
    void OnPlayerWithShieldCollison(engine::Collider* collider);
    void OnOpponentDestroyed();
    void OnFiretruckHit();
    void OnTankShotAreaEnter() { insideTankShotArea = true; }
    void OnTankShotAreaExit() { insideTankShotArea = false; }
    void OnTankShot(bool right);
    void OnTrappedByUfo();
    void Nothing() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnReset", &OpponentKinematics::OnReset>,
        engine::Answer<"OnResetVehicle", &OpponentKinematics::OnResetVehicle>,
        engine::Answer<"OnStartGame", &OpponentKinematics::OnStartGame>,
        engine::Answer<"OnDead", &OpponentKinematics::OnDead>,
        engine::Answer<"OnExitGame", &OpponentKinematics::Nothing>,
        engine::Answer<"OnActivateLights", &OpponentKinematics::OnActivateLights>,
        engine::Answer<"OnPauseChangeLaneUpdate", &OpponentKinematics::OnPauseChangeLaneUpdate>,
        engine::Answer<"ChangeLaneForRoadWorks", &OpponentKinematics::ChangeLaneForRoadWorks>,
        engine::Answer<"OnChangeLaneBadGuy", &OpponentKinematics::OnChangeLaneBadGuy>,
        engine::Answer<"OnTruckLateralcollision", &OpponentKinematics::OnTruckLateralcollision>,
        engine::Answer<"OnPlayerEndJump", &OpponentKinematics::OnPlayerEndJump>,
        engine::Answer<"OnPlayerWithShieldCollison", &OpponentKinematics::OnPlayerWithShieldCollison>,
        engine::Answer<"OnOpponentDestroyed", &OpponentKinematics::OnOpponentDestroyed>,
        engine::Answer<"OnFiretruckHit", &OpponentKinematics::OnFiretruckHit>,
        engine::Answer<"OnTankShotAreaEnter", &OpponentKinematics::OnTankShotAreaEnter>,
        engine::Answer<"OnTankShotAreaExit", &OpponentKinematics::OnTankShotAreaExit>,
        engine::Answer<"OnTankShot", &OpponentKinematics::OnTankShot>,
        engine::Answer<"OnTrappedByUfo", &OpponentKinematics::OnTrappedByUfo>>{};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The spawner's side.
    void MyFixedUpdate() override;
    [[nodiscard]] int CurrentLane() const override { return currentLane; }
    void SetCurrentLane(int lane) override { currentLane = lane; }
    [[nodiscard]] bool IsTruck() const override { return isTruck; }
    void SetIsTruck(bool value) override { isTruck = value; }
    [[nodiscard]] bool IsExploded() const override { return exploded; }
    void SetIsExploded(bool value) { exploded = value; }
    [[nodiscard]] bool IsBadGuy() const override;
    [[nodiscard]] bool CanBeDestroyed() const override;
    [[nodiscard]] float MinDistanceFromFromPlayer() const override { return minPlayerDistance; }
    [[nodiscard]] float CurrentDistanceFromFromPlayer() const override;

    /// The blast that throws the car off the road and pays nothing by itself.
    void CarExplode(engine::Vector3 point);
    void SetupBadGuyParameters(float acceleration, float topSpeed);

    // Readings.
    [[nodiscard]] int PreviousLane() const { return prevLane; }
    void SetPreviousLane(int lane) { prevLane = lane; }
    void SetLaneDirection(int direction) { forwardDirectionOnLane = direction; }
    [[nodiscard]] int LaneDirection() const { return forwardDirectionOnLane; }
    [[nodiscard]] bool PlayerIsDead() const { return isDead; }
    [[nodiscard]] float CurrentMaxSpeed() const { return currentMaxSpeed; }
    [[nodiscard]] bool Wandering() const { return wandering; }
    [[nodiscard]] float BackCollisionTime() const { return backCollisionTime; }
    [[nodiscard]] bool IsChangingLaneCollision() const { return isChangingLaneCollision; }
    [[nodiscard]] int FinalTargetLane() const { return finalTargetLane; }
    [[nodiscard]] bool LaneChangePlanned() const { return canChangeLane && !laneAlreadyChanged; }
    [[nodiscard]] engine::Rigidbody* OpponentRigidbody() const;

private:
    [[nodiscard]] engine::Object* Player();
    /// The pursuer component beside this one, if any (looked up each time: it may be added after this one).
    [[nodiscard]] PoliceBehaviour* Police() const;
    [[nodiscard]] KorvaneGameplay* Gameplay() const;
    [[nodiscard]] float Now() const;
    [[nodiscard]] bool InWrongDirection(int lane) const;
    void ResetLanePlan();
    void LaneChangeStep(float dt);
    [[nodiscard]] int SideProbe(int side);
    void BlinkArrows(float dt);
    void ShowArrow(engine::Handle<engine::Object>& arrow, bool visible);
    void DestructionReward(int coins);
    void CoinsFlyer(int coins);
    void ExplodeAtFront();
    /// The explosion effect sound at the car.
    void ExplosionSound() const;
    void Mission(int missionType) const;
    void DestroyedCarEvents() const;
    void ContactEffects(const engine::Collision& collision, bool side);
    /// Carries out a contact's answer, in the answer's order.
    void ApplyCollision(const vehicles::detail::OpponentCollisionRules::Response& response,
                        const engine::Collision& collision, engine::Object& other);
    void PlayerTrigger(engine::Collider& other);
    [[nodiscard]] bool IsPlayer(const engine::Object& object) const;

    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::Object> playerRef;
    engine::Handle<engine::Object> arrowLeft, arrowRight;

    bool isDead = false;
    float lastCollisionTime = -1.0f;
    float lastLateralCollisionTime = -1.0f;
    float lastFxCollisionTime = -1.0f;
    int prevLane = 2;
    engine::Vector3 startPosition;
    bool isChangingLane = false;
    bool isChangingLaneCollision = false;
    float backCollisionTime = -1.0f;
    float backupSideAcc = -1.0f;
    bool exploded = false;
    bool wandering = false;
    int forwardDirectionOnLane = 1;
    std::int32_t coinsForCrashNormal = 10;
    std::int32_t coinsForCrashSpecial = 25;
    float minPlayerDistance = std::numeric_limits<float>::max();
    bool canChangeLane = true;
    int finalTargetLane = -1;
    bool laneChoosen = false;
    bool beginArrowBlink = false;
    bool beginMovement = false;
    float changeLaneArrowTimer = -1.0f;
    float blinkArrowTimer = -1.0f;
    int blinkArrowSide = 1;
    bool laneAlreadyChanged = true;
    float changeLaneDistance = -1.0f;
    float changeLaneTime = -1.0f;
    bool forceChangeLane = false;
    int currentLane = 2;
    bool insideTankShotArea = false;
    float currentMaxSpeed = 150.0f;
    bool arrowOn = false;
    engine::RandomStream random{"OpponentKinematics"};

    static inline float lateralCollisionTime = -1.0f;
};
