#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class KorvaneEnvironment;
class PlayerKinematics;
namespace engine {
struct Material;
class MeshRenderer;
}

// The news helicopter's spotlight: a lit circle on the road that moves from lane to lane (never the
// player's, never the USA's centre lane) beside the player's car, with a light cone from the helicopter to
// it. While the car is inside the circle it counts as on television and coins rain on it every few tenths
// of a second.
class HelicopterAreaBehaviour final : public engine::Component {
public:
    enum class State : std::int32_t {
        Aiming = 0,
        Shooting = 1,
        Idle = 2,
        Inactive = 3,
    };

    // Template settings.
    float lightIdleDuration = 1.0f;  // seconds the spotlight stays on one lane
    float idleDuration = 0.35f;
    engine::Handle<engine::Object> targetTemplate;  // a scene template with a HelicopterTargetBehaviour
    engine::Handle<engine::Object> coneRef;
    std::shared_ptr<engine::Material> highlightMaterial, normalMaterial;
    float targetScale = 2.0f;

    // Messages (from the target's trigger).
    void OnTargetEntered();
    void OnTargetExit();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnTargetEntered", &HelicopterAreaBehaviour::OnTargetEntered>,
                        engine::Answer<"OnTargetExit", &HelicopterAreaBehaviour::OnTargetExit>>{};

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// The spotlight comes on beside the car.
    void StartShooting();
    /// The spotlight goes off and its target is hidden.
    void StopShooting();

    // Readings.
    [[nodiscard]] State CurrentState() const { return currentState; }
    [[nodiscard]] engine::Object* Target() const { return target.Get(); }
    [[nodiscard]] engine::Vector3 AimPosition() const { return aimPos; }
    [[nodiscard]] bool IsInsideArea() const { return isInsideArea; }
    [[nodiscard]] std::int32_t CoinsForTimeStep() const { return coinsForTimeStep; }
    [[nodiscard]] float TimeSingleCoins() const { return timeSingleCoins; }
    /// The lane the spotlight rests on.
    [[nodiscard]] int AimLane() const { return aimLane; }

private:
    [[nodiscard]] PlayerKinematics* Player();
    void ChooseLane(const PlayerKinematics& player);
    void SetTargetMaterial(const std::shared_ptr<engine::Material>& material);
    void ShowTarget(bool visible);
    void PointCone();
    void DropCoins(const PlayerKinematics& player);

    engine::Handle<KorvaneEnvironment> environmentManager;
    engine::Handle<PlayerKinematics> playerKinematics;
    engine::Handle<engine::Object> target;
    std::vector<engine::Handle<engine::MeshRenderer>> targetRenderers;  // found once: shown, hidden, recoloured often
    State currentState = State::Inactive;
    engine::Vector3 aimPos{};
    int aimLane = 0;
    float timer = 0.0f;
    bool isInsideArea = false;
    std::int32_t coinsForTimeStep = 5;
    float timerForCoins = -1.0f;
    float timeSingleCoins = 0.15f;
    engine::RandomStream random{"HelicopterAreaBehaviour"};
};
