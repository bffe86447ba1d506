#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <vector>

// The plane's guns and its bobbing flight: in bursts (`rafficTime` long, `rafficPauseTime` apart) it fires a
// shot every `fireRate` seconds straight ahead, which destroys the first opponent car it meets or throws
// sparks on the road; each physics step its body bobs up and down. Negative timers (unset) never fire.
class PlaneBehaviour final : public engine::Component {
public:
    PlaneBehaviour() = default;
    PlaneBehaviour(const PlaneBehaviour& other);

    // Template settings.
    std::vector<engine::Handle<engine::Object>> fireMuzzles;
    float fireRate = -1.0f;
    float shotDistance = 30.0f;
    float rafficTime = -1.0f;
    float rafficPauseTime = -1.0f;
    float yMaxHeightFactor = 1.2f;
    float yMaxHeightSpeed = 2.0f;

    void SetOnlyVerticalMovement(bool value) { onlyVerticalMovement = value; }
    void ActivateMuzzlesFx(bool active);

    void Awake() override { startFlyingTime = 0.0f; }
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    [[nodiscard]] int ShotsFired() const { return shotsFired; }
    [[nodiscard]] int Kills() const { return kills; }
    [[nodiscard]] int Sparks() const { return sparks; }

private:
    void ShotRaycast();

    float rafficTimer = -1.0f;
    float pauseTimer = -1.0f;
    float fireRateTimer = -1.0f;
    float tankMuzzleTimer = -1.0f;
    float tankMuzzleScale = -1.0f;
    std::uint32_t ignoreLayers = 0;
    float startFlyingTime = 0.0f;
    bool onlyVerticalMovement = false;
    int shotsFired = 0, kills = 0, sparks = 0;
};
