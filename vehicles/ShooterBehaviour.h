#pragma once

#include "vehicles/detail/MuzzleFlash.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"

class OpponentKinematics;
class PlayerKinematics;
class PoliceBehaviour;

// An add-on of a pursuer car: while the car holds its distance ahead of the player it follows the player's
// lane and, once in it, fires back at the player's car every fireRate seconds, each shot a push aside.
class ShooterBehaviour final : public engine::Component {
public:
    float fireRate = 0.5f;                        // seconds between shots
    engine::Handle<engine::Object> shooterMuzzle;  // the muzzle flash

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    [[nodiscard]] float NextShotTime() const { return nextShotTime; }
    [[nodiscard]] float ChangeLaneTimer() const { return changeLaneTimer; }

private:
    engine::Handle<PlayerKinematics> playerKin;
    engine::Handle<OpponentKinematics> opponentK;
    engine::Handle<PoliceBehaviour> police;
    float nextShotTime = -1.0f;
    float changeLaneTimer = -1.0f;
    vehicles::detail::MuzzleFlash muzzle{1.5f, 45.0f};
    engine::RandomStream random{"ShooterBehaviour"};
};
