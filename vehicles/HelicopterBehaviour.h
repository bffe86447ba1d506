#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/scene/Sequence.h"
#include "engine/math/Vector3.h"

#include <cstdint>

class HelicopterAreaBehaviour;
class KorvaneEnemiesManager;
class KorvaneGameplay;
class PlayerKinematics;

// The television news helicopter: it flies in from behind the player's car, overtakes to a point 20 m ahead
// above an outer lane and, for 25 s, follows the car there, bobbing and banking, while its spotlight drops
// coins on the car; then it hovers off and disappears. One reused object: the spawner activates it for
// each helicopter the enemies manager orders.
class HelicopterBehaviour final : public engine::Component {
public:
    enum class State : std::int32_t {
        Entering = 0,
        Following = 1,
        Exiting = 2,
        Inactive = 3,
    };

    // Template settings.
    float helicopterAltitude = 4.0f;   // metres above the road
    float helicopterDistance = 20.0f;  // metres ahead of the player
    float followingDuration = 25.0f;
    float exitingDuration = 2.0f;
    float rotorSpeed = 1000.0f;        // degrees a second
    float stayOnLaneTime = 0.5f;
    float floatingBaseSpeed = 20.0f;
    float floatingYfrequency = 0.5f;   // bobs a second
    engine::Handle<engine::Object> rotor;

    // Messages.
    void Initialize(bool ignored);
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Initialize", &HelicopterBehaviour::Initialize>>{};

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // Readings.
    [[nodiscard]] State CurrentState() const { return currentState; }
    [[nodiscard]] int TargetLane() const { return targetLane; }
    [[nodiscard]] engine::Vector3 DesiredPosition() const { return desiredPos; }
    [[nodiscard]] float RotorAngle() const { return rotorAngle; }

private:
    [[nodiscard]] PlayerKinematics* Player();
    [[nodiscard]] HelicopterAreaBehaviour* Area() const;
    [[nodiscard]] bool MustLeave(const PlayerKinematics& player) const;
    void LeaveNow();
    void EnteringStep(const PlayerKinematics& player, float dt);
    void FollowingStep(const PlayerKinematics& player, float dt);
    void ExitingStep(float dt);
    void LookAtPlayer(const PlayerKinematics& player, float dt);
    void ToActivePage(std::string_view message) const;
    engine::Sequence FollowThenLeave();

    engine::Handle<KorvaneEnemiesManager> enemiesManager;
    engine::Handle<KorvaneGameplay> gameplayManager;
    engine::Handle<PlayerKinematics> playerKinematics;
    State currentState = State::Inactive;
    engine::Vector3 desiredPos{};
    float waitToExitTimer = -1.0f;
    float exitingTimer = 0.0f;
    float rotorAngle = 0.0f;
    int targetLane = 0;
    float floatingTimer = 0.0f;
    float maxLaneDistance = 12.95f;
    float floatingYangle = 0.0f;
    float smallSinXdeviation = 0.0f;
    engine::RandomStream random{"HelicopterBehaviour"};
};
