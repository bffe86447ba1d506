#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/RandomStream.h"

class OpponentKinematics;
class PlayerKinematics;
class PoliceBehaviour;

// An add-on of a police car: while the car holds its distance ahead of the player, it moves into the
// player's lane after a random delay, and again whenever the player leaves it. A truck's side hit pauses it
// for a second.
class SeekForPlayerBehaviour final : public engine::Component {
public:
    // Template settings: the delay range, seconds.
    float minChangeLaneTimer = 2.0f;
    float maxChangeLaneTimer = 4.0f;

    void Awake() override;
    void FixedUpdate() override;

    void SetDeactivateTime(float seconds) { deactivateTimer = seconds; }
    [[nodiscard]] float ChangeLaneTimer() const { return changeLaneTimer; }

private:
    engine::Handle<PlayerKinematics> playerKin;
    engine::Handle<OpponentKinematics> opponentK;
    engine::Handle<PoliceBehaviour> police;
    float changeLaneTimer = -1.0f;
    float deactivateTimer = -1.0f;
    engine::RandomStream random{"SeekForPlayerBehaviour"};
};
