#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "faces/IPoliceBehaviour.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KorvaneEnemiesManager;
class KorvaneEnvironment;
class KorvaneGameplay;
class KorvaneSpawnManager;
class OpponentKinematics;
class PlayerKinematics;
namespace engine {
class AudioSource;
class Collision;
class Collider;
class ParticleSystem;
class Rigidbody;
struct Material;
}  // namespace engine

// A pursuer beside the car's OpponentKinematics: a police car or a road block. A police car runs a small
// state machine that brings it in from behind or from the front, holds it ahead of the player at the
// player's speed with lights and siren, steers it round traffic ahead, lets it fall back after its time and
// hands over to the next car of its wave. A road block only keeps its siren going and goes back to its pool
// once the player is past. Both are destroyed when the player strikes them from the side or drives through.
class PoliceBehaviour final : public faces::IPoliceBehaviour {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;

    PoliceBehaviour() = default;
    PoliceBehaviour(const PoliceBehaviour& other);

    // Template settings.
    EnterStyle enterStyle = EnterStyle::FromBehind;  // the spawner overwrites it from the wave
    ObjectType behaviour = ObjectType::Police;        // Police or RoadBlock
    float keepDistance = 30.0f;                      // metres ahead of the player
    float lifeTime = 12.0f;                          // seconds of holding the distance
    float clampSpeedAt = 330.0f;                     // km/h, the cap of the speed copied from the player
    engine::Handle<engine::Object> policeLights;     // the light rig (a particle system and the lamps)
    engine::Handle<engine::Object> shadow;
    std::array<std::shared_ptr<engine::Material>, 4> policeMaterials{};  // the child "police_car"'s, by location
    float blinkPeriod = 0.18f;                       // seconds each lamp of the rig stays lit

    // Messages.
    void Initialize(bool flag);
    void InitializeDistance(int index);
    void ActivatePolice();
    void DectivatePolice();
    void ResetBadGuy();
    void OnChangeLaneEnd() { isChangingLane = false; }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Initialize", &PoliceBehaviour::Initialize>,
        engine::Answer<"InitializeDistance", &PoliceBehaviour::InitializeDistance>,
        engine::Answer<"ActivatePolice", &PoliceBehaviour::ActivatePolice>,
        engine::Answer<"DectivatePolice", &PoliceBehaviour::DectivatePolice>,
        engine::Answer<"ResetBadGuy", &PoliceBehaviour::ResetBadGuy>,
        engine::Answer<"OnChangeLaneEnd", &PoliceBehaviour::OnChangeLaneEnd>>{};

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The spawner's side.
    void SetEnterStyle(EnterStyle style) override { enterStyle = style; }
    [[nodiscard]] EnterStyle GetEnterStyle() const override { return enterStyle; }
    [[nodiscard]] int MyTurn() const override { return isMyTurn; }
    void SetMyTurn(int turn) override { isMyTurn = turn; }
    [[nodiscard]] EnemyState State() const override { return state; }
    [[nodiscard]] bool CanBeDestroyed() const override { return state == EnemyState::CanBeDestroyed; }

    // Readings.
    [[nodiscard]] bool LightsOn() const { return lightsOn; }
    [[nodiscard]] float LifeTimer() const { return lifeTimer; }
    [[nodiscard]] bool IsNowSuperable() const { return isNowSuperable; }
    [[nodiscard]] bool IsChangingLane() const { return isChangingLane; }
    [[nodiscard]] const std::vector<float>& BadGuyBackupValues() const { return badGuyBackupValues; }

private:
    [[nodiscard]] PlayerKinematics* Player();
    void SetSpeeds(float acceleration, float topSpeed);
    void LightsOnNow();
    void LightsOff();
    void LightsReset();
    void ShowShadow(bool visible);
    void NextCar();
    void RoadBlockStep(const engine::Object& player);
    void AvoidTrafficAhead(const PlayerKinematics& player);
    [[nodiscard]] bool SideClear(engine::Vector3 origin, float side) const;
    void StateStep(const PlayerKinematics& player, float dz, float dt);
    void Destruction();
    void BlinkLamps(float dt);
    void PlaySpeech(int speech) const;

    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<OpponentKinematics> opponentK;
    engine::Handle<PlayerKinematics> playerKin;
    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<KorvaneEnemiesManager> enemiesManager;
    engine::Handle<KorvaneEnvironment> environmentManager;
    engine::Handle<engine::ParticleSystem> policeLightsParticles;
    engine::Handle<engine::AudioSource> policeSound;

    EnemyState state = EnemyState::Approaching;
    std::vector<float> badGuyBackupValues;
    float lifeTimer = -1.0f;
    bool isChangingLane = false;
    float badGuyRayCastTime = 0.3f;
    float badGuyRayCastTimer = -1.0f;
    std::uint32_t ignoreLayers = 0;
    int isMyTurn = 0;
    bool isNowSuperable = false;
    engine::Handle<engine::Object> lampRed, lampBlue;
    bool lightsOn = false;
    bool destroyed = false;
    float blinkTimer = 0.0f;
    bool blinkRed = true;
    engine::RandomStream random{"PoliceBehaviour"};
};
