#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "core/IntrusiveListNode.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

#include <cstdint>

class KorvaneGameplay;
class KorvaneSpawnManager;
class SpawnableObjectType;
namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

// A pick-up on the road (turbo bolt, coin, big coin, magnet, shield, time), a pooled object the spawner
// places and steps once per physics step while the bonus is enabled: it rolls down the road at its own
// speed, slows with a stopping car, is drawn to the car by the magnet, spins and bobs, and reports itself
// through the level root ("OnBonusCollected") when the car touches it, then goes back to its pool.
class BonusBehaviour final : public IntrusiveListNode<BonusBehaviour> {
public:
    using ObjectType = KorvaneObjectsPool::ObjectType;

    /// What "OnBonusCollected" carries.
    struct BonusData {
        ObjectType type = ObjectType::None;
        std::int32_t coinsToGain = 0;
    };

    static constexpr float kKmhToMs = 0.2777778f;

    BonusBehaviour() = default;
    /// Copies the template's settings; the copy starts unplaced.
    BonusBehaviour(const BonusBehaviour& other);
    ~BonusBehaviour() override;

    // Template settings.
    float bonusSpeed = 125.0f;      // km/h
    float rotationSpeed = 0.0f;     // degrees a second about the vertical axis; 0: none
    float verticalSpeed = 0.0f;     // the bob's angular rate; 0: no bob
    ObjectType bonusType = ObjectType::None;
    std::int32_t coinsGiven = 0;
    float verticalDistance = 0.2f;  // the bob's amplitude
    float magnetMovementDuration = 0.3f;
    float magnetRadius = 25.0f;

    // Messages.
    void ResetBonus(int lane);
    void OnTrappedByUfo();
    void OnChangePlayerCar();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ResetBonus", &BonusBehaviour::ResetBonus>,
                        engine::Answer<"OnTrappedByUfo", &BonusBehaviour::OnTrappedByUfo>,
                        engine::Answer<"OnChangePlayerCar", &BonusBehaviour::OnChangePlayerCar>>{};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// One physics step (called by the spawner).
    void MyFixedUpdate();
    /// True also stops the body: a bonus inside road works stands still.
    void SetIsInRoadWorks(bool value);
    [[nodiscard]] bool IsInRoadWorks() const { return isInRoadWorks; }
    [[nodiscard]] bool MagnetActivated() const { return magnetActivated; }
    [[nodiscard]] bool SlowingDown() const { return activateSlowingDown; }

private:
    void FindPlayer();
    [[nodiscard]] ObjectType PlacedKind() const;
    [[nodiscard]] static bool IsCoin(ObjectType kind) {
        return kind == ObjectType::BonusMoney || kind == ObjectType::BonusMoneyBig;
    }

    engine::Handle<engine::Object> playerRef;
    engine::Handle<engine::Rigidbody> playerRb;
    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<SpawnableObjectType> spawnObjType;
    engine::Vector3 startPosition;
    float startTime = 0.0f;
    engine::Vector3 startMagnetPoint;
    float startMagnetTime = 0.0f;
    bool magnetActivated = false;
    bool activateSlowingDown = false;
    bool resetted = false;
    bool underUfo = false;
    bool isInRoadWorks = false;
};
