#pragma once

#include "vehicles/detail/MuzzleFlash.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

class OpponentKinematics;
class PoliceBehaviour;

// An add-on of a pursuer car: while the car holds its distance ahead of the player it fires backwards
// every half second and destroys the first car behind it that the shot meets; the player is never hit.
class ShooterModifiedBehaviour final : public engine::Component {
public:
    float fireRate = 0.5f;
    engine::Handle<engine::Object> shooterMuzzle;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    [[nodiscard]] float NextShotTime() const { return nextShotTime; }

private:
    engine::Handle<OpponentKinematics> opponentK;
    engine::Handle<PoliceBehaviour> police;
    float nextShotTime = -1.0f;
    vehicles::detail::MuzzleFlash muzzle{2.0f, 15.0f};
};
