#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

class KorvaneSpawnManager;
class PlayerKinematics;

namespace engine {
class ParticleSystem;
}

// The tank's turret: each lane input swings it a little to that side and, once it points there, fires one
// shell that blows up the nearest traffic car on that side or, with none in range, bursts on the road with a
// crack in the asphalt. The turret then swings back; a new input is taken only after the previous one was
// released and the turret is back in the centre. A lane change cuts a swing short.
class TankBehaviour final : public engine::Component {
public:
    TankBehaviour() = default;
    TankBehaviour(const TankBehaviour& other);

    // Template settings.
    engine::Handle<engine::Object> TankMuzzle;                // the muzzle flash
    engine::Handle<engine::ParticleSystem> TankMuzzleSmoke;   // may be empty
    float minShotDistance = 5.0f;
    float maxShotDistance = 40.0f;
    float turretSpeed = 25.0f;
    float turretReturnSpeed = 1.0f;
    float goalRotation = 10.0f;  // degrees to a side

    void OnLeftInputDown();
    void OnLeftInputUp() { inputsEnable = true; }
    void OnRightInputDown();
    void OnRightInputUp() { inputsEnable = true; }
    void OnDestroyTankArea() {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnLeftInputDown", &TankBehaviour::OnLeftInputDown>,
                        engine::Answer<"OnLeftInputUp", &TankBehaviour::OnLeftInputUp>,
                        engine::Answer<"OnRightInputDown", &TankBehaviour::OnRightInputDown>,
                        engine::Answer<"OnRightInputUp", &TankBehaviour::OnRightInputUp>,
                        engine::Answer<"OnDestroyTankArea", &TankBehaviour::OnDestroyTankArea>>{};

    void ActivateMuzzleFx(bool active);

    void Start() override;
    void Update() override;

    // Readings for the display and tests.
    [[nodiscard]] float GoalYRotation() const { return goalYRotation; }
    [[nodiscard]] bool ReadyToMove() const { return readyToMove; }
    [[nodiscard]] bool ReadyToFire() const { return readyToFire; }
    [[nodiscard]] int ShotsFired() const { return shotsFired; }
    /// Where the last shell burst on the road (its crack), when no car was hit.
    [[nodiscard]] engine::Vector3 LastCrackPosition() const { return lastCrack; }

private:
    void Fire();
    [[nodiscard]] engine::Object* Turret();

    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<engine::Object> turret;
    engine::Handle<engine::Object> cameraManager;
    engine::Handle<PlayerKinematics> kinematics;
    engine::RandomStream random{"TankBehaviour"};
    float tankMuzzleTimer = -1.0f;
    float tankMuzzleScale = -1.0f;
    bool inputsEnable = true;
    bool inputLeft = false, inputRight = false;
    bool readyToFire = false;
    bool readyToMove = true;
    float goalYRotation = 0.0f;
    float startTurretTime = 0.0f;
    int fireOnceFlag = 0;
    int oldFireOnceFlag = 0;
    int shotsFired = 0;
    engine::Vector3 lastCrack{};
};
